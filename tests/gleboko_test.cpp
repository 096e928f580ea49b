// Deep counts: beyond an ordinary stack, the bound itself, and what a level
// takes against its frame in the machine code.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "budowa.h"
#include "lancuch.h"
#include "pomiar.h"
#include "proces.h"

namespace {

TEST(Deep, CountsBeyondAnOrdinaryStackPrintWhole)
{
	// The plain program, its recursion kept, dies half way on 8 MiB.
	const long stos = 8 << 20;
	przebieg o("1000000\n");
	o.stos = stos;
	wynik w = uruchom({z_otoczenia("REKURENCJA_ZWYKLY", ZWYKLY)}, o);
	EXPECT_TRUE(WIFSIGNALED(w.status)) << "plain program survived";
	EXPECT_LT(w.out.size(), oczekiwane(pary(1000000)).size());
	gleboko({program}, 1000000, stos);
}

TEST(Deep, TheBoundItselfIsCarriedOut)
{
	// At about 180 bytes a level the sanitized build would need some 20 GB.
	if (budowa == "Asan")
		GTEST_SKIP() << "the release and debug builds run the full depth";
	gleboko({program}, najwiecej);
}

TEST(Deep, ALevelTakesWhatItsFrameImpliesAndTheBuildReckonsIt)
{
	ASSERT_GT(budowy.poziom, 0);
	// Counts large enough that a 2 MiB page is lost in the difference.
	const int n = static_cast<int>(std::min(50e6, 160e6 / budowy.poziom));
	pomiar_poziomu(budowy, ramka_w_kodzie(OBJDUMP, program), budowa == "Asan", n,
		       [](int x) { return gleboko({program}, x); });
}

} // namespace
