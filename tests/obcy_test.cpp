// A Linux build for another processor, run through its emulator as a user of
// that machine would run it: on pipes and in a pseudo-terminal. Its tree's
// tests name it: REKURENCJA_OBCY, REKURENCJA_POZIOM (its probe) and
// REKURENCJA_EMULATOR.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <sys/wait.h>

#include "lancuch.h"
#include "pomiar.h"
#include "proces.h"
#include "terminal.h"
#include "windows.h"

namespace {

std::string z_otoczenia(const char *nazwa)
{
	const char *v = std::getenv(nazwa);
	return v ? v : "";
}

class Obcy : public testing::Test {
      protected:
	void SetUp() override
	{
		if (program.empty())
			GTEST_SKIP() << "no cross-built program named (run from its tree's tests)";
		potrzebne(emulator);
		potrzebne(program);
		if (IsSkipped())
			return;
		p = zapytaj({emulator, probe});
		ASSERT_GT(p.najwiecej, 0) << "the probe did not run";
	}
	const std::string program = z_otoczenia("REKURENCJA_OBCY");
	const std::string probe = z_otoczenia("REKURENCJA_POZIOM");
	const std::string emulator = z_otoczenia("REKURENCJA_EMULATOR");
	poziomy p;
};

TEST_F(Obcy, RepliesGiveTheSameOutputAsTheNativeProgram)
{
	for (const auto &t : przypadki(p.najwiecej)) {
		const wynik w = uruchom({emulator, program}, {t.wejscie});
		EXPECT_EQ(w.out, oczekiwane(pary(t.x))) << t.wejscie;
		EXPECT_NE(w.err.find(t.blad), std::string::npos) << t.wejscie << w.err;
		EXPECT_EQ(w.status, 0) << t.wejscie;
	}
}

TEST_F(Obcy, DeepCountsPrintWholeAndA32BitBuildItsWholeBound)
{
	gleboko({emulator, program}, 1000000);
	if (p.najwiecej <= 10000000)
		gleboko({emulator, program}, p.najwiecej);
}

TEST_F(Obcy, ALevelTakesNoMoreThanTheBuildReckonsOrReserves)
{
	// The emulator's own memory stays as it is; what grows with the count
	// is the program's stack.
	const int n = static_cast<int>(std::min(p.najwiecej / 2.0, 80e6 / p.poziom));
	pomiar_poziomu(p, n, [this](int x) { return gleboko({emulator, program}, x); });
}

TEST_F(Obcy, OneKeyEndsThePauseAndTheTerminalComesBackAsFound)
{
	terminal t({emulator, program});
	const termios przed = t.ustawienia();
	ASSERT_TRUE(t.czekaj_na("x_x-1 x-1_x-2 ...\r\n", 30000)) << t.ekran;
	t.pisz("3\n");
	ASSERT_TRUE(t.czekaj_na("klawisz . . . ", 30000)) << t.ekran;
	ASSERT_TRUE(t.surowy()) << "waits for Enter";
	EXPECT_EQ(t.koniec(300), -1) << "did not wait";
	t.pisz("\x1b[A");
	EXPECT_EQ(t.koniec(30000), 0);
	EXPECT_NE(t.ekran.find("3_2 2_1 1_0 Aby kontynuowac, nacisnij dowolny klawisz . . . \r\n"),
		  std::string::npos)
		<< t.ekran;
	const termios po = t.ustawienia();
	EXPECT_EQ(po.c_lflag, przed.c_lflag);
	EXPECT_EQ(po.c_iflag, przed.c_iflag);
	EXPECT_EQ(t.reszta(), "");
}

} // namespace
