// The pause of the Windows builds as a console's input records reach it:
// held keys, dead keys, Alt codes, modifiers, Ctrl-C, the mouse, pastes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "pauza.h"
#include "ponow.h"
#include "proces.h"
#include "terminal.h"
#include "wine.h"

namespace {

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
constexpr int VK_RETURN = 0x0d, VK_SHIFT = 0x10, VK_CTRL = 0x11, VK_ALT = 0x12, VK_CAPITAL = 0x14,
	      VK_LWIN = 0x5b, VK_RWIN = 0x5c, VK_NUMLOCK = 0x90, VK_SCROLL = 0x91, VK_OEM_6 = 0xdd;
constexpr int prawy_alt = 0x1, lewy_alt = 0x2, lewy_ctrl = 0x8, shift = 0x10, numlock = 0x20,
	      scrolllock = 0x40, capslock = 0x80, rozszerzony = 0x100;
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

// How long a process already ending may still take to end, a control
// event's thread started meanwhile never running (measured: 15 ms at most,
// under load).
constexpr int okno_ms = 100;

struct zdarzenia {
	const char *nazwa;
	std::string plan;
	int kod;                     // the run's exit code, as cmd shows it
	const char *znacznik;        // printed just before the key that ends the pause, or ""
	bool nic_nie_zostaje = true; // false where the run ends before its releases come
	const char *pozniej = "";    // printed once the pause must have ended, or ""
	bool albo_sukces = false;    // 0 too, where the run ended just after the event
};

void PrintTo(const zdarzenia &z, std::ostream *o)
{
	*o << z.nazwa;
}

// 'x' pressed and released 30 ms later.
std::string x()
{
	return klaw(0, true, 'X', 0x2d, 'x', 0) + klaw(30, false, 'X', 0x2d, 'x', 0);
}

std::vector<zdarzenia> plany()
{
	const std::string ctrl_c = klaw(0, true, VK_CTRL, 0x1d, 0, lewy_ctrl) +
				   klaw(30, true, 'C', 0x2e, 3, lewy_ctrl) +
				   klaw(30, false, 'C', 0x2e, 3, lewy_ctrl) +
				   klaw(30, false, VK_CTRL, 0x1d, 0, 0);
	const std::string nic_z_altgr =
		klaw(30, true, 'B', 0x30, 0, altgr) + klaw(30, false, 'B', 0x30, 0, altgr);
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
		 x() + klaw(20, true, 'C', 0x2e, 3, lewy_ctrl) +
			 klaw(30, false, 'C', 0x2e, 3, lewy_ctrl),
		 status_ctrl_c, "", false},
		// Nothing but a key that is pressed ends the pause: not the
		// modifiers, the locks or the Windows keys alone.
		{"ModifiersLocksFocusMouseSizeMenuThenAKey",
		 klaw(0, true, VK_SHIFT, 0x2a, 0, shift) + klaw(30, false, VK_SHIFT, 0x2a, 0, 0) +
			 klaw(30, true, VK_CTRL, 0x1d, 0, lewy_ctrl) +
			 klaw(30, false, VK_CTRL, 0x1d, 0, 0) +
			 klaw(30, true, VK_ALT, 0x38, 0, lewy_alt) +
			 klaw(30, false, VK_ALT, 0x38, 0, 0) +
			 klaw(30, true, VK_CAPITAL, 0x3a, 0, capslock) +
			 klaw(30, false, VK_CAPITAL, 0x3a, 0, capslock) +
			 klaw(30, true, VK_NUMLOCK, 0x45, 0, numlock | rozszerzony) +
			 klaw(30, false, VK_NUMLOCK, 0x45, 0, numlock | rozszerzony) +
			 klaw(30, true, VK_SCROLL, 0x46, 0, scrolllock) +
			 klaw(30, false, VK_SCROLL, 0x46, 0, scrolllock) +
			 klaw(30, true, VK_LWIN, 0x5b, 0, rozszerzony) +
			 klaw(30, false, VK_LWIN, 0x5b, 0, rozszerzony) +
			 klaw(30, true, VK_RWIN, 0x5c, 0, rozszerzony) +
			 klaw(30, false, VK_RWIN, 0x5c, 0, rozszerzony) +
			 klaw(30, false, 'X', 0x2d, 'x', 0) +
			 "30 f 0\n30 f 1\n30 m 10 5\n30 r 100 40\n" +
			 "30 u 278\n300 p KLAWISZ-TERAZ\n" + "50 " + x().substr(2),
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
		// Typed just after the key that ends the pause: the dead key's
		// letter is waited for, and both are the drain's.
		{"DeadKeyAndItsLetterJustAfterTheKey",
		 x() + klaw(20, true, VK_OEM_6, 0x1b, 0, 0) +
			 klaw(30, false, VK_OEM_6, 0x1b, 0, 0) +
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
		// the releases are the key's. Neither repeats once another key is
		// down, so their releases are waited for however late they come.
		{"KeyHeldWhileAnotherIsTapped",
		 klaw(0, true, 'A', 0x1e, 'a', 0) + klaw(60, true, 'B', 0x30, 'b', 0) +
			 klaw(40, false, 'B', 0x30, 'b', 0) + klaw(4000, false, 'A', 0x1e, 'a', 0),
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
			 klaw(3000, false, VK_SHIFT, 0x2a, 0, 0),
		 0, ""},
		// Keys that type nothing and are no dead key end the pause, at the
		// second press at the latest (a dead key's next key brings a
		// character): AltGr with a letter it has nothing for, twice; a
		// letter with a Windows key down; a record of no key at all.
		{"AltGrLetterThatTypesNothingTwice",
		 klaw(0, true, VK_CTRL, 0x1d, 0, lewy_ctrl) +
			 klaw(10, true, VK_ALT, 0x38, 0, altgr | rozszerzony) + nic_z_altgr +
			 nic_z_altgr + klaw(30, false, VK_ALT, 0x38, 0, lewy_ctrl | rozszerzony) +
			 klaw(0, false, VK_CTRL, 0x1d, 0, 0) + "400 p PO-DRUGIM\n",
		 0, "", true, "PO-DRUGIM"},
		{"ALetterWithTheWindowsKeyDown",
		 klaw(0, true, VK_LWIN, 0x5b, 0, rozszerzony) + klaw(40, true, 'E', 0x12, 0, 0) +
			 klaw(40, false, 'E', 0x12, 0, 0) +
			 klaw(40, false, VK_LWIN, 0x5b, 0, rozszerzony) + "400 p PO-KLAWISZU\n",
		 0, "", true, "PO-KLAWISZU"},
		{"ALetterWithTheRightWindowsKeyDown",
		 klaw(0, true, VK_RWIN, 0x5c, 0, rozszerzony) + klaw(40, true, 'E', 0x12, 0, 0) +
			 klaw(40, false, 'E', 0x12, 0, 0) +
			 klaw(40, false, VK_RWIN, 0x5c, 0, rozszerzony) + "400 p PO-KLAWISZU\n",
		 0, "", true, "PO-KLAWISZU"},
		{"ARecordOfNoKey",
		 klaw(0, true, 0, 0, 0, 0) + klaw(30, false, 0, 0, 0, 0) + "400 p PO-REKORDZIE\n",
		 0, "", true, "PO-REKORDZIE"},
		// An Alt code typed slowly is still one key.
		{"AltNumpad0261Slowly", alt_kod({0, 2, 6, 1}, 1500, 0x105), 0, ""},
		// Ctrl-C signalled by the system on a thread of its own while the
		// key is still down, so before the pause can end: it ends the run
		// (the key's release comes after that, for the next program).
		{"CtrlCSignalledWhileTheKeyIsDown",
		 klaw(0, true, 'X', 0x2d, 'x', 0) + "20 c 0\n" +
			 klaw(300, false, 'X', 0x2d, 'x', 0),
		 status_ctrl_c, "", false},
		// And as the pause ends (its quiet after the key is 100 ms): before
		// the end it ends the run, after it the run may be over; never is
		// a record left, nor is the run left hanging in the handler.
		{"CtrlCSignalledDuringTheDrain", x() + "60 c 0\n0 w\n", status_ctrl_c, "", true, "",
		 true},
		{"CtrlCSignalledAsThePauseEnds", x() + "100 c 0\n0 w\n", status_ctrl_c, "", true,
		 "", true},
		{"CtrlCSignalledJustAfterThePause", x() + "130 c 0\n0 w\n", status_ctrl_c, "", true,
		 "", true},
		{"CtrlBreakSignalledAsThePauseEnds", x() + "100 c 1\n0 w\n", status_ctrl_c, "",
		 true, "", true},
		// A paste of 10,000 records is drained at once, not a record at a
		// time.
		{"PasteOf10000Records", wklejka(5000) + "1500 p PO-WKLEJCE\n", 0, "", true,
		 "PO-WKLEJCE"},
	};
}

// What of the row a run's screen shows wrong, or nothing.
std::string bledy(const zdarzenia &z, const std::string &ekran)
{
	std::ostringstream b;
	const auto status = ekran.find("status=");
	const std::string od_statusu = ekran.substr(std::min(status, ekran.size()));
	const bool sukces = ekran.find("status=0.") != std::string::npos;
	if (ekran.find("status=" + std::to_string(z.kod) + ".") == std::string::npos &&
	    !(z.albo_sukces && sukces))
		b << "the status is not " << z.kod << ":\n" << od_statusu << "\n";
	// A control event whose thread started before the program's end ends
	// it, but for one already ending: the instrument tells how long after
	// the event the end came.
	if (const auto koniec = ekran.find("koniec "); koniec != std::string::npos) {
		const long ms = std::atol(ekran.c_str() + koniec + 7);
		std::cout << "[ okno     ] " << (sukces ? "0" : "przerwany") << " " << ms
			  << " ms po zdarzeniu\n";
		if (sukces && ms >= rozciagnij(okno_ms))
			b << "an event " << ms << " ms before the end was lost\n";
	}
	if (*z.znacznik && ekran.find(z.znacznik) > status)
		b << "ended before the key\n";
	if (*z.pozniej && ekran.find(z.pozniej) < status)
		b << "the pause outlasted its key\n";
	if (z.nic_nie_zostaje && ekran.find("zostalo:") != std::string::npos)
		b << "left for the next program:\n" << od_statusu << "\n";
	return b.str();
}

using WineZdarzenia = WineTest<std::tuple<pod_wine, zdarzenia>>;

// The program at its pause in a command window, the instrument started
// beside it in the same console, and after it a reader of raw records, as
// the next program: what the instrument writes once the pause shows must
// end it as a console's input would, and leave nothing to that reader.
// A run that fails where the instrument wrote its records as late as the
// pause's own gap (a loaded machine held it back) is tried again, as a key
// typed on a terminal is (ponawiaj).
TEST_P(WineZdarzenia, ThePauseTakesTheEventsAConsoleSendsAndLeavesNothing)
{
	const auto &[b, z] = GetParam();
	const std::string narzedzie = exe("wstrzyknij.exe");
	POTRZEBNE(narzedzie);
	ponawiaj([&](std::string &wstrzymanie) {
		const tymczasowy folder("zdarzenia");
		const std::string plan = folder.sciezka + "/plan",
				  start = folder.sciezka + "/start",
				  bat = folder.sciezka + "/po.bat";
		std::ofstream(plan) << z.plan;

		// The instrument by its bare name, from its folder: start takes a
		// first quoted word for a window's title.
		std::ofstream(bat) << "@echo off\r\ncd /d " << w_cudzyslowie(drzewa + "/" + b.nazwa)
				   << "\r\nstart /b wstrzyknij.exe " << w_cudzyslowie(plan) << " "
				   << w_cudzyslowie(start) << "\r\n"
				   << w_cudzyslowie(exe()) << "\r\necho status=%errorlevel%.\r\n"
				   << "wstrzyknij.exe --czytaj " << w_cudzyslowie(plan) << "\r\n";
		terminal t({b.loader, "cmd", "/c", w_oknach(bat)}, srodowisko_wine(b));
		if (!(wstrzymanie = nie_uruchomiony(t)).empty())
			return;
		do_odpowiedzi(t);
		ASSERT_NO_FATAL_FAILURE(do_pauzy_w_konsoli(t));
		std::ofstream{start};
		ASSERT_TRUE(t.czekaj_na("przeczytano.", 60000)) << t.ekran;
		const std::string zle = bledy(z, t.ekran);
		const auto s = t.ekran.find("spoznienie ");
		const long spoznienie =
			s == std::string::npos ? 0 : std::atol(t.ekran.c_str() + s + 11);
		EXPECT_NE(t.koniec(30000), -1);
		if (zle.empty())
			return;
		const std::string ile =
			"the instrument at most " + std::to_string(spoznienie) + " ms late";
		if (spoznienie >= przerwa_ms * 9 / 10)
			wstrzymanie = zle + "(" + ile + ")";
		else
			ADD_FAILURE() << zle << "(" << ile << ")";
	});
}

INSTANTIATE_TEST_SUITE_P(Windows, WineZdarzenia,
			 testing::Combine(testing::Values(wine32, wine64),
					  testing::ValuesIn(plany())),
			 nazwy_wine());

// Not a test but a measurement, run by hand, with --gtest_repeat: Ctrl-Break
// at every 5 ms across the pause's end, each run's status and the time from
// the event to the end shown.
std::vector<zdarzenia> przemiatanie()
{
	static const std::vector<std::string> nazwy = [] {
		std::vector<std::string> n;
		for (int ms = 60; ms <= 140; ms += 5)
			n.push_back("CtrlBreak" + std::to_string(ms) + "ms");
		return n;
	}();
	std::vector<zdarzenia> z;
	for (int ms = 60; ms <= 140; ms += 5)
		z.push_back({nazwy[z.size()].c_str(), x() + std::to_string(ms - 30) + " c 1\n0 w\n",
			     status_ctrl_c, "", true, "", true});
	return z;
}

INSTANTIATE_TEST_SUITE_P(DISABLED_Okno, WineZdarzenia,
			 testing::Combine(testing::Values(wine32, wine64),
					  testing::ValuesIn(przemiatanie())),
			 nazwy_wine());

} // namespace
