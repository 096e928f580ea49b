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
#include "kroki.h"
#include "otoczenie.h"
#include "przerwanie.h"
#include "stan.h"
#include "terminal.h"

namespace {

std::vector<pid_t> pidy(const std::string &plik)
{
	std::vector<pid_t> p;
	std::ifstream f(plik);
	for (pid_t i; f >> i;)
		p.push_back(i);
	return p;
}

// An entry that waits, with children, in the process group its limit makes.
TEST(Check, AStoppedCheckLeavesNothingRunning)
{
	const struct {
		const char *nazwa;
		bool ctrl_c, przez_potok;
	} wiersze[] = {
		{"Ctrl-C at the terminal", true, false},
		{"SIGTERM to make", false, false},
		// The reader ends with the same Ctrl-C: the check's own words
		// then go nowhere, and must not end it.
		{"Ctrl-C with the output piped to a reader", true, true},
	};
	for (const auto &w : wiersze) {
		SCOPED_TRACE(w.nazwa);
		// Run in its tree's folder. One child ignores every stop, as a
		// debugger held in a trace stop does: only the check's own kill,
		// 10 s after the stop, ends it.
		const atrapa a(
			"add_test(t/czeka LIMIT 100 /bin/sh -c "
			"\"sleep 1000 & echo $$ $! >>pidy; "
			"(trap '' INT TERM HUP; exec sleep 1000) & echo $! >>pidy; wait\")\n");
		const std::string plik = a.folder.sciezka + "/build/t/pidy";
		terminal t(a.make(w.przez_potok), {"REKURENCJA_ZWOLNIENIE=100"});
		ASSERT_TRUE(doczekaj([&] { return pidy(plik).size() == 3; }, 30000)) << t.ekran;
		if (w.ctrl_c)
			t.pisz("\x03");
		else
			kill(t.dziecko(), SIGTERM);
		EXPECT_TRUE(t.czekaj_na("koniec", 20000)) << t.ekran;
		// make, stopped, does not wait for the check's end: the check's
		// last seconds go on behind the shell's prompt.
		for (const pid_t p : pidy(plik))
			EXPECT_TRUE(doczekaj([p] { return !zyje(p); }, 20000)) << p << "\n"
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
