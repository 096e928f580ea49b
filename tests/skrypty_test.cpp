// The check's own scripts: its limit, its measure of the machine, its
// steps and its summary, each run as make check runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "atrapa.h"
#include "proces.h"

namespace {

przebieg ze(std::vector<std::string> zmienne)
{
	przebieg o;
	o.srodowisko = std::move(zmienne);
	return o;
}

// The whole check with a step that fails: the entries still run, and the
// check fails naming the step.
TEST(Check, AFailedStepFailsTheWholeCheckAndIsNamed)
{
	struct {
		const char *krok, *nazwa;
	} const wiersze[] = {{"package", "pakiety"}, {"t", "budowa t"}};
	for (const auto &w : wiersze) {
		SCOPED_TRACE(w.krok);
		const atrapa a("add_test(t/przechodzi /bin/true)\n", w.krok);
		const wynik r = uruchom(a.sprawdz(), ze({"REKURENCJA_ZWOLNIENIE=100"}));
		EXPECT_NE(r.status, 0) << r.out;
		EXPECT_NE(r.out.find(std::string("== nieudane\n") + w.nazwa +
				     "\n1 passed, 1 failed, 0 skipped\n"),
			  std::string::npos)
			<< r.out << r.err;
	}
}

// An entry's limit is stretched by the machine's slowdown, never shrunk,
// and the entry's tests are told it, to stretch their waits alike.
TEST(Check, AnEntrysLimitIsStretchedNeverShrunk)
{
	if (uruchom({"/bin/sh", "-c", "exit $(nice)"}).status != 0)
		GTEST_SKIP()
			<< "run at a low priority, where the limit measures the slowdown itself";
	struct {
		const char *zwolnienie;
		const char *limit, *przekazane;
	} const wiersze[] = {{"300", "3 s", "300"}, {"50", "1 s", "100"}, {"abc", "", ""}};
	for (const auto &w : wiersze) {
		SCOPED_TRACE(w.zwolnienie);
		const wynik r = uruchom({skrypty + "limit.sh", "1", "/bin/sh", "-c",
					 "echo zwolnienie=$REKURENCJA_ZWOLNIENIE; exec sleep 30"},
					ze({std::string("REKURENCJA_ZWOLNIENIE=") + w.zwolnienie}));
		EXPECT_EQ(kod(r), 124) << r.out;
		if (*w.limit) {
			EXPECT_NE(r.out.find(std::string("zwolnienie=") + w.przekazane + "\n"),
				  std::string::npos)
				<< r.out;
			EXPECT_NE(r.out.find(std::string("POZA LIMITEM: ") + w.limit + " (1 s"),
				  std::string::npos)
				<< r.out;
		} else {
			// Not a figure: measured anew, at least idle.
			EXPECT_EQ(r.out.find("zwolnienie=abc"), std::string::npos) << r.out;
		}
	}
}

// The slowdown measured with two busy loops on the same processor is well
// above idle.
TEST(Check, TheSlowdownBesideBusyLoopsIsAboveIdle)
{
	const std::string miara = "cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[,-].*//'); "
				  "p=; for i in $(seq \"$1\"); do taskset -c $cpu sh -c 'while :; "
				  "do :; done' & p=\"$p $!\"; done; "
				  "taskset -c $cpu \"$0\"; [ -z \"$p\" ] || kill $p";
	const auto zwolnienie = [&](int petle) {
		const wynik r = uruchom(
			{"/bin/sh", "-c", miara, skrypty + "zwolnienie.sh", std::to_string(petle)});
		EXPECT_EQ(r.status, 0) << r.err;
		return std::atoi(r.out.c_str());
	};
	const int bezczynna = zwolnienie(0), zajeta = zwolnienie(2);
	EXPECT_GE(bezczynna, 100);
	EXPECT_GE(zajeta, 180) << "idle " << bezczynna;
	EXPECT_GT(zajeta, bezczynna);
}

// The test program's temporary folders are in the build tree, beside it.
TEST(Check, TheTestsTemporaryFoldersAreInTheBuildTree)
{
	char sciezka[4096] = {};
	ASSERT_GT(readlink("/proc/self/exe", sciezka, sizeof sciezka - 1), 0);
	std::string tu = sciezka;
	tu = tu.substr(0, tu.rfind('/') + 1);
	EXPECT_EQ(z_otoczenia("TMPDIR"), tu + "tmp");
	const tymczasowy t("gdzie");
	EXPECT_EQ(t.sciezka.rfind(tu + "tmp/", 0), 0u) << t.sciezka;
}

} // namespace
