// The release tree installed under a prefix for one user, and taken out
// again by its own script, however the packages made since have left the
// tree's install manifest.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "proces.h"
#include "windows.h"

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

	// Where the program there is another (a package's, another build's),
	// nothing is taken out, and it is named.
	ASSERT_EQ(zainstaluj(p).status, 0);
	std::ofstream(p + "/bin/rekurencja", std::ios::app) << "inny";
	w = odinstaluj(p);
	EXPECT_NE(w.status, 0);
	EXPECT_NE(w.err.find(p + "/bin/rekurencja"), std::string::npos) << w.err;
	for (const char *f : pliki)
		EXPECT_TRUE(jest(p + f)) << f;
}

} // namespace
