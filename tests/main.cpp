// The tests' entry. A run that skipped a test and failed none exits 77,
// which ctest lists as not run, and names each skip with its reason; a
// failure is never hidden behind a skip. Under CI nothing may skip.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "proces.h"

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

} // namespace

int main(int argc, char **argv)
{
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
