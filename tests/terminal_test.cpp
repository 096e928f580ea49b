// The pause at a real keyboard: a pseudo-terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lancuch.h"
#include "proces.h"
#include "kroki.h"
#include "terminal.h"

namespace {

class Klawisze : public testing::TestWithParam<klawisz> {};

TEST_P(Klawisze, OneKeyEndsThePauseAndNothingOfItIsLeft)
{
	terminal t({program});
	const termios przed = t.ustawienia();
	do_pauzy(t, "3\n");
	t.pisz(GetParam());
	const int status = t.koniec();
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
	ASSERT_TRUE(t.czekaj_na("x_x-1 x-1_x-2 ...\r\n")) << t.ekran;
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
	ASSERT_TRUE(t.czekaj_na("x_x-1 x-1_x-2 ...\r\n")) << t.ekran;
	EXPECT_EQ(t.koniec(300), -1) << "did not wait for the reply: " << t.ekran;
	// Far more than the terminal holds at once.
	const int x = 30000;
	t.pisz(std::to_string(x) + "\n");
	ASSERT_TRUE(t.czekaj_na("1_0 " + prompt, 30000)) << t.ekran.substr(0, 200);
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
	terminal t({"/bin/sh", "-c", "ulimit -c 0; exec \"$0\"", program});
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

TEST(Terminal, StoppedAtThePauseItGivesTheTerminalBackAndResumesRaw)
{
	terminal t(bash);
	const termios przed = w_powloce(t, polecenie, "1\n");
	zatrzymaj(t);
	jak_przedtem(t.ustawienia(), przed);
	// bash hands the terminal back as it found it; the pause must go raw again.
	dokoncz(t, przed);
}

TEST(Terminal, StoppedAtTheReplyItStillReadsTheNumberAfterwards)
{
	terminal t(bash);
	t.pisz(polecenie + "\n");
	ASSERT_TRUE(t.czekaj_na("x_x-1 x-1_x-2 ...\r\n")) << t.ekran;
	zatrzymaj(t);
	t.pisz("fg\n");
	ASSERT_TRUE(t.czekaj_na(program, 10000, t.ekran.find("Stopped"))) << t.ekran;
	t.pisz("3\n");
	ASSERT_TRUE(t.czekaj_na(prompt)) << t.ekran;
	EXPECT_NE(t.ekran.find("3_2 2_1 1_0 " + prompt), std::string::npos) << t.ekran;
	EXPECT_EQ(t.ekran.find("nie podano"), std::string::npos) << t.ekran;
	ASSERT_NO_FATAL_FAILURE(nacisnij(t));
	wyjdz(t);
}

TEST(Terminal, StoppedJustAsTheKeyArrivesItEndsWithTheTerminalRestored)
{
	// The moment after the key, with the terminal given back, is held open.
	terminal t(dash);
	const zwloka z;
	const termios przed = w_powloce(
		t,
		"LD_PRELOAD=" + z.sciezka +
			" ASAN_OPTIONS=verify_asan_link_order=0 ZWLOKA_MS=1500 " + polecenie,
		"1\n");
	t.pisz("k");
	ASSERT_TRUE(t.czekaj_na("[zwloka]")) << t.ekran;
	zatrzymaj(t);
	t.pisz("fg\n");
	t.pisz("echo status=$((40+$?))\n");
	EXPECT_TRUE(t.czekaj_na("status=40")) << t.ekran;
	jak_przedtem(t.ustawienia(), przed);
	wyjdz(t);
}

TEST(Terminal, StoppedAtThePauseItCanStillBeKilled)
{
	terminal t(bash);
	const termios przed = w_powloce(t, polecenie, "2\n");
	zatrzymaj(t);
	// SIGTERM, then SIGCONT, while the shell has the terminal.
	t.pisz("kill %1; while kill -0 %1 2>/dev/null; do sleep 0.1; done\n");
	EXPECT_TRUE(t.czekaj_na("Terminated")) << t.ekran;
	jak_przedtem(t.ustawienia(), przed);
	wyjdz(t);
}

// Job control under both shells: a run sent to the background, stopped in
// other ways, killed while stopped.
class Powloki : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(Powloki, APauseReachedInTheBackgroundLeavesTheTerminalToTheShell)
{
	terminal t(GetParam());
	t.pisz(polecenie + "\n");
	ASSERT_TRUE(t.czekaj_na("x_x-1 x-1_x-2 ...\r\n")) << t.ekran;
	const termios przed = t.ustawienia();
	// A long output, stopped and sent on in the background.
	t.pisz("1000000\n");
	ASSERT_TRUE(t.czekaj_na("999000_", 30000)) << t.ekran.substr(0, 300);
	ASSERT_NO_FATAL_FAILURE(zatrzymaj(t));
	const auto po_stopie = t.ekran.size();
	t.pisz("bg\n");
	ASSERT_TRUE(t.czekaj_na(prompt, 60000, po_stopie)) << t.ekran.substr(po_stopie, 300);
	usleep(300000);
	jak_przedtem(t.ustawienia(), przed);
	// The shell still echoes what is typed at it.
	const auto po_pauzie = t.ekran.size();
	t.pisz("echo widac\n");
	EXPECT_TRUE(t.czekaj_na("echo widac\r\n", 10000, po_pauzie)) << t.ekran.substr(po_pauzie);
	// Stopped by its read there, as the shell reports.
	ASSERT_TRUE(t.czekaj_na("Stopped", 10000, po_pauzie)) << t.ekran.substr(po_pauzie);
	// Back in the foreground, the pause takes the terminal and one key.
	dokoncz(t, przed);
}

INSTANTIATE_TEST_SUITE_P(Terminal, Powloki, testing::Values(bash, dash),
			 [](const auto &i) { return i.index == 0 ? "bash" : "dash"; });

// SIGSTOP, which the program cannot see, at the raw pause; then fg, or
// first a continue from outside (a process manager's pause and resume),
// after which the run goes on in the background until its read stops it.
// Brought back, the pause is raw again, and it ends with the mode it found
// (dash does not put a job's mode right itself).
class Sigstop : public testing::TestWithParam<std::tuple<std::vector<std::string>, bool>> {};

TEST_P(Sigstop, StoppedUnseenThePauseIsRawAgainAndGivesBackTheModeItFound)
{
	const auto &[powloka, wznowiony] = GetParam();
	terminal t(powloka);
	const termios przed = w_powloce(t, polecenie, "1\n");
	const pid_t p = t.dziecko();
	ASSERT_GT(p, 0);
	kill(p, SIGSTOP);
	ASSERT_TRUE(t.czekaj_na("Stopped")) << t.ekran;
	if (wznowiony) {
		kill(p, SIGCONT);
		usleep(300000);
		ASSERT_TRUE(czekaj_na_stan(p, true))
			<< "its read from the background did not stop it";
	}
	dokoncz(t, przed);
}

INSTANTIATE_TEST_SUITE_P(Terminal, Sigstop,
			 testing::Combine(testing::Values(bash, dash), testing::Bool()),
			 [](const auto &i) {
				 return std::string(std::get<0>(i.param) == bash ? "bash"
										 : "dash") +
					(std::get<1>(i.param) ? "_ContinuedFromOutside" : "_Fg");
			 });

TEST(Terminal, KilledWhileStoppedItLeavesAnotherProgramsModeAlone)
{
	terminal t(bash);
	w_powloce(t, polecenie, "1\n");
	ASSERT_NO_FATAL_FAILURE(zatrzymaj(t));
	// A program in the foreground takes the terminal raw; the stopped run
	// gets SIGTERM and SIGCONT meanwhile.
	// (The quotes keep the echo of the line itself from being taken for it.)
	t.pisz("stty raw -echo; kill %1; sleep 1; echo zmie''rzone; sleep 1; stty sane\n");
	ASSERT_TRUE(t.czekaj_na("zmierzone")) << t.ekran;
	const termios w_trakcie = t.ustawienia();
	EXPECT_FALSE(w_trakcie.c_lflag & ICANON) << "the foreground program's mode overwritten";
	EXPECT_FALSE(w_trakcie.c_lflag & ECHO) << "the foreground program's mode overwritten";
	t.pisz("jobs; echo po=$((40+2))\n");
	EXPECT_TRUE(t.czekaj_na("po=42")) << t.ekran;
	wyjdz(t);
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
	terminal t({"/bin/sh", "-c", GetParam().linia, "sh", folder.sciezka + "/wyjscie"});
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

// Microseconds, spent busy: a sleep would take far longer.
void odczekaj_us(int us)
{
	const auto koniec = std::chrono::steady_clock::now() + std::chrono::microseconds(us);
	while (std::chrono::steady_clock::now() < koniec) {
	}
}

// Gaps between two signals, spread over the 10-200 us a handler takes to
// change the terminal (20-150 us opened the races here).
int odstep(int i)
{
	return 10 + i * 7 % 191;
}

// The program as a shell's foreground job, at the pause with the reply
// typed ahead; its pid.
pid_t zadanie_w_pauzie(terminal &t)
{
	t.pisz("1\n");
	if (!t.surowy())
		return -1;
	return t.dziecko();
}

TEST(Terminal, TwoStopsInABurstStopThePauseOnceAndOneContinueTakesItRawAgain)
{
	terminal t({program}, {}, false, sesja::zadanie);
	const pid_t p = zadanie_w_pauzie(t);
	ASSERT_GT(p, 0) << t.ekran;
	const przypiete cpu(p);
	int surowy_w_stopie = 0, dwa_stopy = 0;
	for (int i = 0; i < 300; i++) {
		kill(p, SIGTSTP);
		odczekaj_us(odstep(i));
		kill(p, SIGTSTP);
		ASSERT_TRUE(czekaj_na_stan(p, true)) << "not stopped, round " << i;
		surowy_w_stopie += !gotowany(t.ustawienia());
		kill(p, SIGCONT);
		ASSERT_TRUE(t.surowy(5000)) << "not raw again after the continue, round " << i;
		// A second stop would come within microseconds of the continue.
		usleep(3000);
		if (stan(p) == 'T') {
			dwa_stopy++;
			kill(p, SIGCONT);
			ASSERT_TRUE(czekaj_na_stan(p, false));
		}
	}
	EXPECT_EQ(surowy_w_stopie, 0) << "of 300 stops the terminal was left raw";
	EXPECT_EQ(dwa_stopy, 0) << "of 300 bursts stopped the pause twice";
	t.pisz("k");
	EXPECT_EQ(t.koniec(), 0);
	EXPECT_TRUE(gotowany(t.ustawienia()));
}

// The job stopped at the pause by a Ctrl-Z; its pid.
pid_t zatrzymane_w_pauzie(terminal &t)
{
	const pid_t p = zadanie_w_pauzie(t);
	if (p > 0) {
		kill(p, SIGTSTP);
		if (!czekaj_na_stan(p, true))
			return -1;
	}
	return p;
}

TEST(Terminal, AContinueFollowedAtOnceByAStopLeavesTheTerminalCookedWhileStopped)
{
	terminal t({program}, {}, false, sesja::zadanie);
	const pid_t p = zatrzymane_w_pauzie(t);
	ASSERT_GT(p, 0) << t.ekran;
	const przypiete cpu(p);
	int surowy_w_stopie = 0;
	for (int i = 0; i < 500; i++) {
		kill(p, SIGCONT);
		odczekaj_us(odstep(i));
		kill(p, SIGTSTP);
		ASSERT_TRUE(czekaj_na_stan(p, true)) << "not stopped, round " << i;
		// Whatever the program still does on its way to the stop is done.
		usleep(1000);
		surowy_w_stopie += stan(p) == 'T' && !gotowany(t.ustawienia());
	}
	EXPECT_EQ(surowy_w_stopie, 0) << "of 500 stops the terminal was left raw";
	kill(p, SIGCONT);
	ASSERT_TRUE(t.surowy(5000));
	t.pisz("k");
	EXPECT_EQ(t.koniec(), 0);
}

TEST(Terminal, AContinueFollowedAtOnceByAnInterruptNeverLeavesTheTerminalRaw)
{
	int surowy_po_smierci = 0;
	for (int i = 0; i < 300; i++) {
		terminal t({program}, {}, false, sesja::zadanie);
		const pid_t p = zatrzymane_w_pauzie(t);
		ASSERT_GT(p, 0) << t.ekran;
		const przypiete cpu(p);
		kill(p, SIGCONT);
		odczekaj_us(odstep(i));
		kill(p, SIGINT);
		ASSERT_EQ(t.koniec(), (128 + SIGINT) << 8) << "round " << i;
		surowy_po_smierci += !gotowany(t.ustawienia());
	}
	EXPECT_EQ(surowy_po_smierci, 0) << "of 300 deaths left the terminal raw";
}

TEST(Terminal, WithToStopARunSentToTheBackgroundStopsAtItsNextWrite)
{
	terminal t(bash);
	t.pisz("stty tostop; " + polecenie + "\n");
	ASSERT_TRUE(t.czekaj_na("x_x-1 x-1_x-2 ...\r\n")) << t.ekran;
	t.pisz("30000000\n");
	ASSERT_TRUE(t.czekaj_na("29999000_", 30000)) << t.ekran.substr(0, 300);
	ASSERT_NO_FATAL_FAILURE(zatrzymaj(t));
	const pid_t p = t.dziecko();
	ASSERT_GT(p, 0);
	const auto po_stopie = t.ekran.size();
	t.pisz("bg\n");
	ASSERT_TRUE(t.czekaj_na("bg\r\n", 10000, po_stopie)) << t.ekran.substr(po_stopie, 300);
	const auto od = t.ekran.find("bg\r\n", po_stopie) + 4;
	// It runs on, in the background, until its next write stops it.
	const auto start = std::chrono::steady_clock::now();
	bool zatrzymany = false;
	while (!zatrzymany && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
		t.czekaj_na("\x01", 10, t.ekran.size());
		zatrzymany = stan(p) == 'T';
	}
	EXPECT_TRUE(zatrzymany) << "still running 5 s after bg";
	// And it stays stopped: nothing more comes.
	t.czekaj_na("\x01", 500, t.ekran.size());
	EXPECT_EQ(stan(p), 'T');
	EXPECT_LT(t.ekran.size() - od, 64u << 10) << "bytes written in the background";
	kill(p, SIGKILL);
	t.pisz("wait; echo koniec=$((40+2))\n");
	EXPECT_TRUE(t.czekaj_na("koniec=42", 10000, od)) << t.ekran.substr(t.ekran.size() - 300);
}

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
		usleep(300000);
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
