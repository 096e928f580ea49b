// The pause at a real keyboard: a pseudo-terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <string>
#include <tuple>
#include <utility>

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kroki.h"
#include "lancuch.h"
#include "ponow.h"
#include "powloka.h"
#include "proces.h"
#include "terminal.h"

namespace {

class Klawisze : public testing::TestWithParam<klawisz> {};

// The run a key ended: whole, exit 0, the terminal as found, nothing left.
void sprawdz_klawisz(terminal &t, int status, const termios &przed);

TEST_P(Klawisze, OneKeyEndsThePauseAndNothingOfItIsLeft)
{
	ponawiaj([&](std::string &wstrzymanie) {
		terminal t({program});
		const termios przed = t.ustawienia();
		do_pauzy(t, "3\n");
		t.pisz(GetParam());
		const int status = t.koniec();
		if ((wstrzymanie = wstrzymany(t)).empty())
			sprawdz_klawisz(t, status, przed);
	});
}

void sprawdz_klawisz(terminal &t, int status, const termios &przed)
{
	ASSERT_TRUE(WIFEXITED(status)) << status;
	EXPECT_EQ(WEXITSTATUS(status), 0);
	const auto po_odpowiedzi = t.ekran.find("3\r\n");
	ASSERT_NE(po_odpowiedzi, std::string::npos) << t.ekran;
	EXPECT_EQ(t.ekran.substr(po_odpowiedzi + 3, 200), "3_2 2_1 1_0 " + prompt + "\r\n");
	jak_przedtem(t.ustawienia(), przed);
	EXPECT_EQ(t.reszta().substr(0, 200), "");
}

klawisz k(const char *nazwa, const char *bajty, int przerwa = 0)
{
	return {nazwa, po_bajcie(bajty), przerwa};
}

// Lines of a long paste, some commands among them.
std::vector<std::string> wklejka(std::size_t bajtow, std::size_t kawalek)
{
	std::string s;
	for (int i = 0; s.size() < bajtow; i++)
		s += "echo wklejone " + std::to_string(i) + "\r";
	std::vector<std::string> w;
	for (std::size_t i = 0; i < s.size(); i += kawalek)
		w.push_back(s.substr(i, kawalek));
	return w;
}

// Every key's bytes come one by one, 5 to 20 ms apart unless said, as a
// terminal under load sends them.
INSTANTIATE_TEST_SUITE_P(
	Keys, Klawisze,
	testing::Values(k("Letter", "x"), k("Enter", "\r"), k("Escape", "\x1b"),
			k("ArrowUp", "\x1b[A"), k("F1", "\x1bOP"), k("F5", "\x1b[15~"),
			k("ShiftF5", "\x1b[15;2~"), k("ConsoleF1", "\x1b[[A"), k("AltX", "\x1bx"),
			k("AltUp", "\x1b\x1b[A"), k("ShiftF1", "\x1bO2P"),
			k("ShiftF1Xterm", "\x1bO1;2P"), k("CtrlShiftF5", "\x1b[15;6~"),
			k("LetterWithDiacritic", "\xc4\x85"), k("Euro", "\xe2\x82\xac"),
			k("Emoji", "\xf0\x9f\x98\x80"),
			// Taken as keys, not as flow control.
			k("CtrlS", "\x13"), k("CtrlQ", "\x11"), k("MouseX10", "\x1b[M !!"),
			k("Flag", "\xf0\x9f\x87\xb5\xf0\x9f\x87\xb1"),
			k("Csi8Bit", "\x9b"
				     "A"),
			// A key slowed down, its release (kitty's protocol), its
			// repeats: still the key that ended the pause.
			k("ShiftF5Slowly", "\x1b[15;2~", 60),
			klawisz{"KittyKeyRelease", {"a", "\x1b[97;1:3u"}, 80},
			k("HeldKey", "xxxxxxxxxxxx", 30),
			// More than one key: the first ends the pause, the rest must
			// not reach the shell, however it comes.
			klawisz{"Paste", {"cd ..; ma", "ke clean\r"}, 5},
			klawisz{"TypedAhead", {"ls -l\r"}},
			klawisz{"LongPaste", wklejka(100 << 10, 100 << 10)},
			klawisz{"PasteInPieces", wklejka(20 << 10, 512), 5}),
	[](const auto &i) { return std::string(i.param.nazwa); });

TEST(Terminal, AKeyHeldDownStillEndsThePauseWithinASecond)
{
	terminal t({program});
	do_pauzy(t, "1\n");
	// Three seconds of repeats, 30 ms apart.
	int status = -1;
	for (int i = 0; i < 100 && status == -1; i++) {
		t.pisz("x");
		status = t.koniec(30);
	}
	EXPECT_NE(status, -1) << "still waiting after 3 s of a held key";
}

TEST(Terminal, TypedAheadTheFirstKeyEndsThePauseAndTheRestIsDropped)
{
	terminal t({program});
	const termios przed = t.ustawienia();
	ASSERT_TRUE(t.czekaj_na(przed_odpowiedzia + "\r\n")) << t.ekran;
	// The reply and a command for the shell, typed before the pause.
	t.pisz("3\nls -l\n");
	EXPECT_EQ(t.koniec(), 0) << t.ekran;
	EXPECT_NE(t.ekran.find("3_2 2_1 1_0 " + prompt + "\r\n"), std::string::npos) << t.ekran;
	jak_przedtem(t.ustawienia(), przed);
	EXPECT_EQ(t.reszta(), "");
}

TEST(Terminal, ANonBlockingTerminalStillWaitsAndTakesTheWholeOutput)
{
	terminal t({program}, {}, true);
	// Taken before the program starts: it may change them at once.
	const int flagi = t.zastane_flagi;
	ASSERT_TRUE(flagi & O_NONBLOCK);
	ASSERT_TRUE(t.czekaj_na(przed_odpowiedzia + "\r\n")) << t.ekran;
	EXPECT_EQ(t.koniec(300), -1) << "did not wait for the reply: " << t.ekran;
	// Far more than the terminal holds at once.
	const int x = 30000;
	t.pisz(std::to_string(x) + "\n");
	ASSERT_TRUE(po_parach(t, 30000)) << t.ekran.substr(0, 200);
	EXPECT_EQ(t.koniec(300), -1) << "did not wait for the key";
	t.pisz("k");
	EXPECT_EQ(t.koniec(), 0);
	std::string ekran = t.ekran.substr(t.ekran.find(std::to_string(x) + "\r\n"));
	EXPECT_EQ(ekran, std::to_string(x) + "\r\n" + pary(x) + prompt + "\r\n");
	EXPECT_EQ(t.flagi(), flagi) << "file status flags changed";
}

TEST(Terminal, TextAfterTheNumberIsNotTakenForTheKey)
{
	terminal t({program});
	do_pauzy(t, "2abc\n");
	t.pisz("k");
	EXPECT_EQ(t.koniec(), 0);
	EXPECT_NE(t.ekran.find("2_1 1_0 " + prompt + "\r\n"), std::string::npos) << t.ekran;
}

class Sygnaly : public testing::TestWithParam<int> {};

TEST_P(Sygnaly, TheTerminalIsRestoredWhenASignalEndsThePause)
{
	// No core left behind by those that dump one.
	terminal t({"/bin/sh", "-c", "ulimit -c 0; exec \"$0\"", program}, {bez_sanitizera});
	const termios przed = t.ustawienia();
	do_pauzy(t, "1\n");
	kill(t.pid, GetParam());
	const int status = t.koniec();
	ASSERT_TRUE(WIFSIGNALED(status)) << status;
	EXPECT_EQ(WTERMSIG(status), GetParam());
	jak_przedtem(t.ustawienia(), przed);
}

// Every signal whose default action ends a process, a real-time one among
// them, and the faults' signals sent from outside.
INSTANTIATE_TEST_SUITE_P(Signals, Sygnaly,
			 testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2,
					 SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPIPE, SIGABRT,
					 SIGRTMIN + 1, SIGSEGV, SIGBUS, SIGFPE, SIGILL),
			 [](const auto &i) {
				 const char *n = sigabbrev_np(i.param);
				 return n ? std::string(n) : "RT" + std::to_string(i.param);
			 });

// A signal the parent held back (blocked) stays so, as in an ordinary
// program: sent at the pause, it waits, and the key ends the run.
TEST(Signals, ASignalTheParentBlockedStaysBlocked)
{
	for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGUSR1}) {
		SCOPED_TRACE(strsignal(sig));
		terminal t({z_otoczenia("REKURENCJA_ODMOWY", ODMOWY), "blokuj", std::to_string(sig),
			    program});
		const termios przed = t.ustawienia();
		do_pauzy(t, "1\n");
		kill(t.pid, sig);
		EXPECT_EQ(t.koniec(300), -1) << "ended by a signal its parent blocked";
		t.pisz("k");
		EXPECT_EQ(t.koniec(), 0) << t.ekran;
		jak_przedtem(t.ustawienia(), przed);
	}
}

TEST(Terminal, ControlCAtTheKeyboardInterruptsAndRestores)
{
	terminal t({program});
	const termios przed = t.ustawienia();
	do_pauzy(t, "1\n");
	t.pisz("\x03");
	const int status = t.koniec();
	ASSERT_TRUE(WIFSIGNALED(status)) << status;
	EXPECT_EQ(WTERMSIG(status), SIGINT);
	jak_przedtem(t.ustawienia(), przed);
}

// A write that ends the run by its signal, as the pause's prompt goes out
// with the terminal already raw: stdout a pipe whose reader has gone once
// the prompts are through (SIGPIPE), or a file that a file-size limit
// stops just short of the prompt (SIGXFSZ: 492 of 512 bytes before it).
struct zabojczy_zapis {
	const char *nazwa;
	std::string linia; // the shell's command line; $1 a file in a folder of the test's
	std::string odpowiedz;
	int sig; // what ends the program, where the shell tells it; 0 where it does not
};

class ZabojczyZapis : public testing::TestWithParam<zabojczy_zapis> {};

TEST_P(ZabojczyZapis, AWriteThatKillsTheRunLeavesTheTerminalAsItWas)
{
	const tymczasowy folder("zapis");
	terminal t({"/bin/sh", "-c", GetParam().linia, "sh", folder.sciezka + "/stdout"});
	const termios przed = t.ustawienia();
	ASSERT_TRUE(t.czekaj_na("gotowe")) << t.ekran;
	t.pisz(GetParam().odpowiedz);
	const int status = t.koniec();
	ASSERT_TRUE(WIFEXITED(status)) << status;
	if (GetParam().sig) {
		EXPECT_EQ(WEXITSTATUS(status), 128 + GetParam().sig) << t.ekran;
	}
	jak_przedtem(t.ustawienia(), przed);
	EXPECT_EQ(t.reszta(), "");
}

void PrintTo(const zabojczy_zapis &z, std::ostream *o)
{
	*o << z.nazwa;
}

INSTANTIATE_TEST_SUITE_P(
	Terminal, ZabojczyZapis,
	testing::Values(zabojczy_zapis{"BrokenPipe",
				       polecenie +
					       " | (head -n 2 >/dev/null; exec <&-; echo gotowe)",
				       "2\n", 0},
			zabojczy_zapis{"FileSizeLimit",
				       "echo gotowe; prlimit --fsize=512 --core=0 " + polecenie +
					       " >\"$1\"",
				       "74\n", SIGXFSZ}),
	[](const auto &i) { return std::string(i.param.nazwa); });

// Past a failed write nothing more can be shown: no key is asked for.
TEST(Terminal, AFailedStdoutAtAKeyboardEndsTheRunAfterTheReplyWithoutAPause)
{
	// A command, and what it shows once the reply may be typed: a pipe's
	// reader says when it has closed the pipe, however slow the machine.
	const std::pair<std::string, std::string> polecenia[] = {
		{polecenie + " >/dev/full", ""},
		{polecenie + " >&-", ""},
		{"trap '' PIPE; " + polecenie +
			 " | { head -c 10 >/dev/null; exec 0<&-; echo czytelnik-zamkniety >&2; }; "
			 "exit ${PIPESTATUS[0]}",
		 "czytelnik-zamkniety"}};
	for (const auto &[polecenie, gotowe] : polecenia) {
		terminal t({"/bin/bash", "-c", polecenie});
		const termios przed = t.ustawienia();
		// The prompt cannot show: the reply is typed blind.
		przez(300);
		ASSERT_TRUE(t.czekaj_na(gotowe)) << t.ekran;
		t.pisz("5\n");
		// No key comes: a run that asked for one would wait for ever.
		const int status = t.koniec(10000);
		EXPECT_NE(status, -1) << polecenie << ": waits for a key nobody was asked for";
		EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1)
			<< polecenie << ": " << status;
		EXPECT_NE(t.ekran.find("rekurencja: blad zapisu na standardowe wyjscie: "),
			  std::string::npos)
			<< polecenie << ": " << t.ekran;
		jak_przedtem(t.ustawienia(), przed);
	}
}

// A grader that drives the program on a pseudo-terminal of its own, in a
// session where it is no controlling terminal: no job control can stop
// the program there, so the terminal is the program's to change.
TEST(Terminal, OnATerminalThatIsNotTheControllingOneOneKeyEndsThePause)
{
	terminal t({program}, {}, false, sesja::bez_sterowania);
	const termios przed = t.ustawienia();
	do_pauzy(t, "3\n");
	t.pisz(klawisz{"Letter", {"x"}});
	EXPECT_EQ(t.koniec(), 0);
	EXPECT_NE(t.ekran.find("3_2 2_1 1_0 " + prompt + "\r\n"), std::string::npos) << t.ekran;
	jak_przedtem(t.ustawienia(), przed);
	EXPECT_EQ(t.reszta(), "");
}

} // namespace
