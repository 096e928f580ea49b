// The tests' entry. A run that skipped a test and failed none exits 77,
// which ctest lists as not run, and names each skip with its reason; a
// failure is never hidden behind a skip. Under CI nothing may skip.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "proces.h"
#include "przerwanie.h"

namespace {

class pominiete : public testing::EmptyTestEventListener {
      public:
	std::vector<std::string> testy;

      private:
	void OnTestEnd(const testing::TestInfo &t) override
	{
		const testing::TestResult &r = *t.result();
		if (!r.Skipped())
			return;
		std::string powod;
		for (int i = 0; i < r.total_part_count(); i++)
			if (r.GetTestPartResult(i).skipped())
				powod = r.GetTestPartResult(i).message();
		testy.push_back(std::string(t.test_suite_name()) + "." + t.name() + ": " + powod);
	}
};

// A home of the tests' own, beside the test program in the build tree, as
// Git's t/ gives each script its trash folder: the shells, Wine and
// debuggers the tests start write nothing into the user's home, and the
// interactive shells keep no history at all. Their temporary files go
// beside it (TMPDIR), so that an entry killed at its limit leaves what it
// made in the build tree.
void dom_testow(const char *argv0)
{
	char sciezka[4096];
	const ssize_t n = readlink("/proc/self/exe", sciezka, sizeof sciezka - 1);
	std::string tu = n > 0 ? std::string(sciezka, static_cast<std::size_t>(n)) : argv0;
	tu = tu.substr(0, tu.rfind('/') + 1);
	const std::string dom = tu + "dom", tmp = tu + "tmp";
	mkdir(dom.c_str(), 0700);
	mkdir(tmp.c_str(), 0700);
	setenv("HOME", dom.c_str(), 1);
	setenv("TMPDIR", tmp.c_str(), 1);
	setenv("HISTFILE", "", 1);
	unsetenv("XDG_CONFIG_HOME");
	unsetenv("XDG_DATA_HOME");
	unsetenv("XDG_CACHE_HOME");
}

} // namespace

int main(int argc, char **argv)
{
	czuwaj_nad_przerwaniem();
	dom_testow(argv[0]);
	testing::InitGoogleTest(&argc, argv);
	auto *p = new pominiete; // gtest owns it
	testing::UnitTest::GetInstance()->listeners().Append(p);
	const int wynik = RUN_ALL_TESTS();
	for (const std::string &t : p->testy)
		std::cout << "POMINIETO " << t << "\n";
	if (wynik != 0 || p->testy.empty())
		return wynik;
	if (pod_ci()) {
		std::cout << "under CI no test may be skipped\n";
		return 1;
	}
	return 77;
}
