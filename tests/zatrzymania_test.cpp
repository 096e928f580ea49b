// Job control at a keyboard: Ctrl-Z, fg and bg under both shells, stops the
// program cannot see, stops and continues in bursts, a run sent to the
// background.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "kroki.h"
#include "lancuch.h"
#include "powloka.h"
#include "proces.h"
#include "stan.h"
#include "terminal.h"
#include "wyscigi.h"

namespace {

TEST(JobControl, StoppedAtThePauseItGivesTheTerminalBackAndResumesRaw)
{
	terminal t(bash);
	const termios przed = w_powloce(t, polecenie, "1\n");
	zatrzymaj(t);
	jak_przedtem(t.ustawienia(), przed);
	// bash hands the terminal back as it found it; the pause must go raw again.
	dokoncz(t, przed);
}

TEST(JobControl, StoppedAtTheReplyItStillReadsTheNumberAfterwards)
{
	terminal t(bash);
	t.pisz(polecenie + "\n");
	ASSERT_TRUE(t.czekaj_na(przed_odpowiedzia + "\r\n")) << t.ekran;
	zatrzymaj(t);
	t.pisz("fg\n");
	ASSERT_TRUE(t.czekaj_na(program, 10000, t.ekran.find("Stopped"))) << t.ekran;
	t.pisz("3\n");
	ASSERT_TRUE(w_pauzie(t)) << t.ekran;
	EXPECT_NE(t.ekran.find("3_2 2_1 1_0 " + prompt), std::string::npos) << t.ekran;
	EXPECT_EQ(t.ekran.find("nie podano"), std::string::npos) << t.ekran;
	ASSERT_NO_FATAL_FAILURE(nacisnij(t));
	wyjdz(t);
}

TEST(JobControl, StoppedJustAsTheKeyArrivesItEndsWithTheTerminalRestored)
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

TEST(JobControl, StoppedAtThePauseItCanStillBeKilled)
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
	ASSERT_TRUE(t.czekaj_na(przed_odpowiedzia + "\r\n")) << t.ekran;
	const termios przed = t.ustawienia();
	// A long output, stopped and sent on in the background.
	t.pisz("1000000\n");
	ASSERT_TRUE(t.czekaj_na("999000_", 30000)) << t.ekran.substr(0, 300);
	ASSERT_NO_FATAL_FAILURE(zatrzymaj(t));
	const auto po_stopie = t.ekran.size();
	t.pisz("bg\n");
	ASSERT_TRUE(po_parach(t, 60000, po_stopie)) << t.ekran.substr(po_stopie, 300);
	przez(300);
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

INSTANTIATE_TEST_SUITE_P(JobControl, Powloki, testing::Values(bash, dash),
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
		przez(300);
		ASSERT_TRUE(czekaj_na_stan(p, true))
			<< "its read from the background did not stop it";
	}
	dokoncz(t, przed);
}

INSTANTIATE_TEST_SUITE_P(JobControl, Sigstop,
			 testing::Combine(testing::Values(bash, dash), testing::Bool()),
			 [](const auto &i) {
				 return std::string(std::get<0>(i.param) == bash ? "bash"
										 : "dash") +
					(std::get<1>(i.param) ? "_ContinuedFromOutside" : "_Fg");
			 });

TEST(JobControl, KilledWhileStoppedItLeavesAnotherProgramsModeAlone)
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

TEST(Races, TwoStopsInABurstStopThePauseOnceAndOneContinueTakesItRawAgain)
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
		przez(3);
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

TEST(Races, AContinueFollowedAtOnceByAStopLeavesTheTerminalCookedWhileStopped)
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
		przez(1);
		surowy_w_stopie += stan(p) == 'T' && !gotowany(t.ustawienia());
	}
	EXPECT_EQ(surowy_w_stopie, 0) << "of 500 stops the terminal was left raw";
	kill(p, SIGCONT);
	ASSERT_TRUE(t.surowy(5000));
	t.pisz("k");
	EXPECT_EQ(t.koniec(), 0);
}

TEST(Races, AContinueFollowedAtOnceByAnInterruptNeverLeavesTheTerminalRaw)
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

TEST(JobControl, WithToStopARunSentToTheBackgroundStopsAtItsNextWrite)
{
	terminal t(bash);
	t.pisz("stty tostop; " + polecenie + "\n");
	ASSERT_TRUE(t.czekaj_na(przed_odpowiedzia + "\r\n")) << t.ekran;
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
	const bool zatrzymany = t.czekaj_az([&] { return stan(p) == 'T'; }, 5000);
	EXPECT_TRUE(zatrzymany) << "still running 5 s after bg";
	// And it stays stopped: nothing more comes, the screen read meanwhile.
	t.czekaj_az([] { return false; }, 500);
	EXPECT_EQ(stan(p), 'T');
	EXPECT_LT(t.ekran.size() - od, 64u << 10) << "bytes written in the background";
	kill(p, SIGKILL);
	t.pisz("wait; echo koniec=$((40+2))\n");
	EXPECT_TRUE(t.czekaj_na("koniec=42", 10000, od)) << t.ekran.substr(t.ekran.size() - 300);
}

// Started in the background, a run stops where it first meets the
// terminal, as any program does there: at the read of the reply, or with
// tostop at its first write (on the main thread, before any recursion).
// Brought back with fg, the call the stop interrupted goes on, never
// reported as interrupted: the run finishes whole, exit 0.
TEST(JobControl, StartedInTheBackgroundItFinishesWholeOnceBroughtBack)
{
	struct {
		const char *nazwa, *przed, *po;
		bool klawisz;
	} const wiersze[] = {
		{"the read of the reply", "", " &", true},
		{"its first write, tostop", "stty tostop; ", " <<<3 &", false},
	};
	for (const auto &w : wiersze) {
		SCOPED_TRACE(w.nazwa);
		terminal t(bash);
		t.pisz(w.przed + polecenie + w.po + "\n");
		// bash names the job's pid: "[1] 1234".
		ASSERT_TRUE(t.czekaj_na("[1] ")) << t.ekran;
		const auto numer = t.ekran.find("[1] ") + 4;
		ASSERT_TRUE(t.czekaj_na("\r\n", 10000, numer)) << t.ekran;
		const pid_t p = std::stoi(t.ekran.substr(numer));
		ASSERT_TRUE(czekaj_na_stan(p, true, 10000)) << "not stopped: " << t.ekran;
		const auto od = t.ekran.size();
		t.pisz("fg\n");
		ASSERT_TRUE(t.czekaj_na(program, 10000, od)) << t.ekran.substr(od);
		if (w.klawisz) {
			t.pisz("3\n");
			ASSERT_TRUE(w_pauzie(t)) << t.ekran.substr(od);
			ASSERT_NO_FATAL_FAILURE(nacisnij(t));
		} else {
			// It ends by itself: a line typed before its last line end
			// is echoed into its output by the terminal.
			EXPECT_TRUE(t.czekaj_na("3_2 2_1 1_0 " + prompt + "\r\n", 10000, od))
				<< t.ekran.substr(od);
		}
		t.pisz("echo status=$((40+$?))\n");
		ASSERT_TRUE(t.czekaj_na("status=4", 10000, od)) << t.ekran.substr(od);
		const std::string po = t.ekran.substr(od);
		EXPECT_NE(po.find("status=40"), std::string::npos) << po;
		EXPECT_NE(t.ekran.find(przed_odpowiedzia + "\r\n"), std::string::npos) << t.ekran;
		EXPECT_NE(po.find("3_2 2_1 1_0 " + prompt + "\r\n"), std::string::npos) << po;
		EXPECT_EQ(t.ekran.find("rekurencja:"), std::string::npos) << t.ekran;
		wyjdz(t);
	}
}

// A continue that comes while the run is still on its way to a stop (its
// terminal being given back, held open here) cancels the stop, as the
// kernel drops a stop it still holds: the run goes on, raw again.
TEST(JobControl, AContinueWhileTheStopGivesTheTerminalBackCancelsTheStop)
{
	const zwloka z;
	terminal t({program},
		   {"LD_PRELOAD=" + z.sciezka, "ASAN_OPTIONS=verify_asan_link_order=0",
		    "ZWLOKA_MS=500"},
		   false, sesja::zadanie);
	const termios przed = t.ustawienia();
	do_pauzy(t, "1\n");
	const pid_t p = t.dziecko();
	ASSERT_GT(p, 0);
	kill(p, SIGTSTP);
	ASSERT_TRUE(t.czekaj_na("[zwloka]")) << t.ekran;
	kill(p, SIGCONT);
	przez(800);
	EXPECT_NE(stan(p), 'T') << "stopped after the continue";
	kill(p, SIGCONT);
	EXPECT_TRUE(t.surowy(5000)) << "not raw again";
	t.pisz("k");
	EXPECT_EQ(t.koniec(), 0) << t.ekran;
	jak_przedtem(t.ustawienia(), przed);
}

// A measure, not a test, run by hand beside busy loops (the design
// document gives its figures): how many stop-continue pairs sent back to
// back (0 to 1.5 ms apart) leave the run stopped, at the reply and at the
// pause: testy --gtest_also_run_disabled_tests --gtest_filter='DISABLED_Pary.*'
TEST(DISABLED_Pary, StopAndContinueBackToBack)
{
	const int n = 1000;
	for (const bool w_pauzie_ : {false, true}) {
		// A job of a session's leader: a stop in an orphaned process
		// group would be dropped by the kernel.
		terminal t({program}, {}, false, sesja::zadanie);
		ASSERT_TRUE(t.czekaj_na(przed_odpowiedzia + "\r\n")) << t.ekran;
		if (w_pauzie_) {
			t.pisz("1\n");
			ASSERT_TRUE(w_pauzie(t)) << t.ekran;
		}
		const pid_t p = t.dziecko();
		ASSERT_GT(p, 0);
		int zatrzymane = 0;
		for (int i = 0; i < n; i++) {
			// 0 to 1.5 ms apart: the continue lands anywhere in the
			// stop's handling.
			kill(p, SIGTSTP);
			odczekaj_us(i % 16 * 100);
			kill(p, SIGCONT);
			przez(30);
			if (czekaj_na_stan(p, false, 300))
				continue;
			zatrzymane++;
			kill(p, SIGCONT);
			ASSERT_TRUE(czekaj_na_stan(p, false)) << "not freed by a second continue";
		}
		std::cout << (w_pauzie_ ? "at the pause: " : "at the reply: ") << zatrzymane
			  << " of " << n << " pairs left the run stopped\n";
		if (!w_pauzie_) {
			t.pisz("1\n");
			ASSERT_TRUE(w_pauzie(t)) << t.ekran;
		}
		t.pisz("k");
		EXPECT_EQ(t.koniec(), 0) << t.ekran;
	}
}

} // namespace
