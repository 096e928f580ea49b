// The Windows builds run under Wine, on pipes and in a console.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <tuple>

#include <sys/wait.h>

#include "lancuch.h"
#include "proces.h"
#include "terminal.h"
#include "windows.h"

namespace {

// A Windows build run under Wine, each in a prefix of its own architecture.
struct pod_wine {
	const char *nazwa, *loader; // nazwa is also Wine's WINEARCH
	int najwiecej;              // the bound it carries out
	int gleboko;                // a count it must carry out byte-exact
	bool emulowany;             // 32-bit code runs here only through qemu
};

void PrintTo(const pod_wine &b, std::ostream *o)
{
	*o << b.nazwa;
}

const pod_wine wine32 = {"win32", "/usr/lib/wine/wine", 10000000, 10000000, true};
const pod_wine wine64 = {"win64", "/usr/lib/wine/wine64", 100000000, 300000, false};
const char wineserver[] = "/usr/lib/wine/wineserver";

std::vector<std::string> srodowisko_wine(const pod_wine &b)
{
	return {std::string("WINEPREFIX=") + WINE_PREFIX + b.nazwa,
		std::string("WINEARCH=") + b.nazwa, "WINEDEBUG=-all",
		"WINEDLLOVERRIDES=mscoree,mshtml=", "DISPLAY="};
}

std::set<std::string> gotowe; // prefixes set up, their servers running

// Skips, or fails under CI, without the tools; sets the prefix up once.
void przygotuj(const pod_wine &b)
{
	potrzebne(b.loader);
	potrzebne(wineserver);
	if (b.emulowany)
		potrzebne("/proc/sys/fs/binfmt_misc/qemu-i386");
	potrzebne(katalog + "/" + b.nazwa + "/rekurencja.exe");
	if (!gotowe.insert(b.nazwa).second)
		return;
	// One server for the whole suite, and Wine's own services started
	// away from our pipes: a run then starts in a fraction of a second,
	// and its output ends when it does. Stopped at the suite's end, and
	// by itself ten idle minutes after a suite that was cut short.
	opcje o;
	o.srodowisko = srodowisko_wine(b);
	uruchom({"/bin/sh", "-c",
		 "exec </dev/null >/dev/null 2>&1; \"$0\" -p600 && \"$1\" wineboot --init",
		 wineserver, b.loader},
		o);
}

// Stops the wineservers of the prefixes, so that none outlives the tests.
void zatrzymaj_wine()
{
	for (const pod_wine *b : {&wine32, &wine64}) {
		opcje o;
		o.srodowisko = srodowisko_wine(*b);
		if (gotowe.erase(b->nazwa)) {
			uruchom({wineserver, "-k"}, o);
			uruchom({wineserver, "-w"}, o);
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
	// Runs a program of this build on pipes; stdout after checking that
	// every line end is CRLF, with them made LF, unless it goes to ujscie.
	wynik run(const std::string &wejscie, const std::string &program = "",
		  std::function<void(std::string_view)> ujscie = {})
	{
		opcje o(wejscie);
		o.srodowisko = srodowisko_wine(GetParam());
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
		wynik w = uruchom({GetParam().loader, program.empty() ? exe() : program}, o);
		w.out = lf;
		return w;
	}
};

TEST_P(Wine, RepliesGiveTheSameOutputAsTheNativeProgram)
{
	const std::string bound = std::to_string(GetParam().najwiecej);
	const std::string powyzej = std::to_string(GetParam().najwiecej + 1) + "\n";
	const struct {
		std::string wejscie;
		int x;
		std::string blad;
	} tabela[] = {{"3\n", 3, ""},
		      {"0\n", 0, ""},
		      {"-5\n", 0, ""},
		      {"  +007xyz\n", 7, ""},
		      {"abc\n", 0, "nie podano liczby"},
		      {"", 0, "nie podano liczby"},
		      {"2147483648\n", 0, "poza zakresem"},
		      {powyzej, 0,
		       "liczba " + powyzej.substr(0, powyzej.size() - 1) +
			       " jest za duza, najwiecej " + bound}};
	for (const auto &t : tabela) {
		const wynik w = run(t.wejscie);
		EXPECT_EQ(w.out, oczekiwane(pary(t.x))) << t.wejscie;
		EXPECT_NE(w.err.find(t.blad), std::string::npos) << t.wejscie << w.err;
		EXPECT_EQ(w.status, 0) << t.wejscie;
	}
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

INSTANTIATE_TEST_SUITE_P(Windows, Wine, testing::Values(wine32, wine64),
			 [](const auto &i) { return std::string(i.param.nazwa); });

// The pause in a console: Wine makes one of a terminal on stdin.

class WineKonsola : public testing::TestWithParam<std::tuple<pod_wine, klawisz>> {
      protected:
	void SetUp() override
	{
		przygotuj(std::get<0>(GetParam()));
	}
	static void TearDownTestSuite()
	{
		zatrzymaj_wine();
	}
};

TEST_P(WineKonsola, OneKeyEndsThePauseWholeAndCtrlCIsNoSuccess)
{
	const auto &[b, k] = GetParam();
	terminal t({b.loader, katalog + "/" + b.nazwa + "/rekurencja.exe"}, srodowisko_wine(b));
	ASSERT_TRUE(t.czekaj_na("x_x-1 x-1_x-2 ...", 60000)) << t.ekran;
	// Wine's console reads the terminal raw; typed before that, Enter
	// would reach it as a line feed.
	ASSERT_TRUE(t.surowy()) << "Wine made no console of the terminal";
	t.pisz("3\r");
	ASSERT_TRUE(t.czekaj_na("klawisz . . .", 60000)) << t.ekran;
	EXPECT_NE(t.ekran.find("3_2 2_1 1_0 Aby kontynuowac"), std::string::npos) << t.ekran;
	EXPECT_EQ(t.koniec(500), -1) << "did not wait";
	t.pisz(k.bajty);
	const int status = t.koniec(30000);
	ASSERT_NE(status, -1) << "the key did not end the pause";
	if (std::string(k.nazwa) == "CtrlC") {
		EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "ended as a success";
	} else {
		EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
		EXPECT_EQ(t.reszta(), "") << "left for the next program";
	}
}

INSTANTIATE_TEST_SUITE_P(
	Windows, WineKonsola,
	testing::Combine(testing::Values(wine32, wine64),
			 testing::Values(klawisz{"Letter", "x"}, klawisz{"ArrowUp", "\x1b[A"},
					 klawisz{"F5", "\x1b[15~"}, klawisz{"Escape", "\x1b"},
					 klawisz{"CtrlC", "\x03"})),
	[](const auto &i) {
		return std::string(std::get<0>(i.param).nazwa) + "_" + std::get<1>(i.param).nazwa;
	});

} // namespace
