// The Windows builds run under Wine, on pipes and in a console.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>

#include <sys/wait.h>

#include "lancuch.h"
#include "pomiar.h"
#include "proces.h"
#include "terminal.h"
#include "windows.h"

namespace {

// A Windows build run under Wine, each in a prefix of its own architecture.
struct pod_wine {
	const char *nazwa, *loader; // nazwa is also Wine's WINEARCH
	const char *mingw;          // its tools' prefix
	int najwiecej;              // the bound it carries out
	int gleboko;                // a count it must carry out byte-exact
	bool emulowany;             // 32-bit code runs here only through qemu
};

void PrintTo(const pod_wine &b, std::ostream *o)
{
	*o << b.nazwa;
}

const pod_wine wine32 = {"win32", "/usr/lib/wine/wine", "i686", granica(32), granica(32), true};
const pod_wine wine64 = {"win64", "/usr/lib/wine/wine64", "x86_64", granica(64), 300000, false};
const char wineserver[] = "/usr/lib/wine/wineserver";

std::vector<std::string> srodowisko_wine(const pod_wine &b)
{
	// Wine's server keeps its socket folder in TMPDIR: in the build tree,
	// so that nothing of it is left in /tmp.
	return {std::string("WINEPREFIX=") + WINE_PREFIX + b.nazwa,
		std::string("TMPDIR=") + WINE_PREFIX + "tmp",
		std::string("WINEARCH=") + b.nazwa,
		"WINEDEBUG=-all",
		"WINEDLLOVERRIDES=mscoree,mshtml=",
		"DISPLAY="};
}

// A run's options under that build's prefix.
opcje opcje_wine(const pod_wine &b, std::string wejscie = {})
{
	opcje o(std::move(wejscie));
	o.srodowisko = srodowisko_wine(b);
	return o;
}

std::set<std::string> gotowe; // prefixes set up, their servers running

// Skips, or fails under CI, without the tools; sets the prefix up once.
void przygotuj(const pod_wine &b)
{
	POTRZEBNE(b.loader);
	POTRZEBNE(wineserver);
	if (b.emulowany)
		POTRZEBNE("/proc/sys/fs/binfmt_misc/qemu-i386");
	POTRZEBNE(katalog + "/" + b.nazwa + "/rekurencja.exe");
	if (!gotowe.insert(b.nazwa).second)
		return;
	// One server for the whole suite (it starts only in the prefix's
	// folder), and Wine's own services started
	// away from our pipes: a run then starts in a fraction of a second,
	// and its output ends when it does. Stopped at the suite's end, and
	// by itself ten idle minutes after a suite that was cut short.
	uruchom({"/bin/sh", "-c",
		 "exec </dev/null >/dev/null 2>&1; mkdir -p \"$WINEPREFIX\" \"$TMPDIR\" && \"$0\" "
		 "-p600 && "
		 "\"$1\" wineboot --init",
		 wineserver, b.loader},
		opcje_wine(b));
}

// Stops the wineservers of the prefixes, so that none outlives the tests.
void zatrzymaj_wine()
{
	for (const pod_wine *b : {&wine32, &wine64}) {
		if (gotowe.erase(b->nazwa)) {
			uruchom({wineserver, "-k"}, opcje_wine(*b));
			uruchom({wineserver, "-w"}, opcje_wine(*b));
		}
	}
}

class Wine : public testing::TestWithParam<pod_wine> {
      protected:
	void SetUp() override
	{
		przygotuj(GetParam());
	}
	static void TearDownTestSuite()
	{
		zatrzymaj_wine();
	}
	std::string exe(const std::string &nazwa = "rekurencja.exe") const
	{
		return katalog + "/" + GetParam().nazwa + "/" + nazwa;
	}
	// Runs a program of this build on pipes, with these arguments; stdout
	// after checking that every line end is CRLF, with them made LF, unless
	// it goes to ujscie; stderr with its CRLF made LF.
	wynik run(const std::string &wejscie, const std::string &program = "",
		  std::function<void(std::string_view)> ujscie = {},
		  const std::vector<std::string> &argumenty = {})
	{
		opcje o = opcje_wine(GetParam(), wejscie);
		std::string lf;
		bool cr = false;
		o.ujscie = [&](std::string_view k) {
			std::string kawalek;
			for (char c : k) {
				if (cr && c != '\n')
					kawalek += '\r';
				EXPECT_TRUE(c != '\n' || cr) << "a line end without CR";
				cr = c == '\r';
				if (!cr)
					kawalek += c;
			}
			if (ujscie)
				ujscie(kawalek);
			else
				lf += kawalek;
		};
		std::vector<std::string> argv = {GetParam().loader,
						 program.empty() ? exe() : program};
		argv.insert(argv.end(), argumenty.begin(), argumenty.end());
		wynik w = uruchom(argv, o);
		w.out = lf;
		for (auto i = w.err.find("\r\n"); i != std::string::npos; i = w.err.find("\r\n", i))
			w.err.erase(i, 1);
		return w;
	}
};

TEST_P(Wine, RepliesGiveTheSameOutputAsTheNativeProgram)
{
	for (const auto &t : przypadki(GetParam().najwiecej))
		sprawdz(t, run(t.wejscie));
}

TEST_P(Wine, OptionsAnswerAndEndOrRefuseInOneLine)
{
	for (const auto &w : wywolania(GetParam().najwiecej, true))
		sprawdz(w, run("3\n", "", {}, w.argumenty));
}

TEST_P(Wine, CountsDeeperThanTheMainThreadStackPrintWhole)
{
	// 2 MiB hold some tens of thousands of levels: the plain program dies.
	const wynik zwykly = run("300000\n", exe("bench/zwykly_rekurencja.exe"));
	EXPECT_NE(zwykly.status, 0);
	EXPECT_LT(zwykly.out.size(), oczekiwane(pary(300000)).size());
	// Ours carries out the count, in the 32-bit build its whole bound.
	const int x = GetParam().gleboko;
	lancuch l(x);
	const wynik w = run(std::to_string(x) + "\n", "", std::ref(l));
	EXPECT_TRUE(l.dobry()) << x << ": " << l.blad;
	EXPECT_EQ(w.err, "");
	EXPECT_EQ(w.status, 0);
}

TEST_P(Wine, ALevelTakesWhatItsFrameImpliesAndTheBuildReckonsIt)
{
	const pod_wine &b = GetParam();
	const poziomy p = zapytaj({b.loader, exe("poziom.exe")}, opcje_wine(b));
	ASSERT_GT(p.poziom, 0);
	const std::string objdump = std::string("/usr/bin/") + b.mingw + "-w64-mingw32-objdump";
	POTRZEBNE(objdump);
	// The peak of the whole process: what a level adds shows as it grows.
	const int n = static_cast<int>(std::min(b.najwiecej / 2.0, 160e6 / p.poziom));
	pomiar_poziomu(p, ramka_w_kodzie(objdump, exe()), false, n, [this](int x) {
		lancuch l(x);
		const wynik w = run(std::to_string(x) + "\n", "", std::ref(l));
		EXPECT_TRUE(l.dobry()) << x << ": " << l.blad;
		return w.rss_kb;
	});
}

INSTANTIATE_TEST_SUITE_P(Windows, Wine, testing::Values(wine32, wine64),
			 [](const auto &i) { return std::string(i.param.nazwa); });

// The console: Wine makes one of a terminal on stdin.

// Starts the command in a console, up to the program's prompt for the count.
void do_odpowiedzi(terminal &t)
{
	ASSERT_TRUE(t.czekaj_na("x_x-1 x-1_x-2 ...", 60000)) << t.ekran;
	// Wine's console reads the terminal raw; typed before that, Enter
	// would reach it as a line feed.
	ASSERT_TRUE(t.surowy()) << "Wine made no console of the terminal";
}

template <typename P>
class WKonsoli : public testing::TestWithParam<P> {
      protected:
	void SetUp() override
	{
		przygotuj(budowa());
	}
	static void TearDownTestSuite()
	{
		zatrzymaj_wine();
	}
	const pod_wine &budowa() const
	{
		if constexpr (std::is_same_v<P, pod_wine>)
			return this->GetParam();
		else
			return std::get<0>(this->GetParam());
	}
	std::string exe() const
	{
		return katalog + "/" + budowa().nazwa + "/rekurencja.exe";
	}
};

using WineKonsola = WKonsoli<std::tuple<pod_wine, klawisz>>;

TEST_P(WineKonsola, OneKeyEndsThePauseWhole)
{
	const auto &[b, k] = GetParam();
	terminal t({b.loader, exe()}, srodowisko_wine(b));
	do_odpowiedzi(t);
	t.pisz("3\r");
	ASSERT_TRUE(t.czekaj_na("klawisz . . .", 60000)) << t.ekran;
	EXPECT_NE(t.ekran.find("3_2 2_1 1_0 Aby kontynuowac"), std::string::npos) << t.ekran;
	EXPECT_EQ(t.koniec(500), -1) << "did not wait";
	t.pisz(k);
	const int status = t.koniec(30000);
	ASSERT_NE(status, -1) << "the key did not end the pause";
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
	EXPECT_EQ(t.reszta(), "") << "left for the next program";
}

INSTANTIATE_TEST_SUITE_P(
	Windows, WineKonsola,
	testing::Combine(testing::Values(wine32, wine64),
			 testing::Values(klawisz{"Letter", {"x"}}, klawisz{"ArrowUp", {"\x1b[A"}},
					 klawisz{"F5", {"\x1b[15~"}}, klawisz{"Escape", {"\x1b"}})),
	[](const auto &i) {
		return std::string(std::get<0>(i.param).nazwa) + "_" + std::get<1>(i.param).nazwa;
	});

// Ctrl-C: where in the run it comes.
enum class chwila { odpowiedz, pary, pauza };

std::string nazwa(chwila c)
{
	return c == chwila::odpowiedz ? "AtTheReply"
	       : c == chwila::pary    ? "DuringTheOutput"
				      : "AtThePause";
}

void PrintTo(chwila c, std::ostream *o)
{
	*o << nazwa(c);
}

using WineCtrlC = WKonsoli<std::tuple<pod_wine, chwila>>;

TEST_P(WineCtrlC, EndsTheRunNeverAsASuccess)
{
	const auto &[b, kiedy] = GetParam();
	terminal t({b.loader, exe()}, srodowisko_wine(b));
	do_odpowiedzi(t);
	if (kiedy == chwila::pary) {
		// A long output, still going when the key comes.
		t.pisz("1000000\r");
		ASSERT_TRUE(t.czekaj_na("999990_", 60000)) << t.ekran.substr(0, 300);
	} else if (kiedy == chwila::pauza) {
		t.pisz("3\r");
		ASSERT_TRUE(t.czekaj_na("klawisz . . .", 60000)) << t.ekran;
	}
	t.pisz("\x03");
	const int status = t.koniec(30000);
	ASSERT_NE(status, -1) << "Ctrl-C did not end the run";
	EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "ended as a success";
	if (kiedy == chwila::pary) {
		EXPECT_EQ(t.ekran.find("1_0 Aby"), std::string::npos) << "not stopped";
	}
}

INSTANTIATE_TEST_SUITE_P(Windows, WineCtrlC,
			 testing::Combine(testing::Values(wine32, wine64),
					  testing::Values(chwila::odpowiedz, chwila::pary,
							  chwila::pauza)),
			 [](const auto &i) {
				 return std::string(std::get<0>(i.param).nazwa) + "_" +
					nazwa(std::get<1>(i.param));
			 });

using WineCtrlCEnter = WKonsoli<pod_wine>;

TEST_P(WineCtrlCEnter, CtrlCAndAKeyJustAfterItNeverEndAsASuccess)
{
	// Ctrl-C and Enter in one write as soon as the prompt shows: the Enter
	// must not win a race with Ctrl-C, nor may the two ways out hang the
	// process. Several runs, as a race shows in some only.
	for (int i = 0; i < 4; i++) {
		terminal t({GetParam().loader, exe()}, srodowisko_wine(GetParam()));
		do_odpowiedzi(t);
		t.pisz("3\r");
		ASSERT_TRUE(t.czekaj_na("klawisz . . .", 60000)) << t.ekran;
		t.pisz("\x03\r");
		const int status = t.koniec(30000);
		ASSERT_NE(status, -1) << "the keys did not end the run";
		EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
			<< "run " << i << " ended as a success";
	}
}

INSTANTIATE_TEST_SUITE_P(Windows, WineCtrlCEnter, testing::Values(wine32, wine64),
			 [](const auto &i) { return std::string(i.param.nazwa); });

using WineWiersz = WKonsoli<pod_wine>;

// In a batch file, as a command window runs one command after another:
// the program, then a command that reads a line. What that command reads is
// what is typed for it, whatever came at the pause.
void w_wierszu(const pod_wine &b, const std::string &exe, const klawisz &k)
{
	const tymczasowy folder("bat");
	std::string bat = folder.sciezka + "/po.bat", okna = "Z:" + bat;
	for (char &c : okna)
		c = c == '/' ? '\\' : c;
	std::ofstream(bat) << "@echo off\r\nZ:" << exe << "\r\nset /p V=nastepne:\r\n"
			   << "echo wynik=%V%.\r\n";
	terminal t({b.loader, "cmd", "/c", okna}, srodowisko_wine(b));
	do_odpowiedzi(t);
	t.pisz("3\r");
	ASSERT_TRUE(t.czekaj_na("klawisz . . .", 60000)) << t.ekran;
	t.pisz(k);
	ASSERT_TRUE(t.czekaj_na("nastepne:", 30000)) << t.ekran;
	EXPECT_FALSE(t.czekaj_na("wynik=", 1000)) << t.ekran;
	t.pisz("zz\r");
	EXPECT_TRUE(t.czekaj_na("wynik=zz.", 30000)) << t.ekran;
	EXPECT_NE(t.koniec(30000), -1);
}

TEST_P(WineWiersz, APasteAtThePauseLeavesNothingForTheNextCommand)
{
	w_wierszu(GetParam(), exe(), {"Paste", {"abc"}});
}

TEST_P(WineWiersz, AHeldKeysRepeatsLeaveNothingForTheNextCommand)
{
	w_wierszu(GetParam(), exe(), {"HeldKey", po_bajcie("xxxxxxxxxxxx"), 40});
}

INSTANTIATE_TEST_SUITE_P(Windows, WineWiersz, testing::Values(wine32, wine64),
			 [](const auto &i) { return std::string(i.param.nazwa); });

} // namespace
