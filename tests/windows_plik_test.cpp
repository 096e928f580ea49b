// The Windows builds as files: console programs that need nothing beyond
// the system, and the package for Windows users.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "archiwa.h"
#include "lancuch.h"
#include "otoczenie.h"
#include "proces.h"

namespace {

struct budowa {
	const char *nazwa, *mingw, *format, *magic, *stos;
	bool caly_adres; // 32-bit: may use all 4 GiB of a 64-bit Windows
};

void PrintTo(const budowa &b, std::ostream *o)
{
	*o << b.nazwa;
}

class WindowsPlik : public testing::TestWithParam<budowa> {};

TEST_P(WindowsPlik, IsASelfContainedConsoleProgramThatRunsNoCommand)
{
	const auto &b = GetParam();
	const std::string exe = drzewa + "/" + b.nazwa + "/rekurencja.exe";
	const std::string objdump = std::string("/usr/bin/") + b.mingw + "-w64-mingw32-objdump";
	POTRZEBNE(objdump);
	POTRZEBNE(exe);
	const wynik w = uruchom({objdump, "-p", exe});
	ASSERT_EQ(w.status, 0) << w.err;
	const std::string &p = w.out;
	EXPECT_NE(p.find(std::string("file format ") + b.format), std::string::npos);
	EXPECT_NE(p.find(std::string("Magic\t\t\t") + b.magic), std::string::npos);
	EXPECT_NE(p.find("Subsystem\t\t00000003\t(Windows CUI)"), std::string::npos);
	EXPECT_NE(p.find(std::string("SizeOfStackReserve\t") + b.stos + "\n"), std::string::npos)
		<< "2 MiB reserved for the main thread";
	if (b.caly_adres) {
		EXPECT_NE(p.find("large address aware"), std::string::npos)
			<< "the deep stack needs room in the 32-bit address space";
	}

	// Only what every Windows has, and nothing that starts a command.
	const std::set<std::string> dozwolone = {"KERNEL32.dll", "msvcrt.dll"};
	const std::regex dll("\tDLL Name: (\\S+)"), funkcja("^\t[0-9a-f]+\t +[0-9]+ +(\\S+)$");
	const std::regex zakazane(
		"system|_wsystem|CreateProcess.*|WinExec|ShellExecute.*|_w?spawn.*|"
		"_w?exec.*|_w?popen");
	int dlli = 0, funkcji = 0;
	std::istringstream s(p);
	std::smatch m;
	for (std::string linia; std::getline(s, linia);) {
		if (std::regex_search(linia, m, dll)) {
			dlli++;
			EXPECT_TRUE(dozwolone.count(m[1])) << "imports " << m[1];
		} else if (std::regex_match(linia, m, funkcja)) {
			funkcji++;
			EXPECT_FALSE(std::regex_match(m[1].str(), zakazane)) << "imports " << m[1];
		}
	}
	EXPECT_GT(dlli, 0);
	EXPECT_GT(funkcji, 10) << "import table not read";
}

INSTANTIATE_TEST_SUITE_P(
	Windows, WindowsPlik,
	testing::Values(budowa{"win32", "i686", "pei-i386", "010b", "00200000", true},
			budowa{"win64", "x86_64", "pei-x86-64", "020b", "0000000000200000", false}),
	[](const auto &i) { return std::string(i.param.nazwa); });

// A PE file with its header's time stamp, and the checksum over it, left out.
std::string bez_daty(std::string exe)
{
	if (exe.size() < 0x40)
		return exe;
	const std::size_t pe =
		static_cast<unsigned char>(exe[0x3c]) | static_cast<unsigned char>(exe[0x3d]) << 8;
	if (pe + 24 + 68 <= exe.size()) {
		exe.replace(pe + 8, 4, 4, '\0');
		exe.replace(pe + 24 + 64, 4, 4, '\0');
	}
	return exe;
}

TEST(WindowsPakiet, HoldsOneFolderWithTheProgramAndItsTextInCRLF)
{
	const std::string zip = drzewa + "/rekurencja-" WERSJA "-win32.zip";
	POTRZEBNE(zip);
	EXPECT_EQ(spis(zip),
		  (std::set<std::string>{"rekurencja/", "rekurencja/rekurencja.exe",
					 "rekurencja/CZYTAJ.TXT", "rekurencja/LICENSE.TXT"}));

	const tymczasowy folder("zip");
	const std::string &dir = folder.sciezka;
	ASSERT_TRUE(rozpakuj(zip, dir));
	// The build's program, its symbols stripped; strip dates it anew.
	const std::string strip = "/usr/bin/i686-w64-mingw32-strip", goly = dir + "/goly.exe";
	POTRZEBNE(strip);
	ASSERT_EQ(uruchom({strip, "-o", goly, drzewa + "/win32/rekurencja.exe"}).status, 0);
	EXPECT_TRUE(bez_daty(tresc(dir + "/rekurencja/rekurencja.exe")) == bez_daty(tresc(goly)))
		<< "not the build's program";
	const std::string tekst = tresc(dir + "/rekurencja/CZYTAJ.TXT");
	// What a user must know: the bound, how to start it from a command
	// window, that any key ends the pause, how to stop it, and what a
	// deep count shows.
	const std::string granica = std::to_string(najwiecej_dla(32));
	for (const char *o : {granica.c_str(), "cmd", "dowolny klawisz; Enter nie jest potrzebny",
			      "Ctrl+C zatrzymuje", "150 MB", "Licencja: MIT"}) {
		EXPECT_NE(tekst.find(o), std::string::npos) << "does not say: " << o;
	}
	std::size_t linie = 0;
	for (std::size_t i = tekst.find('\n'); i != std::string::npos;
	     i = tekst.find('\n', i + 1)) {
		EXPECT_TRUE(i > 0 && tekst[i - 1] == '\r') << "a line end without CR at " << i;
		linie++;
	}
	EXPECT_GT(linie, 5u);
}

} // namespace
