// The terminal given back on the ways out that the program does not
// choose: stops it cannot see, crashes on any of its threads, a terminal
// hung up, a system that refuses it threads; and a stop that a continue
// cancels.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <regex>
#include <string>
#include <tuple>

#include <sys/wait.h>
#include <unistd.h>

#include "kroki.h"
#include "lancuch.h"
#include "proces.h"
#include "terminal.h"
#include "windows.h"

namespace {

// The program's threads but the first: the one that acts on signals.
std::vector<pid_t> watki(pid_t p)
{
	std::vector<pid_t> w;
	DIR *d = opendir(("/proc/" + std::to_string(p) + "/task").c_str());
	while (d) {
		const dirent *e = readdir(d);
		if (!e)
			break;
		const pid_t t = std::atoi(e->d_name);
		if (t > 0 && t != p)
			w.push_back(t);
	}
	if (d)
		closedir(d);
	return w;
}

// A genuine fault at the raw pause, made by a debugger sending one thread
// to address 0, or into abort() (as a failed check of the program's or
// the library's does): the run ends at once by that signal, the terminal
// given back.
class Awaria : public testing::TestWithParam<std::tuple<bool, int>> {};

TEST_P(Awaria, AFaultOnEitherThreadEndsTheRunWithTheTerminalGivenBack)
{
	POTRZEBNE(GDB);
	const auto [sygnalowy, sig] = GetParam();
	// No core left behind by the test; the sanitizer's own handlers, which
	// report and exit, left out.
	terminal t({"/bin/sh", "-c", "ulimit -c 0; exec \"$0\"", program},
		   {"ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:"
		    "handle_abort=0"});
	termios przed{};
	do_pauzy(t, "1\n", &przed);
	const auto inne = watki(t.pid);
	ASSERT_EQ(inne.size(), 1u) << "threads at the pause besides the first";
	const pid_t cel = sygnalowy ? inne[0] : t.pid;
	// abort() entered as by a call: the stack aligned as a call leaves it,
	// and the system call the thread waits in not restarted (which would
	// step back from the new address).
	const std::vector<std::string> skok =
		sig == SIGABRT
			? std::vector<std::string>{"-ex", "set $orig_rax = -1",
						   "-ex", "set $sp = (long)$sp / 16 * 16 - 8",
						   "-ex", "set $pc = (long)&abort"}
			: std::vector<std::string>{"-ex", "set $pc = 0"};
	std::vector<std::string> argv = {
		GDB,
		"-nx",
		"-batch",
		"-p",
		std::to_string(t.pid),
		"-ex",
		"python [w.switch() for w in gdb.selected_inferior().threads() if w.ptid[1] == " +
			std::to_string(cel) + "]"};
	argv.insert(argv.end(), skok.begin(), skok.end());
	argv.insert(argv.end(), {"-ex", "detach"});
	const wynik g = uruchom(argv);
	if (g.err.find("ptrace: Operation not permitted") != std::string::npos && !pod_ci())
		GTEST_SKIP() << "the debugger may not attach here: " << g.err;
	const int status = t.koniec(5000);
	ASSERT_NE(status, -1) << "still running after the fault: " << g.out << g.err;
	EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status << g.out << g.err;
	jak_przedtem(t.ustawienia(), przed);
}

std::string nazwa_awarii(const testing::TestParamInfo<std::tuple<bool, int>> &i)
{
	return std::string(std::get<0>(i.param) ? "SignalThread" : "MainThread") +
	       (std::get<1>(i.param) == SIGABRT ? "Abort" : "");
}

INSTANTIATE_TEST_SUITE_P(Crashes, Awaria,
			 testing::Combine(testing::Bool(), testing::Values(SIGSEGV, SIGABRT)),
			 nazwa_awarii);

// No thread to be had, or no handler for a signal that ends the run: the
// pause takes its key as a line, in the mode it found, and a count that
// fits the main thread's stack runs there.
struct ograniczenie {
	const char *nazwa;
	std::vector<std::string> jak; // the instrument's words before the program
	int sig;                      // what ends the pause: 0 a key, or a signal
	const char *czego;            // what the program says was refused
	bool nieblokujacy = false;    // the terminal left non-blocking by another program
};

class Odmowy : public testing::TestWithParam<ograniczenie> {};

TEST_P(Odmowy, ThePauseLeavesTheModeAloneAndSmallCountsStillRun)
{
	std::vector<std::string> argv = {z_otoczenia("REKURENCJA_ODMOWY", ODMOWY)};
	argv.insert(argv.end(), GetParam().jak.begin(), GetParam().jak.end());
	argv.push_back(program);
	terminal t(argv, {}, GetParam().nieblokujacy);
	const termios przed = t.ustawienia();
	ASSERT_TRUE(t.czekaj_na("x_x-1 x-1_x-2 ...\r\n")) << t.ekran;
	t.pisz("5\n");
	ASSERT_TRUE(t.czekaj_na(prompt)) << t.ekran;
	EXPECT_NE(t.ekran.find("5_4 4_3 3_2 2_1 1_0 "), std::string::npos) << t.ekran;
	EXPECT_NE(t.ekran.find(std::string("rekurencja: system nie dal ") + GetParam().czego +
			       ": pauza czeka na Enter\r\n"),
		  std::string::npos)
		<< t.ekran;
	EXPECT_EQ(t.koniec(300), -1) << "did not wait";
	jak_przedtem(t.ustawienia(), przed);
	const int sig = GetParam().sig;
	if (sig == 0)
		t.pisz("k\n");
	else if (sig == SIGINT)
		t.pisz("\x03");
	else
		kill(t.pid, sig);
	const int status = t.koniec();
	if (sig == 0)
		EXPECT_EQ(status, 0) << t.ekran;
	else
		EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
	jak_przedtem(t.ustawienia(), przed);
	EXPECT_EQ(t.flagi(), t.zastane_flagi) << "file status flags changed";
}

void PrintTo(const ograniczenie &o, std::ostream *s)
{
	*s << o.nazwa;
}

INSTANTIATE_TEST_SUITE_P(
	Crashes, Odmowy,
	testing::Values(ograniczenie{"NoThreadKey", {"watki"}, 0, "watku"},
			ograniczenie{"NoThreadCtrlC", {"watki"}, SIGINT, "watku"},
			ograniczenie{"NoThreadSigterm", {"watki"}, SIGTERM, "watku"},
			ograniczenie{"NoThreadCtrlCNonBlocking", {"watki"}, SIGINT, "watku", true},
			ograniczenie{"NoThreadSighupNonBlocking", {"watki"}, SIGHUP, "watku", true},
			ograniczenie{
				"NoThreadSigtermNonBlocking", {"watki"}, SIGTERM, "watku", true},
			ograniczenie{"NoHandlerForSigintCtrlC",
				     {"sygnal", "2"},
				     SIGINT,
				     "obslugi sygnalu 2 (Interrupt)"},
			// Not even asked what its action is: taken as refused, never as
			// another's handler to leave alone.
			ograniczenie{"NoQueryOfSigintCtrlC",
				     {"zapytanie", "2"},
				     SIGINT,
				     "obslugi sygnalu 2 (Interrupt)"},
			ograniczenie{"NoQueryOfSigtermSigterm",
				     {"zapytanie", "15"},
				     SIGTERM,
				     "obslugi sygnalu 15 (Terminated)"}),
	[](const auto &i) { return std::string(i.param.nazwa); });

// No thread to be had: a count runs on the main thread's stack where it
// fits there, however small that stack; one that does not is refused with
// why, and with the largest count that fits, which then runs whole.
TEST(Crashes, WithNoThreadTheMainStackRunsWhatFitsAndARefusalSaysHowMuch)
{
	const std::string odmowy = z_otoczenia("REKURENCJA_ODMOWY", ODMOWY);
	for (const long kib : {2048L, 1024L}) {
		SCOPED_TRACE("ulimit -s " + std::to_string(kib));
		przebieg o("1000\n");
		o.stos = kib << 10;
		wynik w = uruchom({odmowy, "watki", program}, o);
		if (w.status == 77 << 8 && !pod_ci())
			GTEST_SKIP() << w.err;
		EXPECT_TRUE(w.out == oczekiwane(pary(1000))) << w.err;
		o.wejscie = "1000000\n";
		w = uruchom({odmowy, "watki", program}, o);
		const std::regex wzor(
			"rekurencja: system nie dal watku na 1000000 wywolan \\(.+\\), a "
			"stos programu \\(" +
			std::to_string(kib) +
			" KiB\\) miesci ([0-9]+)\n"
			"rekurencja: najwieksza liczba, ktora teraz przejdzie: \\1\n");
		std::smatch m;
		ASSERT_TRUE(std::regex_match(w.err, m, wzor)) << w.err;
		EXPECT_EQ(w.out, oczekiwane(""));
		const int najwiecej = std::stoi(m[1]);
		EXPECT_GT(najwiecej, 1000);
		o.wejscie = std::to_string(najwiecej) + "\n";
		w = uruchom({odmowy, "watki", program}, o);
		EXPECT_TRUE(w.out == oczekiwane(pary(najwiecej))) << w.err;
		EXPECT_EQ(w.status, 0) << w.err;
	}
}

// A continue that comes while the run is still on its way to a stop (its
// terminal being given back, held open here) cancels the stop, as the
// kernel drops a stop it still holds: the run goes on, raw again.
TEST(Crashes, AContinueWhileTheStopGivesTheTerminalBackCancelsTheStop)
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
	usleep(800000);
	EXPECT_NE(stan(p), 'T') << "stopped after the continue";
	kill(p, SIGCONT);
	EXPECT_TRUE(t.surowy(5000)) << "not raw again";
	t.pisz("k");
	EXPECT_EQ(t.koniec(), 0) << t.ekran;
	jak_przedtem(t.ustawienia(), przed);
}

// The terminal closed under the session's leader, at the reply, in the
// middle of the output, or stopped at the pause: the hang-up came first,
// and the run ends by it, not by the read or write error that follows
// from it. Where SIGHUP is ignored (as nohup-style launchers leave it), no
// such signal can come: the error ends the run at once, exit 1.
enum class przy { odpowiedzi, zejsciu, zatrzymaniu };

class Rozlaczenie : public testing::TestWithParam<std::tuple<przy, bool>> {};

TEST_P(Rozlaczenie, AHangUpEndsTheRunBySighupOrAtOnceWhereItIsIgnored)
{
	const auto [kiedy, bez_hup] = GetParam();
	std::vector<std::string> argv = {program};
	if (bez_hup)
		argv = {"/bin/sh", "-c", "trap '' HUP; exec \"$0\"", program};
	terminal t(argv);
	ASSERT_TRUE(t.czekaj_na("x_x-1 x-1_x-2 ...\r\n")) << t.ekran;
	if (kiedy == przy::zatrzymaniu) {
		t.pisz("1\n");
		ASSERT_TRUE(t.czekaj_na(prompt)) << t.ekran;
		ASSERT_TRUE(t.surowy());
		kill(t.pid, SIGSTOP);
		ASSERT_TRUE(czekaj_na_stan(t.pid, true));
	} else if (kiedy == przy::zejsciu) {
		t.pisz("10000000\n");
		ASSERT_TRUE(t.czekaj_na("9990000_", 30000)) << t.ekran.substr(0, 300);
	}
	const auto od = std::chrono::steady_clock::now();
	t.rozlacz();
	const int status = t.koniec();
	const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
				std::chrono::steady_clock::now() - od)
				.count();
	if (!bez_hup) {
		EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
		return;
	}
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
	// A wait for the signal took a second, one for each error.
	EXPECT_LT(ms, 500) << "waited for a SIGHUP that cannot come";
}

// A hang-up whose SIGHUP the session's leader passes on late: the run
// still ends by it, in the descent and at the pause, not by the error.
TEST(Crashes, AHangUpWhoseSighupComesLateStillEndsTheRunByIt)
{
	for (const bool w_pauzie : {false, true}) {
		SCOPED_TRACE(w_pauzie ? "at the pause" : "in the descent");
		terminal t({program}, {}, false, sesja::zadanie_pozny_hup);
		ASSERT_TRUE(t.czekaj_na("x_x-1 x-1_x-2 ...\r\n")) << t.ekran;
		t.pisz(w_pauzie ? "1\n" : "10000000\n");
		ASSERT_TRUE(t.czekaj_na(w_pauzie ? prompt : "9990000_", 30000))
			<< t.ekran.substr(0, 300);
		t.rozlacz();
		const int status = t.koniec();
		EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGHUP) << status;
	}
}

// With no thread, Ctrl-C at the reply ends the run at once, as at the pause.
TEST(Crashes, WithNoThreadCtrlCAtTheReplyEndsTheRunAtOnce)
{
	terminal t({z_otoczenia("REKURENCJA_ODMOWY", ODMOWY), "watki", program});
	const termios przed = t.ustawienia();
	ASSERT_TRUE(t.czekaj_na("x_x-1 x-1_x-2 ...\r\n")) << t.ekran;
	EXPECT_EQ(t.koniec(200), -1) << t.ekran;
	t.pisz("\x03");
	const int status = t.koniec(2000);
	EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
	jak_przedtem(t.ustawienia(), przed);
}

std::string nazwa(const testing::TestParamInfo<std::tuple<przy, bool>> &i)
{
	const char *n[] = {"AtTheReply", "InTheDescent", "Stopped"};
	return std::string(n[static_cast<int>(std::get<0>(i.param))]) +
	       (std::get<1>(i.param) ? "SighupIgnored" : "");
}

INSTANTIATE_TEST_SUITE_P(Crashes, Rozlaczenie,
			 testing::Combine(testing::Values(przy::odpowiedzi, przy::zejsciu,
							  przy::zatrzymaniu),
					  testing::Bool()),
			 nazwa);

} // namespace
