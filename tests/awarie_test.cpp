// A crash on either of the program's threads: the terminal given back,
// and the run ended by the crash's own signal.
#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <string>
#include <tuple>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "kroki.h"
#include "otoczenie.h"
#include "proces.h"
#include "terminal.h"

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
// given back. Also where the parent left the signal ignored, or blocked,
// which neither the kernel nor abort() heed for a fault; the same signal
// sent from outside is then ignored, or left waiting, as the parent asked.
enum class rodzic { domyslny, ignoruje, blokuje };
class Awaria : public testing::TestWithParam<std::tuple<bool, int, rodzic>> {};

TEST_P(Awaria, AFaultOnEitherThreadEndsTheRunWithTheTerminalGivenBack)
{
	POTRZEBNE(GDB);
	const auto [sygnalowy, sig, r] = GetParam();
	// No core left behind by the test.
	const std::string pulapka =
		r == rodzic::ignoruje ? "trap '' " + std::to_string(sig) + "; " : "";
	std::vector<std::string> uruchomienie = {"/bin/sh", "-c",
						 pulapka + "ulimit -c 0; exec \"$0\"", program};
	if (r == rodzic::blokuje)
		uruchomienie.insert(uruchomienie.begin(), {z_otoczenia("REKURENCJA_ODMOWY", ODMOWY),
							   "blokuj", std::to_string(sig)});
	terminal t(uruchomienie, {bez_sanitizera});
	termios przed{};
	do_pauzy(t, "1\n", &przed);
	if (r != rodzic::domyslny) {
		kill(t.pid, sig);
		EXPECT_EQ(t.koniec(300), -1) << "the signal from outside was not ignored";
		EXPECT_TRUE(t.surowy(0)) << "the terminal given back early";
	}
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

std::string nazwa_awarii(const testing::TestParamInfo<std::tuple<bool, int, rodzic>> &i)
{
	const rodzic r = std::get<2>(i.param);
	return std::string(std::get<0>(i.param) ? "SignalThread" : "MainThread") +
	       (std::get<1>(i.param) == SIGABRT ? "Abort" : "") +
	       (r == rodzic::ignoruje  ? "Ignored"
		: r == rodzic::blokuje ? "Blocked"
				       : "");
}

// A fault on the watching thread in the moment the pause has taken the
// terminal raw but not yet marked it so (a debugger holds the main thread
// there): the terminal is still given back.
TEST(Crashes, AFaultJustAsThePauseTakesTheTerminalRawGivesItBack)
{
	POTRZEBNE(GDB);
	terminal t({"/bin/sh", "-c", "ulimit -c 0; exec \"$0\"", program}, {bez_sanitizera});
	const termios przed = t.ustawienia();
	ASSERT_TRUE(t.czekaj_na(przed_odpowiedzia + "\r\n")) << t.ekran;
	const auto inne = watki(t.pid);
	ASSERT_EQ(inne.size(), 1u) << "threads besides the first";
	terminal g(
		{GDB, "-nx", "-batch", "-p", std::to_string(t.pid), "-ex", "break tcsetattr", "-ex",
		 "continue", "-ex", "finish", "-ex",
		 "python [w.switch() for w in gdb.selected_inferior().threads() if w.ptid[1] == " +
			 std::to_string(inne[0]) + "]",
		 "-ex", "set $pc = 0", "-ex", "detach"});
	// Typed once the breakpoint is set: the program reads it once going on.
	ASSERT_TRUE(g.czekaj_na("Breakpoint 1 at", 30000)) << g.ekran;
	t.pisz("1\n");
	EXPECT_NE(g.koniec(30000), -1) << g.ekran;
	if (g.ekran.find("ptrace: Operation not permitted") != std::string::npos && !pod_ci())
		GTEST_SKIP() << "the debugger may not attach here: " << g.ekran;
	// Back in the function that changes the mode, before it goes on.
	ASSERT_NE(g.ekran.find("wez_tryb"), std::string::npos) << g.ekran;
	const int status = t.koniec(5000);
	EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status << g.ekran;
	jak_przedtem(t.ustawienia(), przed);
}

INSTANTIATE_TEST_SUITE_P(Crashes, Awaria,
			 testing::Combine(testing::Bool(), testing::Values(SIGSEGV, SIGABRT),
					  testing::Values(rodzic::domyslny, rodzic::ignoruje,
							  rodzic::blokuje)),
			 nazwa_awarii);

} // namespace
