// The end of `make check`: every entry counted and named however it ended.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "atrapa.h"
#include "kroki.h"
#include "otoczenie.h"
#include "powloka.h"
#include "proces.h"
#include "terminal.h"

namespace {

// Five entries in a ctest run of their own: one passes, one fails, one is
// killed by SIGSEGV and one by SIGABRT, as a crashing test program is, and
// one runs three tests and skips one of them, as the test program says.
TEST(Check, EveryEntryIsCountedAndEveryFailureNamedWithHowItEnded)
{
	const tymczasowy folder("sprawdz");
	std::ofstream(folder.sciezka + "/pomija.sh")
		<< "printf '[==========] 3 tests from 1 test suite ran. (1 ms total)\\n'\n"
		   "printf '[  PASSED  ] 2 tests.\\n[  SKIPPED ] 1 test, listed below:\\n'\n"
		   "exit 77\n";
	std::ofstream(folder.sciezka + "/CTestTestfile.cmake")
		<< "add_test(przechodzi /bin/true)\n"
		   "add_test(nie_przechodzi /bin/false)\n"
		   "add_test(segv /bin/sh -c \"ulimit -c 0; kill -SEGV $$\")\n"
		   "add_test(abrt /bin/sh -c \"ulimit -c 0; kill -ABRT $$\")\n"
		   "add_test(pomija /bin/sh pomija.sh)\n"
		   "set_tests_properties(pomija PROPERTIES SKIP_RETURN_CODE 77 WORKING_DIRECTORY \""
		<< folder.sciezka << "\")\n";
	std::string ctest = CMAKE;
	ctest.replace(ctest.rfind("cmake"), 5, "ctest");
	const wynik c = uruchom({ctest, "--test-dir", folder.sciezka});
	ASSERT_NE(c.status, 0) << c.out;
	std::ofstream(folder.sciezka + "/ekran") << c.out;
	const wynik w = uruchom({skrypty + "podsumowanie.sh", folder.sciezka + "/ekran",
				 folder.sciezka + "/Testing/Temporary/LastTest.log"});
	EXPECT_NE(w.status, 0) << w.out;
	const std::string nieudane = w.out.substr(w.out.find("== nieudane\n"));
	EXPECT_EQ(nieudane, "== nieudane\n"
			    "abrt (Subprocess aborted Exception)\n"
			    "nie_przechodzi (Failed)\n"
			    "segv (Exception: SegFault)\n"
			    "1 passed, 3 failed, 1 skipped\n")
		<< c.out;
	EXPECT_NE(w.out.find(" (Skipped: 3 run, 2 passed, 1 skipped)\n"), std::string::npos)
		<< w.out;
	for (const char *wpis : {"abrt", "nie_przechodzi", "pomija", "przechodzi", "segv"})
		EXPECT_NE(w.out.find(std::string("\n") + wpis + " "), std::string::npos) << wpis;
}

// A failed build or packaging step is named and counted beside the
// entries' failures; ctest's own failure only where no entry says why.
TEST(Check, EveryFailedStepIsNamedBesideTheEntries)
{
	const tymczasowy folder("kroki");
	struct {
		const char *wpis, *krok, *nieudane;
	} const wiersze[] = {
		{"Passed", "testy", "testy\n1 passed, 1 failed"},
		{"Passed", "budowa win32", "budowa win32\n1 passed, 1 failed"},
		{"***Failed", "testy", "release/dialog (Failed)\n0 passed, 1 failed"},
		{"***Failed", "budowa win32",
		 "release/dialog (Failed)\nbudowa win32\n0 passed, 2 failed"},
		{"***Failed", "pakiety", "release/dialog (Failed)\npakiety\n0 passed, 2 failed"},
	};
	for (const auto &w : wiersze) {
		SCOPED_TRACE(std::string(w.wpis) + " " + w.krok);
		std::ofstream(folder.sciezka + "/ekran")
			<< "1/1 Test #1: release/dialog ...................   " << w.wpis
			<< "    0.35 sec\n";
		const wynik r = uruchom({skrypty + "podsumowanie.sh", folder.sciezka + "/ekran",
					 folder.sciezka + "/brak", w.krok});
		EXPECT_NE(r.status, 0) << r.out;
		EXPECT_NE(r.out.find(std::string("== nieudane\n") + w.nieudane + ", 0 skipped\n"),
			  std::string::npos)
			<< r.out;
	}
}

// The test program's own end: a skip is exit 77 (not run) only where
// nothing failed, and under CI a failure; a failure is never hidden behind
// a skip. The three tests below are run by it alone, on purpose.
TEST(DISABLED_Wzorzec, Przechodzi) {}
TEST(DISABLED_Wzorzec, Pomija)
{
	GTEST_SKIP() << "wzorzec";
}
TEST(DISABLED_Wzorzec, NiePrzechodzi)
{
	FAIL() << "wzorzec";
}

TEST(Check, TheTestProgramExitsFailedWhereATestFailedWhateverElseSkipped)
{
	struct {
		const char *filtr, *ci;
		int kod;
	} const wiersze[] = {
		{"Przechodzi", "false", 0},
		{"Pomija", "false", 77},
		{"Pomija", "true", 1},
		{"NiePrzechodzi", "false", 1},
		{"Pomija:DISABLED_Wzorzec.NiePrzechodzi", "false", 1},
		{"NiePrzechodzi:DISABLED_Wzorzec.Pomija", "true", 1},
	};
	for (const auto &w : wiersze) {
		SCOPED_TRACE(std::string(w.filtr) + " CI=" + w.ci);
		przebieg o;
		o.srodowisko = {std::string("CI=") + w.ci};
		const wynik r = uruchom({"/proc/self/exe", "--gtest_also_run_disabled_tests",
					 std::string("--gtest_filter=DISABLED_Wzorzec.") + w.filtr},
					o);
		EXPECT_EQ(kod(r), w.kod) << r.out;
	}
}

// The programs the tests start get every signal at its default and none
// held back, as from a shell, however the test program itself was started
// (nohup, or & in a script, leave some ignored).
TEST(Check, TheProgramsTheTestsStartGetEverySignalAtItsDefault)
{
	const int sygnaly[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};
	struct sigaction ignoruj = {}, dawne[std::size(sygnaly)];
	ignoruj.sa_handler = SIG_IGN;
	for (std::size_t i = 0; i < std::size(sygnaly); i++)
		sigaction(sygnaly[i], &ignoruj, &dawne[i]);
	sigset_t s, stare;
	sigemptyset(&s);
	sigaddset(&s, SIGUSR1);
	sigprocmask(SIG_BLOCK, &s, &stare);
	const wynik w = uruchom({"/bin/cat", "/proc/self/status"});
	sigprocmask(SIG_SETMASK, &stare, nullptr);
	for (std::size_t i = 0; i < std::size(sygnaly); i++)
		sigaction(sygnaly[i], &dawne[i], nullptr);
	// The ordinary signals, 1 to 31, a bit each from the lowest: the
	// real-time ones above are the C library's own (glibc takes 32 and 33).
	for (const char *pole : {"\nSigBlk:\t", "\nSigIgn:\t"}) {
		const auto i = w.out.find(pole);
		ASSERT_NE(i, std::string::npos) << w.out;
		const auto maska = std::stoull(w.out.substr(i + std::strlen(pole)), nullptr, 16);
		EXPECT_EQ(maska & 0x7fffffffULL, 0u) << pole + 1;
	}
}

// The tests' home keeps no shell history: an interactive shell run as the
// tests run it writes none there.
TEST(Check, AnInteractiveShellOfTheTestsLeavesNoHistoryInTheirHome)
{
	const std::string historia = std::string(std::getenv("HOME")) + "/.bash_history";
	std::remove(historia.c_str());
	terminal t(bash);
	t.pisz("echo jest=$((40+2))\n");
	ASSERT_TRUE(t.czekaj_na("jest=42")) << t.ekran;
	t.pisz("exit\n");
	ASSERT_EQ(t.koniec(), 0) << t.ekran;
	EXPECT_FALSE(jest(historia)) << historia;
}

} // namespace
