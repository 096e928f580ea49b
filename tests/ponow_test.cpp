// The rule for trying a test again, on tries whose end is given: held back
// (w), on time and passing (o), on time and failing (f).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <gtest/gtest-spi.h>

#include "ponow.h"

namespace {

TEST(Check, OnlyATryTheMachineHeldBackIsMadeAgain)
{
	const std::string wszystkie_wstrzymane(proby_najwiecej + 2, 'w');
	struct {
		std::string proby;
		int ile;          // tries made
		const char *blad; // what the failure says; nullptr for none
	} const wiersze[] = {
		{"o", 1, nullptr},
		{"f", 1, "fault on time"},
		{"wwo", 3, nullptr},
		{"wf", 2, "fault on time"},
		{wszystkie_wstrzymane, proby_najwiecej, "held every one of"},
	};
	for (const auto &w : wiersze) {
		SCOPED_TRACE(w.proby);
		std::size_t n = 0;
		const proba p = [&](std::string &wstrzymanie) {
			const char c = w.proby[std::min(n++, w.proby.size() - 1)];
			if (c == 'w')
				wstrzymanie = "late";
			if (c == 'f')
				ADD_FAILURE() << "fault on time";
		};
		int ile = 0;
		if (w.blad)
			EXPECT_NONFATAL_FAILURE(ile = ponawiaj(p), w.blad);
		else
			ile = ponawiaj(p);
		EXPECT_EQ(ile, w.ile);
	}
}

} // namespace
