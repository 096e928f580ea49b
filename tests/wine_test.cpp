// The Windows builds run under Wine, on pipes and in a console.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

const pod_wine wine32 = {.nazwa = "win32",
			 .loader = "/usr/lib/wine/wine",
			 .mingw = "i686",
			 .najwiecej = najwiecej_dla(32),
			 .gleboko = najwiecej_dla(32),
			 .emulowany = true};
const pod_wine wine64 = {.nazwa = "win64",
			 .loader = "/usr/lib/wine/wine64",
			 .mingw = "x86_64",
			 .najwiecej = najwiecej_dla(64),
			 .gleboko = 300000,
			 .emulowany = false};
const char wineserver[] = "/usr/lib/wine/wineserver";

std::vector<std::string> srodowisko_wine(const pod_wine &b)
{
	// Wine's server keeps its socket folder in TMPDIR: in the build tree,
	// so that nothing of it is left in /tmp.
	return {std::string("WINEPREFIX=") + WINE_PREFIX + b.nazwa,
		std::string("TMPDIR=") + WINE_PREFIX + "tmp", std::string("WINEARCH=") + b.nazwa,
		"WINEDEBUG=-all",
		// No Gecko or Mono, and no menu entries written for the user.
		"WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d", "DISPLAY="};
}

// A run's options under that build's prefix.
przebieg przebieg_wine(const pod_wine &b, std::string wejscie = {})
{
	przebieg o(std::move(wejscie));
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
	POTRZEBNE(drzewa + "/" + b.nazwa + "/rekurencja.exe");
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
		przebieg_wine(b));
}

// Stops the wineservers of the prefixes, so that none outlives the tests.
void zatrzymaj_wine()
{
	for (const pod_wine *b : {&wine32, &wine64}) {
		if (gotowe.erase(b->nazwa)) {
			uruchom({wineserver, "-k"}, przebieg_wine(*b));
			uruchom({wineserver, "-w"}, przebieg_wine(*b));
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
		return drzewa + "/" + GetParam().nazwa + "/" + nazwa;
	}
	// Runs a program of this build on pipes, with these arguments; stdout
	// after checking that every line end is CRLF, with them made LF, unless
	// it goes to ujscie; stderr with its CRLF made LF.
	wynik run(const std::string &wejscie, const std::string &program = "",
		  std::function<void(std::string_view)> ujscie = {},
		  const std::vector<std::string> &argumenty = {})
	{
		przebieg o = przebieg_wine(GetParam(), wejscie);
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
	const poziomy p = zapytaj({b.loader, exe("poziom.exe")}, przebieg_wine(b));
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
// The reply 3 typed, and the pause waited for: its last pair first (Wine
// under qemu may take long to show it), then its prompt within seconds, so
// that a changed prompt fails in seconds, not after the whole wait.
void do_pauzy_w_konsoli(terminal &t)
{
	t.pisz("3\r");
	ASSERT_TRUE(t.czekaj_na("1_0 ", 60000)) << t.ekran;
	ASSERT_TRUE(t.czekaj_na("klawisz . . .", 10000)) << t.ekran;
}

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
		return drzewa + "/" + budowa().nazwa + "/rekurencja.exe";
	}
};

using WineKonsola = WKonsoli<std::tuple<pod_wine, klawisz>>;

TEST_P(WineKonsola, OneKeyEndsThePauseWhole)
{
	const auto &[b, k] = GetParam();
	terminal t({b.loader, exe()}, srodowisko_wine(b));
	do_odpowiedzi(t);
	ASSERT_NO_FATAL_FAILURE(do_pauzy_w_konsoli(t));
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
		ASSERT_NO_FATAL_FAILURE(do_pauzy_w_konsoli(t));
	}
	t.pisz("\x03");
	const int status = t.koniec(30000);
	ASSERT_NE(status, -1) << "Ctrl-C did not end the run";
	EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "ended as a success";
	if (kiedy == chwila::pary) {
		EXPECT_EQ(t.ekran.find(" 1_0 "), std::string::npos) << "not stopped";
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

TEST_P(WineCtrlCEnter, CtrlCAndAKeyJustAfterItNeverHangTheRun)
{
	// Ctrl-C and Enter in one write as soon as the prompt shows: the two
	// ways out must not hang the process. Wine's console leaves the
	// terminal's ISIG on, so this Ctrl-C is SIGINT, which Wine makes a
	// control event on a thread of its own: on a loaded machine it may come
	// after the Enter is read, so which wins is Wine's race, not the
	// program's. Typed in order, as a console delivers them, Ctrl-C wins:
	// WineZdarzenia's CtrlCThenEnterAtOnce. Several runs, as a hang shows
	// in some only.
	for (int i = 0; i < 4; i++) {
		terminal t({GetParam().loader, exe()}, srodowisko_wine(GetParam()));
		do_odpowiedzi(t);
		ASSERT_NO_FATAL_FAILURE(do_pauzy_w_konsoli(t));
		t.pisz("\x03\r");
		ASSERT_NE(t.koniec(30000), -1) << "run " << i << ": the keys did not end it";
	}
}

INSTANTIATE_TEST_SUITE_P(Windows, WineCtrlCEnter, testing::Values(wine32, wine64),
			 [](const auto &i) { return std::string(i.param.nazwa); });

using WineWiersz = WKonsoli<pod_wine>;

// A path here as Wine's programs see it: on drive Z:, with backslashes.
std::string w_oknach(std::string sciezka)
{
	for (char &c : sciezka)
		c = c == '/' ? '\\' : c;
	return "Z:" + sciezka;
}

// The same, quoted for a batch file, as it may hold a blank.
std::string w_cudzyslowie(const std::string &sciezka)
{
	// Appended, not added up: GCC 12 takes "x" + s + "x" for an overlap.
	std::string w = "\"";
	w += w_oknach(sciezka);
	return w += '"';
}

// A pipe whose reader goes before the output ends: exit 1, and the
// reason is the one the Linux build gives.
TEST_P(Wine, APipeWhoseReaderHasGoneEndsTheRunWithItsReason)
{
	przebieg o = przebieg_wine(GetParam(), "300000\n");
	o.stdout_do_bajtow = 100;
	const wynik w = uruchom({GetParam().loader, exe()}, o);
	EXPECT_TRUE(WIFEXITED(w.status) && WEXITSTATUS(w.status) == 1) << w.status << w.err;
	EXPECT_NE(w.err.find("rekurencja: blad zapisu na standardowe wyjscie: Broken pipe"),
		  std::string::npos)
		<< w.err;
}

using WinePelne = WKonsoli<pod_wine>;

// Past a failed stdout nobody sees the prompt: no key is asked for, and the
// run ends right after the reply, with its reason and exit 1.
TEST_P(WinePelne, AFailedStdoutEndsTheRunAfterTheReplyWithoutAPause)
{
	const tymczasowy folder("pelne");
	const std::string bat = folder.sciezka + "/pelne.bat";
	std::ofstream(bat) << "@echo off\r\n"
			   << w_cudzyslowie(exe())
			   << " > Z:\\dev\\full\r\necho status=%errorlevel%.\r\n";
	terminal t({GetParam().loader, "cmd", "/c", w_oknach(bat)}, srodowisko_wine(GetParam()));
	ASSERT_TRUE(t.surowy(60000)) << "Wine made no console of the terminal";
	// The prompt cannot show: the reply is typed blind.
	t.pisz("3\r");
	ASSERT_TRUE(t.czekaj_na("status=", 30000)) << "waits for a key nobody was asked for";
	EXPECT_NE(t.ekran.find("status=1."), std::string::npos) << t.ekran;
	// (Wine's console draws a blank after a colon as a cursor move.)
	EXPECT_NE(t.ekran.find("blad zapisu na standardowe wyjscie"), std::string::npos) << t.ekran;
	EXPECT_NE(t.koniec(30000), -1);
}

INSTANTIATE_TEST_SUITE_P(Windows, WinePelne, testing::Values(wine32, wine64),
			 [](const auto &i) { return std::string(i.param.nazwa); });

// In a batch file, as a command window runs one command after another:
// the program, then a command that reads a line. What that command reads is
// what is typed for it, whatever came at the pause.
void w_wierszu(const pod_wine &b, const std::string &exe, const klawisz &k)
{
	const tymczasowy folder("bat");
	const std::string bat = folder.sciezka + "/po.bat";
	std::ofstream(bat) << "@echo off\r\n"
			   << w_cudzyslowie(exe) << "\r\nset /p V=nastepne:\r\n"
			   << "echo wynik=%V%.\r\n";
	terminal t({b.loader, "cmd", "/c", w_oknach(bat)}, srodowisko_wine(b));
	do_odpowiedzi(t);
	ASSERT_NO_FATAL_FAILURE(do_pauzy_w_konsoli(t));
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

// Console input records on a schedule, as the tests' instrument writes
// them: a key event, ms after the record before it (0: in the same write).
std::string klaw(int ms, bool wcisniety, int vk, int skan, int znak, int stan)
{
	char l[80];
	std::snprintf(l, sizeof l, "%d k %d %#x %#x %#x %#x\n", ms, wcisniety, vk, skan, znak,
		      stan);
	return l;
}

// Virtual keys and control-key states, as a console gives them.
constexpr int VK_RETURN = 0x0d, VK_SHIFT = 0x10, VK_CTRL = 0x11, VK_ALT = 0x12, VK_OEM_6 = 0xdd;
constexpr int prawy_alt = 0x1, lewy_alt = 0x2, lewy_ctrl = 0x8, shift = 0x10, numlock = 0x20,
	      rozszerzony = 0x100;
// AltGr, as Windows sends it: the left Ctrl and the right Alt.
constexpr int altgr = prawy_alt | lewy_ctrl;
// The scan codes of the keypad's 0 to 9.
constexpr int skan_cyfry[] = {0x52, 0x4f, 0x50, 0x51, 0x4b, 0x4c, 0x4d, 0x47, 0x48, 0x49};

// 'x' pressed, repeated by the keyboard after 500 ms every 33 ms with no
// release between, and after ms released, or else the focus lost.
std::string trzymany(int ms, bool puszczony = true)
{
	std::string p = klaw(0, true, 'X', 0x2d, 'x', 0);
	int t = 500;
	p += klaw(t, true, 'X', 0x2d, 'x', 0);
	for (; t + 33 < ms; t += 33)
		p += klaw(33, true, 'X', 0x2d, 'x', 0);
	if (!puszczony)
		return p + std::to_string(ms - t) + " f 0\n";
	return p + klaw(ms - t, false, 'X', 0x2d, 'x', 0);
}

// 'a' down, 'b' down 150 ms later, 'a' up at 250 ms, and 'b' repeating
// from 650 ms every 33 ms up to its release at 2 s.
std::string drugi_trzymany()
{
	std::string p = klaw(0, true, 'A', 0x1e, 'a', 0) + klaw(150, true, 'B', 0x30, 'b', 0) +
			klaw(100, false, 'A', 0x1e, 'a', 0);
	int t = 650;
	p += klaw(t - 250, true, 'B', 0x30, 'b', 0);
	for (; t + 33 < 2000; t += 33)
		p += klaw(33, true, 'B', 0x30, 'b', 0);
	return p + klaw(2000 - t, false, 'B', 0x30, 'b', 0);
}

// Alt held, keypad digits typed with gaps, and the character they make
// on the Alt key's release.
std::string alt_kod(const std::vector<int> &cyfry, int przerwa, int znak)
{
	std::string p = klaw(0, true, VK_ALT, 0x38, 0, lewy_alt | numlock);
	int ms = 30;
	for (int c : cyfry) {
		p += klaw(ms, true, 0x60 + c, skan_cyfry[c], 0, lewy_alt | numlock);
		p += klaw(30, false, 0x60 + c, skan_cyfry[c], 0, lewy_alt | numlock);
		ms = przerwa;
	}
	return p + klaw(przerwa, false, VK_ALT, 0x38, znak, numlock);
}

// A key that makes no character itself (a dead key), pressed with its
// modifiers down (AltGr, Shift), then the letter it makes.
std::string martwy(int vk, int skan, int stan, int litera_vk, int litera_skan, int znak)
{
	std::string p;
	if (stan & lewy_ctrl)
		p += klaw(0, true, VK_CTRL, 0x1d, 0, lewy_ctrl);
	if (stan & prawy_alt)
		p += klaw(10, true, VK_ALT, 0x38, 0, stan | rozszerzony);
	if (stan & shift)
		p += klaw(0, true, VK_SHIFT, 0x2a, 0, shift);
	p += klaw(30, true, vk, skan, 0, stan) + klaw(30, false, vk, skan, 0, stan);
	if (stan & shift)
		p += klaw(20, false, VK_SHIFT, 0x2a, 0, 0);
	if (stan & prawy_alt)
		p += klaw(20, false, VK_ALT, 0x38, 0, lewy_ctrl | rozszerzony);
	if (stan & lewy_ctrl)
		p += klaw(0, false, VK_CTRL, 0x1d, 0, 0);
	return p + klaw(250, true, litera_vk, litera_skan, znak, 0) +
	       klaw(30, false, litera_vk, litera_skan, znak, 0);
}

// A paste: n keys pressed and released, all in one write.
std::string wklejka(int n)
{
	std::string p;
	for (int i = 0; i < n; i++)
		p += klaw(0, true, 'A' + i % 26, 0x1e, 'a' + i % 26, 0) +
		     klaw(0, false, 'A' + i % 26, 0x1e, 'a' + i % 26, 0);
	return p;
}

// How a Windows program ends on Ctrl-C, as cmd's %errorlevel% shows it:
// STATUS_CONTROL_C_EXIT, 0xC000013A, read as a signed number.
constexpr int status_ctrl_c = static_cast<int>(0xC000013AU - 0x100000000LL);

struct zdarzenia {
	const char *nazwa;
	std::string plan;
	int kod;                     // the run's exit code, as cmd shows it
	const char *znacznik;        // printed just before the key that ends the pause, or ""
	bool nic_nie_zostaje = true; // false where the run ends before its releases come
	const char *pozniej = "";    // printed once the pause must have ended, or ""
};

void PrintTo(const zdarzenia &z, std::ostream *o)
{
	*o << z.nazwa;
}

std::vector<zdarzenia> plany()
{
	const std::string x = klaw(0, true, 'X', 0x2d, 'x', 0) + klaw(30, false, 'X', 0x2d, 'x', 0);
	const std::string ctrl_c = klaw(0, true, VK_CTRL, 0x1d, 0, lewy_ctrl) +
				   klaw(30, true, 'C', 0x2e, 3, lewy_ctrl) +
				   klaw(30, false, 'C', 0x2e, 3, lewy_ctrl) +
				   klaw(30, false, VK_CTRL, 0x1d, 0, 0);
	return {
		{"HeldKey900ms", trzymany(900), 0, ""},
		{"HeldKey1500ms", trzymany(1500), 0, ""},
		{"HeldKey3s", trzymany(3000), 0, ""},
		// Held as the window loses the focus: its release goes elsewhere.
		{"HeldKeyThenFocusLost", trzymany(1000, false) + "600 p PO-FOKUSIE\n", 0, "", false,
		 "PO-FOKUSIE"},
		// Processed input is off at the pause: Ctrl-C comes as a key.
		{"CtrlC", ctrl_c, status_ctrl_c, "", false},
		// Ctrl-C and Enter in one write: read in order, Ctrl-C wins.
		{"CtrlCThenEnterAtOnce",
		 ctrl_c + klaw(0, true, VK_RETURN, 0x1c, '\r', 0) +
			 klaw(0, false, VK_RETURN, 0x1c, '\r', 0),
		 status_ctrl_c, "", false},
		// Ctrl-C during the drain behind the key: never a success.
		{"CtrlCDuringTheDrain",
		 x + klaw(20, true, 'C', 0x2e, 3, lewy_ctrl) +
			 klaw(30, false, 'C', 0x2e, 3, lewy_ctrl),
		 status_ctrl_c, "", false},
		// Nothing but a key that is pressed ends the pause.
		{"ModifiersFocusMouseSizeMenuThenAKey",
		 klaw(0, true, VK_SHIFT, 0x2a, 0, shift) + klaw(30, false, VK_SHIFT, 0x2a, 0, 0) +
			 klaw(30, true, VK_CTRL, 0x1d, 0, lewy_ctrl) +
			 klaw(30, false, VK_CTRL, 0x1d, 0, 0) +
			 klaw(30, true, VK_ALT, 0x38, 0, lewy_alt) +
			 klaw(30, false, VK_ALT, 0x38, 0, 0) + klaw(30, false, 'X', 0x2d, 'x', 0) +
			 "30 f 0\n30 f 1\n30 m 10 5\n30 r 100 40\n" +
			 "30 u 278\n300 p KLAWISZ-TERAZ\n" + "50 " + x.substr(2),
		 0, "KLAWISZ-TERAZ"},
		// Alt and 6 5 on the keypad: 'A'; Alt and 1: a smiling face.
		{"AltNumpad65", alt_kod({6, 5}, 150, 'A'), 0, ""},
		{"AltNumpad1", alt_kod({1}, 170, 0x263a), 0, ""},
		// A second key pressed while the first is down, and held: its
		// repeats come only after the first key is up.
		{"SecondKeyHeldAfterTheFirst", drugi_trzymany(), 0, ""},
		// A dead key (no character of its own), then the letter it makes.
		{"DeadKeyThenItsLetter",
		 klaw(0, true, VK_OEM_6, 0x1b, 0, 0) + klaw(30, false, VK_OEM_6, 0x1b, 0, 0) +
			 klaw(250, true, 'E', 0x12, 0xe9, 0) + klaw(30, false, 'E', 0x12, 0xe9, 0),
		 0, ""},
		// Dead keys of other keys and modifiers: French AltGr+7 then e,
		// Czech AltGr+6 then a, US-International Shift+6 then e.
		{"AltGrDeadKeyThenItsLetter", martwy('7', 0x08, altgr, 'E', 0x12, 0xe8), 0, ""},
		{"AltGrSixDeadKeyThenItsLetter", martwy('6', 0x07, altgr, 'A', 0x1e, 0x105), 0, ""},
		{"ShiftDeadKeyThenItsLetter", martwy('6', 0x07, shift, 'E', 0x12, 0xea), 0, ""},
		// A key whose release never comes, and the mouse moving after
		// it: the pause ends as after the key alone.
		{"KeyWithNoReleaseThenTheMouse",
		 klaw(0, true, 'X', 0x2d, 'x', 0) + "300 m 1 1\n300 m 2 1\n300 m 3 1\n300 m 4 1\n" +
			 "300 m 5 1\n300 p PO-MYSZY\n300 m 6 1\n300 m 7 1\n",
		 0, "", false, "PO-MYSZY"},
		// A key held while another is tapped; Shift held past the key:
		// the releases are the key's.
		{"KeyHeldWhileAnotherIsTapped",
		 klaw(0, true, 'A', 0x1e, 'a', 0) + klaw(60, true, 'B', 0x30, 'b', 0) +
			 klaw(40, false, 'B', 0x30, 'b', 0) + klaw(300, false, 'A', 0x1e, 'a', 0),
		 0, ""},
		{"CtrlHeldWhileAKeyIsTapped",
		 klaw(0, true, VK_CTRL, 0x1d, 0, lewy_ctrl) +
			 klaw(40, true, 'X', 0x2d, 0x18, lewy_ctrl) +
			 klaw(40, false, 'X', 0x2d, 0x18, lewy_ctrl) +
			 klaw(400, false, VK_CTRL, 0x1d, 0, 0),
		 0, ""},
		{"ShiftHeldPastTheKey",
		 klaw(0, true, VK_SHIFT, 0x2a, 0, shift) + klaw(40, true, 'X', 0x2d, 'X', shift) +
			 klaw(40, false, 'X', 0x2d, 'X', shift) +
			 klaw(400, false, VK_SHIFT, 0x2a, 0, 0),
		 0, ""},
		// An Alt code typed slowly is still one key.
		{"AltNumpad0261Slowly", alt_kod({0, 2, 6, 1}, 1500, 0x105), 0, ""},
		// A paste of 10,000 records is drained at once, not a record at a
		// time.
		{"PasteOf10000Records", wklejka(5000) + "1500 p PO-WKLEJCE\n", 0, "", true,
		 "PO-WKLEJCE"},
	};
}

using WineZdarzenia = WKonsoli<std::tuple<pod_wine, zdarzenia>>;

// The program at its pause in a command window, the instrument started
// beside it in the same console, and after it a reader of raw records, as
// the next program: what the instrument writes once the pause shows must
// end it as a console's input would, and leave nothing to that reader.
TEST_P(WineZdarzenia, ThePauseTakesTheEventsAConsoleSendsAndLeavesNothing)
{
	const auto &[b, z] = GetParam();
	const std::string narzedzie = drzewa + "/" + b.nazwa + "/wstrzyknij.exe";
	POTRZEBNE(narzedzie);
	const tymczasowy folder("zdarzenia");
	const std::string plan = folder.sciezka + "/plan", start = folder.sciezka + "/start",
			  bat = folder.sciezka + "/po.bat";
	std::ofstream(plan) << z.plan;

	// The instrument by its bare name, from its folder: start takes a
	// first quoted word for a window's title.
	std::ofstream(bat) << "@echo off\r\ncd /d " << w_cudzyslowie(drzewa + "/" + b.nazwa)
			   << "\r\nstart /b wstrzyknij.exe " << w_cudzyslowie(plan) << " "
			   << w_cudzyslowie(start) << "\r\n"
			   << w_cudzyslowie(exe()) << "\r\necho status=%errorlevel%.\r\n"
			   << "wstrzyknij.exe --czytaj 1500\r\n";
	terminal t({b.loader, "cmd", "/c", w_oknach(bat)}, srodowisko_wine(b));
	do_odpowiedzi(t);
	ASSERT_NO_FATAL_FAILURE(do_pauzy_w_konsoli(t));
	std::ofstream{start};
	ASSERT_TRUE(t.czekaj_na("przeczytano.", 60000)) << t.ekran;
	const auto status = t.ekran.find("status=");
	EXPECT_NE(t.ekran.find("status=" + std::to_string(z.kod) + "."), std::string::npos)
		<< t.ekran.substr(std::min(status, t.ekran.size()));
	if (*z.znacznik) {
		EXPECT_LT(t.ekran.find(z.znacznik), status) << "ended before the key";
	}
	if (*z.pozniej) {
		EXPECT_GT(t.ekran.find(z.pozniej), status) << "the pause outlasted its key";
	}
	if (z.nic_nie_zostaje) {
		EXPECT_EQ(t.ekran.find("zostalo:"), std::string::npos)
			<< "left for the next program:\n"
			<< t.ekran.substr(std::min(status, t.ekran.size()));
	}
	EXPECT_NE(t.koniec(30000), -1);
}

INSTANTIATE_TEST_SUITE_P(Windows, WineZdarzenia,
			 testing::Combine(testing::Values(wine32, wine64),
					  testing::ValuesIn(plany())),
			 [](const auto &i) {
				 return std::string(std::get<0>(i.param).nazwa) + "_" +
					std::get<1>(i.param).nazwa;
			 });

} // namespace
