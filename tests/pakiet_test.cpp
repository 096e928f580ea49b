// What Linux users get: a Debian package and an archive for each machine,
// with the manual page and the licence, as they install and run them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "archiwa.h"
#include "lancuch.h"
#include "otoczenie.h"
#include "pomiar.h"
#include "proces.h"

namespace {

struct maszyna {
	const char *deb, *tar;              // as Debian and the archive's name call it
	std::vector<std::string> emulatory; // each runs it; {} for this machine
};

void PrintTo(const maszyna &m, std::ostream *o)
{
	*o << m.deb;
}

const std::string wersja = WERSJA;

// The release's date, as the changelog's last line has it, in UTC in date's
// format.
std::string wydanie(const std::string &format)
{
	const std::string zmiany = tresc(ZRODLA "/pakiet/changelog");
	const auto podpis = zmiany.find(">  ");
	if (podpis == std::string::npos)
		return "?";
	const wynik w = uruchom({"/bin/date", "-u", "-d",
				 zmiany.substr(podpis + 3, zmiany.find('\n', podpis) - podpis - 3),
				 format});
	return w.out.substr(0, w.out.find('\n'));
}

std::string deb(const maszyna &m)
{
	return drzewa + "/rekurencja_" + wersja + "_" + m.deb + ".deb";
}

std::string tar(const maszyna &m)
{
	return drzewa + "/rekurencja-" + wersja + "-linux-" + m.tar + ".tar.gz";
}

const std::vector<maszyna> maszyny = {
	{"amd64", "x86_64", {""}},
	{"arm64", "arm64", {"/usr/bin/qemu-aarch64-static"}},
	{"armhf", "armhf", {"/usr/bin/qemu-arm-static", "/usr/bin/qemu-arm-static -cpu arm1176"}},
	{"i386", "i386", {"/usr/bin/qemu-i386-static"}},
	// The armhf program again, for Debian's port to the Pi 1 and Zero; it
	// shares the armhf archive.
	{"armel", "armhf", {"/usr/bin/qemu-arm-static -cpu arm1176"}}};

// The program runs a count byte for byte, and refuses its bound + 1.
void dziala(const std::string &emulator, const std::string &program)
{
	SCOPED_TRACE(emulator + " " + program);
	std::vector<std::string> argv = pod(emulator, program);
	sprawdz(przypadek{"12\n", 12, ""}, uruchom(argv, {"12\n"}));
	const int najwiecej = najwiecej_dla(bity(program));
	const std::string powyzej = std::to_string(najwiecej + 1);
	sprawdz(przypadek{powyzej + "\n", 0,
			  "liczba " + powyzej + " jest za duza, najwiecej " +
				  std::to_string(najwiecej)},
		uruchom(argv, {powyzej + "\n"}));
	argv.push_back("--version");
	EXPECT_EQ(uruchom(argv).out.substr(0, 12 + wersja.size()), "rekurencja " + wersja + "\n");
}

class Pakiety : public testing::TestWithParam<maszyna> {};

TEST_P(Pakiety, TheArchiveHoldsOneFolderOwnedByRootWhoseProgramRunsOnItsMachine)
{
	POTRZEBNE(tar(GetParam()));
	const std::string folder = "rekurencja-" + wersja + "-linux-" + GetParam().tar;
	EXPECT_EQ(spis(tar(GetParam())),
		  (std::set<std::string>{folder + "/", folder + "/rekurencja",
					 folder + "/rekurencja.1", folder + "/LICENSE",
					 folder + "/README"}));
	// Unpacked as root, it belongs to root, whoever built it; every entry
	// is dated as the release, not as the build.
	przebieg utc;
	utc.srodowisko = {"TZ=UTC0"};
	const wynik wpisy = uruchom({"/bin/tar", "--numeric-owner", "-tvzf", tar(GetParam())}, utc);
	const std::string dnia = wydanie("+%F %H:%M");
	std::istringstream s(wpisy.out);
	for (std::string l; std::getline(s, l);) {
		EXPECT_NE(l.find(" 0/0 "), std::string::npos) << l;
		EXPECT_NE(l.find(" " + dnia + " "), std::string::npos) << l;
	}
	const tymczasowy t("tar");
	ASSERT_TRUE(rozpakuj(tar(GetParam()), t.sciezka));
	for (const auto &e : GetParam().emulatory)
		dziala(e, t.sciezka + "/" + folder + "/rekurencja");
}

TEST_P(Pakiety, ThePackageHoldsTheProgramItsPageAndItsLicence)
{
	POTRZEBNE(deb(GetParam()));
	POTRZEBNE("/usr/bin/dpkg-deb");
	const tymczasowy t("deb");
	ASSERT_EQ(uruchom({"/usr/bin/dpkg-deb", "-x", deb(GetParam()), t.sciezka}).status, 0);
	for (const char *p :
	     {"/usr/bin/rekurencja", "/usr/share/man/man1/rekurencja.1.gz",
	      "/usr/share/doc/rekurencja/copyright", "/usr/share/doc/rekurencja/changelog.gz"})
		EXPECT_TRUE(jest(t.sciezka + p)) << "missing: " << p;
	EXPECT_NE(tresc(t.sciezka + "/usr/share/doc/rekurencja/copyright").find("License: Expat"),
		  std::string::npos);
	const wynik pole = uruchom({"/usr/bin/dpkg-deb", "-f", deb(GetParam()), "Architecture"});
	EXPECT_EQ(pole.out, std::string(GetParam().deb) + "\n");
	for (const auto &e : GetParam().emulatory)
		dziala(e, t.sciezka + "/usr/bin/rekurencja");
}

// Not a tag, pedantic, informational and experimental ones too, but those
// overridden with a reason.
TEST_P(Pakiety, LintianHasNothingToSay)
{
	POTRZEBNE(deb(GetParam()));
	POTRZEBNE("/usr/bin/lintian");
	// Its own temporary files (mldbm-elf-*) go with the test's folder.
	const tymczasowy tmp("lintian");
	przebieg o;
	o.srodowisko = {"TMPDIR=" + tmp.sciezka};
	const wynik w = uruchom({"/usr/bin/lintian", "-I", "-E", "--pedantic", deb(GetParam())}, o);
	EXPECT_EQ(w.status, 0) << w.out << w.err;
	EXPECT_EQ(w.out, "");
}

INSTANTIATE_TEST_SUITE_P(Pakiety, Pakiety, testing::ValuesIn(maszyny),
			 [](const auto &i) { return std::string(i.param.deb); });

TEST(Pakiety, InstalledWithDpkgItIsOnThePathAndLeavesNothingWhenRemoved)
{
	const maszyna &m = maszyny[0];
	POTRZEBNE(deb(m));
	if (geteuid() != 0) {
		ASSERT_FALSE(pod_ci()) << "CI must run as root";
		GTEST_SKIP() << "dpkg -i needs root";
	}
	ASSERT_NE(uruchom({"/usr/bin/dpkg", "-s", "rekurencja"}).status, 0)
		<< "rekurencja is installed already: not touched";
	const wynik i = uruchom({"/usr/bin/dpkg", "-i", deb(m)});
	ASSERT_EQ(i.status, 0) << i.out << i.err;
	const wynik gdzie = uruchom({"/bin/sh", "-c", "command -v rekurencja"});
	EXPECT_EQ(gdzie.out, "/usr/bin/rekurencja\n");
	sprawdz(przypadek{"12\n", 12, ""}, uruchom({"/usr/bin/rekurencja"}, {"12\n"}));
	const wynik man = uruchom({"/usr/bin/man", "-w", "rekurencja"});
	EXPECT_EQ(man.out, "/usr/share/man/man1/rekurencja.1.gz\n") << man.err;
	const wynik lista = uruchom({"/usr/bin/dpkg", "-L", "rekurencja"});
	const wynik r = uruchom({"/usr/bin/dpkg", "-r", "rekurencja"});
	EXPECT_EQ(r.status, 0) << r.out << r.err;
	// Folders stay where other packages share them; no file stays.
	std::istringstream s(lista.out);
	int plikow = 0;
	for (std::string p; std::getline(s, p);) {
		struct stat st;
		plikow += p.find("rekurencja") != std::string::npos;
		EXPECT_FALSE(lstat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
			<< "left behind: " << p;
	}
	EXPECT_GE(plikow, 4) << lista.out;
}

// The newest glibc symbol version a program asks for, as 100 * major +
// minor; 0 for none.
int glibc(const std::string &program)
{
	const wynik w = uruchom({OBJDUMP, "-T", program});
	int najnowsza = 0;
	for (auto i = w.out.find("GLIBC_"); i != std::string::npos;
	     i = w.out.find("GLIBC_", i + 1)) {
		int duza = 0, mala = 0;
		if (std::sscanf(w.out.c_str() + i, "GLIBC_%d.%d", &duza, &mala) >= 1)
			najnowsza = std::max(najnowsza, 100 * duza + mala);
	}
	return najnowsza;
}

// Ubuntu 20.04 and Debian 11, still on school machines, have glibc 2.31.
TEST(Pakiety, TheX86ProgramRunsOnGlibc231AndUp)
{
	POTRZEBNE(deb(maszyny[0]));
	const tymczasowy t("glibc");
	ASSERT_EQ(uruchom({"/usr/bin/dpkg-deb", "-x", deb(maszyny[0]), t.sciezka}).status, 0);
	for (const std::string &p : {program, t.sciezka + "/usr/bin/rekurencja"}) {
		EXPECT_LE(glibc(p), 231) << p;
		EXPECT_EQ(uruchom({OBJDUMP, "-p", p}).out.find("NEEDED"), std::string::npos)
			<< p << " needs a library";
	}
	// No Depends: dpkg-deb prints an empty line for a field not there.
	EXPECT_EQ(uruchom({"/usr/bin/dpkg-deb", "-f", deb(maszyny[0]), "Depends"}).out, "\n");
}

// The version and the date are said in the changelog; the manual page, as
// built, says the same, and fills in every figure.
TEST(Pakiety, TheManualPageAndTheChangelogNameTheBuildsVersion)
{
	const std::string strona = tresc(STRONA);
	EXPECT_EQ(strona.find('@'), std::string::npos) << "a figure not filled in";
	EXPECT_NE(strona.find("do " + std::to_string(najwiecej_dla(64)) + ","), std::string::npos);
	EXPECT_NE(strona.find("do " + std::to_string(najwiecej_dla(32)) + ":"), std::string::npos);
	const std::string zmiany = tresc(ZRODLA "/pakiet/changelog");
	EXPECT_EQ(zmiany.substr(0, zmiany.find('\n')),
		  "rekurencja (" + wersja + ") unstable; urgency=medium");
	const auto th = strona.find("\n.TH ");
	ASSERT_NE(th, std::string::npos);
	const std::string naglowek = strona.substr(th + 1, strona.find('\n', th + 1) - th - 1);
	EXPECT_NE(naglowek.find("\"rekurencja " + wersja + "\""), std::string::npos) << naglowek;
	// The page's date is the release's.
	EXPECT_NE(naglowek.find(" 1 " + wydanie("+%F") + " "), std::string::npos) << naglowek;
}

TEST(Pakiety, TheManualPageRendersWithoutWarnings)
{
	POTRZEBNE("/usr/bin/groff");
	const wynik w = uruchom({"/usr/bin/groff", "-man", "-ww", "-z", STRONA});
	EXPECT_EQ(w.status, 0);
	EXPECT_EQ(w.err, "");
}

} // namespace
