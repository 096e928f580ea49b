// The check stopped: Ctrl-C at its terminal, make stopped, a test program
// stopped. Everything they started ends within seconds.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "atrapa.h"
#include "przerwanie.h"
#include "terminal.h"
#include "windows.h"

namespace {

std::vector<pid_t> pidy(const std::string &plik)
{
	std::vector<pid_t> p;
	std::ifstream f(plik);
	for (pid_t i; f >> i;)
		p.push_back(i);
	return p;
}

// An entry that waits, with a child, in the process group its limit makes.
TEST(Check, AStoppedCheckLeavesNothingRunning)
{
	for (const bool ctrl_c : {true, false}) {
		SCOPED_TRACE(ctrl_c ? "Ctrl-C at the terminal" : "SIGTERM to make");
		// Run in its tree's folder.
		const atrapa a("add_test(t/czeka LIMIT 100 /bin/sh -c "
			       "\"sleep 1000 & echo $$ $! >>pidy; wait\")\n");
		const std::string plik = a.folder.sciezka + "/build/t/pidy";
		terminal t(a.make(), {"REKURENCJA_ZWOLNIENIE=100"});
		ASSERT_TRUE(doczekaj([&] { return pidy(plik).size() == 2; }, 30000)) << t.ekran;
		if (ctrl_c)
			t.pisz("\x03");
		else
			kill(t.pid, SIGTERM);
		EXPECT_NE(t.koniec(20000), -1) << t.ekran;
		EXPECT_NE(t.ekran.find("przerwano"), std::string::npos) << t.ekran;
		// make, interrupted, does not wait for the check's end: the
		// check's last second goes on behind the shell's prompt.
		for (const pid_t p : pidy(plik))
			EXPECT_TRUE(doczekaj([p] { return !zyje(p); }, 5000)) << p << "\n"
									      << t.ekran;
	}
}

// Run by the test below alone: the stop's step leaves a trace, and a
// program on a terminal of its own, in a session of its own, waits.
TEST(DISABLED_Przerwany, Czeka)
{
	const std::string slad = z_otoczenia("REKURENCJA_SLAD");
	przy_przerwaniu([slad] { std::ofstream(slad + "/krok") << "krok\n"; });
	terminal t({"/bin/sleep", "1000"});
	std::ofstream(slad + "/pid") << t.pid << "\n";
	pause();
}

TEST(Check, AStoppedTestProgramRunsItsStepsAndLeavesNothingRunning)
{
	for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
		SCOPED_TRACE(strsignal(sig));
		const tymczasowy slad("slad");
		terminal t({"/proc/self/exe", "--gtest_also_run_disabled_tests",
			    "--gtest_filter=DISABLED_Przerwany.Czeka"},
			   {"REKURENCJA_SLAD=" + slad.sciezka});
		ASSERT_TRUE(
			doczekaj([&] { return pidy(slad.sciezka + "/pid").size() == 1; }, 20000))
			<< t.ekran;
		kill(t.pid, sig);
		const int status = t.koniec(20000);
		EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
		EXPECT_EQ(tresc(slad.sciezka + "/krok"), "krok\n");
		const pid_t p = pidy(slad.sciezka + "/pid").at(0);
		EXPECT_TRUE(doczekaj([p] { return !zyje(p); }, 5000)) << p;
	}
}

} // namespace
