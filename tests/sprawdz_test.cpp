// The end of `make check`: every entry counted and named however it ended.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "proces.h"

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
		   "set_tests_properties(pomija PROPERTIES SKIP_RETURN_CODE 77 WORKING_DIRECTORY "
		<< folder.sciezka << ")\n";
	std::string ctest = CMAKE;
	ctest.replace(ctest.rfind("cmake"), 5, "ctest");
	const wynik c = uruchom({ctest, "--test-dir", folder.sciezka});
	ASSERT_NE(c.status, 0) << c.out;
	std::ofstream(folder.sciezka + "/wyjscie") << c.out;
	const wynik w = uruchom({std::string(ZRODLA) + "/tests/podsumowanie.sh",
				 folder.sciezka + "/wyjscie",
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

} // namespace
