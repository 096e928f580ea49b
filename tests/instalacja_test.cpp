// The release tree installed under a prefix for one user, and taken out
// again by its own script, however the packages made since have left the
// tree's install manifest.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include "otoczenie.h"
#include "proces.h"

namespace {

const std::string drzewo = drzewa + "/release";

// What the install puts under a prefix.
const char *const pliki[] = {
	"/bin/rekurencja", "/share/man/man1/rekurencja.1.gz", "/share/doc/rekurencja/copyright",
	"/share/doc/rekurencja/changelog.gz", "/share/lintian/overrides/rekurencja"};

wynik zainstaluj(const std::string &prefiks)
{
	return uruchom({CMAKE, "--install", drzewo, "--prefix", prefiks});
}

wynik odinstaluj(const std::string &prefiks)
{
	return uruchom({CMAKE, "-P", drzewo + "/odinstaluj.cmake", prefiks});
}

TEST(Pakiety, TheUninstallTakesOutWhatTheInstallPutAndNothingElse)
{
	POTRZEBNE(drzewo + "/odinstaluj.cmake");
	const tymczasowy t("instalacja");
	// A blank in the prefix, as in a user's folder name.
	const std::string p = t.sciezka + "/moj dom/.local";

	// Alone in the prefix: the prefix and the folders it made go too.
	ASSERT_EQ(zainstaluj(p).status, 0);
	for (const char *f : pliki)
		ASSERT_TRUE(jest(p + f)) << f;
	wynik w = odinstaluj(p);
	EXPECT_EQ(w.status, 0) << w.err;
	EXPECT_FALSE(jest(p)) << w.err;

	// Beside a file of another's: that one stays, with its folder.
	ASSERT_EQ(zainstaluj(p).status, 0);
	std::ofstream(p + "/bin/inny") << "inny\n";
	w = odinstaluj(p);
	EXPECT_EQ(w.status, 0) << w.err;
	for (const char *f : pliki)
		EXPECT_FALSE(jest(p + f)) << f;
	EXPECT_FALSE(jest(p + "/share"));
	EXPECT_EQ(tresc(p + "/bin/inny"), "inny\n");
}

// Where a file there is not the one this tree installs (a package's,
// another build's, a link of the user's even to the same bytes), nothing
// is taken out, and it is named: also where it is the last the script
// looks at, after the tree's own.
TEST(Pakiety, TheUninstallTakesOutNothingWhereOneFileIsAnothers)
{
	POTRZEBNE(drzewo + "/odinstaluj.cmake");
	const tymczasowy t("obcy");
	struct {
		const char *plik;
		bool dowiazanie; // a link to a copy of the same file, or a changed file
	} const wiersze[] = {
		{"/bin/rekurencja", false},
		{"/share/lintian/overrides/rekurencja", false},
		{"/share/lintian/overrides/rekurencja", true},
		{"/bin/rekurencja", true},
	};
	for (const auto &w : wiersze) {
		const std::string p = t.sciezka + "/p", plik = p + w.plik;
		SCOPED_TRACE(std::string(w.plik) + (w.dowiazanie ? " (link)" : ""));
		ASSERT_EQ(zainstaluj(p).status, 0);
		if (w.dowiazanie) {
			const std::string kopia = t.sciezka + "/kopia";
			ASSERT_EQ(std::rename(plik.c_str(), kopia.c_str()), 0);
			ASSERT_EQ(symlink(kopia.c_str(), plik.c_str()), 0);
		} else {
			std::ofstream(plik, std::ios::app) << "inny";
		}
		const wynik r = odinstaluj(p);
		EXPECT_NE(r.status, 0);
		EXPECT_NE(r.err.find(plik), std::string::npos) << r.err;
		for (const char *f : pliki)
			EXPECT_TRUE(jest(p + f)) << f;
		uruchom({"/bin/rm", "-rf", p, t.sciezka + "/kopia"});
	}
}

// The folders a prefix had before the install stay, however empty: an
// empty ~/.local/bin puts itself on a login shell's PATH.
TEST(Pakiety, TheUninstallKeepsTheFoldersTheUserHad)
{
	POTRZEBNE(drzewo + "/odinstaluj.cmake");
	const tymczasowy t("foldery");
	const std::string p = t.sciezka + "/.local";
	ASSERT_EQ(uruchom({"/bin/mkdir", "-p", p + "/bin", p + "/share/man/man1"}).status, 0);
	// Installed twice over: the second install finds the folders the
	// first one made, and they are still the install's.
	ASSERT_EQ(zainstaluj(p).status, 0);
	ASSERT_EQ(zainstaluj(p).status, 0);
	const wynik w = odinstaluj(p);
	EXPECT_EQ(w.status, 0) << w.err;
	for (const char *f : pliki)
		EXPECT_FALSE(jest(p + f)) << f;
	for (const char *f : {"/bin", "/share/man/man1"})
		EXPECT_TRUE(jest(p + f)) << f;
	for (const char *f : {"/share/doc", "/share/lintian"})
		EXPECT_FALSE(jest(p + f)) << f;
}

} // namespace
