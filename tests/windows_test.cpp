// The Windows builds: the 32-bit one checked as a file, the 64-bit one run under Wine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "proces.h"

namespace {

const std::string katalog = WINDOWS_DIR; // holds win32/ and win64/

bool jest(const std::string &plik)
{
	return access(plik.c_str(), X_OK) == 0;
}

// Missing tools skip these tests on a developer's machine, never under CI.
void potrzebne(const std::string &plik)
{
	if (jest(plik))
		return;
	const char *ci = std::getenv("CI");
	if (ci && std::string(ci) == "true")
		FAIL() << "missing under CI: " << plik;
	GTEST_SKIP() << "skipped, missing: " << plik;
}

struct budowa {
	const char *nazwa, *mingw, *format, *magic, *stos;
};

void PrintTo(const budowa &b, std::ostream *o)
{
	*o << b.nazwa;
}

class WindowsPlik : public testing::TestWithParam<budowa> {};

TEST_P(WindowsPlik, IsASelfContainedConsoleProgramThatRunsNoCommand)
{
	const auto &b = GetParam();
	const std::string exe = katalog + "/" + b.nazwa + "/rekurencja.exe";
	const std::string objdump = std::string("/usr/bin/") + b.mingw + "-w64-mingw32-objdump";
	potrzebne(objdump);
	potrzebne(exe);
	const wynik w = uruchom({objdump, "-p", exe});
	ASSERT_EQ(w.status, 0) << w.err;
	const std::string &p = w.out;
	EXPECT_NE(p.find(std::string("file format ") + b.format), std::string::npos);
	EXPECT_NE(p.find(std::string("Magic\t\t\t") + b.magic), std::string::npos);
	EXPECT_NE(p.find("Subsystem\t\t00000003\t(Windows CUI)"), std::string::npos);
	EXPECT_NE(p.find(std::string("SizeOfStackReserve\t") + b.stos + "\n"), std::string::npos)
		<< "2 MiB reserved for the main thread";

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

INSTANTIATE_TEST_SUITE_P(Windows, WindowsPlik,
			 testing::Values(budowa{"win32", "i686", "pei-i386", "010b", "00200000"},
					 budowa{"win64", "x86_64", "pei-x86-64", "020b",
						"0000000000200000"}),
			 [](const auto &i) { return std::string(i.param.nazwa); });

std::string wine()
{
	for (const char *w : {"/usr/lib/wine/wine64", "/usr/bin/wine64", "/usr/bin/wine"})
		if (jest(w))
			return w;
	return "/usr/lib/wine/wine64";
}

class Wine : public testing::Test {
      protected:
	void SetUp() override
	{
		potrzebne(wine());
		potrzebne(exe);
	}
	// stdout with CRLF line ends made LF, after checking they are all CRLF.
	// kto: another program than ours.
	wynik run(const std::string &wejscie, const std::string &kto = "")
	{
		opcje o(wejscie);
		o.srodowisko = {"WINEPREFIX=" WINE_PREFIX, "WINEDEBUG=-all",
				"WINEDLLOVERRIDES=mscoree,mshtml=", "DISPLAY="};
		static bool gotowy = false;
		if (!gotowy) {
			// Set up the prefix first and wait until Wine has settled it:
			// a program started meanwhile may fail to start at all.
			const std::string w = wine();
			const std::string serwer = w.substr(0, w.rfind('/')) + "/wineserver";
			uruchom({w, "wineboot", "--init"}, o);
			uruchom({serwer, "-w"}, o);
			gotowy = true;
		}
		wynik w = uruchom({wine(), kto.empty() ? exe : kto}, o);
		std::string lf;
		for (std::size_t i = 0; i < w.out.size(); i++) {
			if (w.out.compare(i, 2, "\r\n") == 0)
				i++;
			else
				EXPECT_NE(w.out[i], '\n') << "a line end without CR";
			lf += w.out[i];
		}
		w.out = lf;
		return w;
	}
	const std::string exe = katalog + "/win64/rekurencja.exe";
};

TEST_F(Wine, RepliesGiveTheSameOutputAsTheNativeProgram)
{
	const struct {
		const char *wejscie;
		int x;
		const char *blad;
	} tabela[] = {{"3\n", 3, ""},
		      {"0\n", 0, ""},
		      {"-5\n", 0, ""},
		      {"  +007xyz\n", 7, ""},
		      {"abc\n", 0, "nie podano liczby"},
		      {"", 0, "nie podano liczby"},
		      {"2147483648\n", 0, "poza zakresem"},
		      {"100000001\n", 0, "najwiecej 100000000"}};
	for (const auto &t : tabela) {
		const wynik w = run(t.wejscie);
		EXPECT_EQ(w.out, oczekiwane(pary(t.x))) << t.wejscie;
		EXPECT_NE(w.err.find(t.blad), std::string::npos) << t.wejscie << w.err;
		EXPECT_EQ(w.status, 0) << t.wejscie;
	}
}

TEST_F(Wine, CountsDeeperThanTheMainThreadStackPrintWhole)
{
	// 2 MiB hold some tens of thousands of levels: the plain program dies.
	const wynik zwykly = run("300000\n", katalog + "/win64/bench/zwykly_rekurencja.exe");
	EXPECT_NE(zwykly.status, 0);
	EXPECT_LT(zwykly.out.size(), oczekiwane(pary(300000)).size());
	const wynik w = run("300000\n");
	EXPECT_TRUE(w.out == oczekiwane(pary(300000))) << w.out.size() << " bytes";
	EXPECT_EQ(w.status, 0);
}

} // namespace
