// A Linux build for another processor, run through its emulator as a user of
// that machine would run it: on pipes and in a pseudo-terminal. Its tree's
// tests name it: REKURENCJA_OBCY, REKURENCJA_OBCY_POZIOM (its probe) and
// REKURENCJA_EMULATOR.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "kroki.h"
#include "lancuch.h"
#include "otoczenie.h"
#include "pomiar.h"
#include "proces.h"
#include "terminal.h"

namespace {

class Obcy : public testing::Test {
      protected:
	void SetUp() override
	{
		if (program.empty())
			GTEST_SKIP() << "no cross-built program named (run from its tree's tests)";
		POTRZEBNE(pod(emulator, "")[0]);
		POTRZEBNE(program);
		najwiecej = najwiecej_dla(bity(program));
		p = zapytaj(pod(emulator, probe));
		ASSERT_GT(p.najwiecej, 0) << "the probe did not run";
	}
	std::vector<std::string> obcy() const
	{
		return pod(emulator, program);
	}
	const std::string program = z_otoczenia("REKURENCJA_OBCY");
	const std::string probe = z_otoczenia("REKURENCJA_OBCY_POZIOM");
	const std::string emulator = z_otoczenia("REKURENCJA_EMULATOR");
	int najwiecej = 0; // as the tests state it for the program's class
	poziomy p;
};

TEST_F(Obcy, RepliesGiveTheSameOutputAsTheNativeProgram)
{
	for (const auto &t : przypadki(najwiecej))
		sprawdz(t, uruchom(obcy(), {t.wejscie}));
}

TEST_F(Obcy, DeepCountsPrintWholeAndA32BitBuildItsWholeBound)
{
	gleboko(obcy(), 1000000);
	// 10^8 levels take minutes under the emulator: a 64-bit build's bound
	// is carried out natively only.
	if (bity(program) == 32)
		gleboko(obcy(), najwiecej);
}

TEST_F(Obcy, ALevelTakesWhatItsFrameImpliesAndTheBuildReckonsIt)
{
	// The emulator's own memory stays as it is; what grows with the count
	// is the program's stack.
	const int n = static_cast<int>(std::min(najwiecej / 2.0, 80e6 / p.poziom));
	pomiar_poziomu(p, ramka_w_kodzie(z_otoczenia("REKURENCJA_OBJDUMP"), program), false, n,
		       [this](int x) { return gleboko(obcy(), x); });
}

TEST_F(Obcy, OneKeyEndsThePauseAndTheTerminalComesBackAsFound)
{
	terminal t(obcy());
	const termios przed = t.ustawienia();
	ASSERT_TRUE(t.czekaj_na(przed_odpowiedzia + "\r\n", 30000)) << t.ekran;
	t.pisz("3\n");
	ASSERT_TRUE(po_parach(t, 30000)) << t.ekran;
	ASSERT_TRUE(t.surowy()) << "waits for Enter";
	EXPECT_EQ(t.koniec(300), -1) << "did not wait";
	t.pisz("\x1b[A");
	EXPECT_EQ(t.koniec(30000), 0);
	EXPECT_NE(t.ekran.find("3_2 2_1 1_0 " + prompt + "\r\n"), std::string::npos) << t.ekran;
	const termios po = t.ustawienia();
	EXPECT_EQ(po.c_lflag, przed.c_lflag);
	EXPECT_EQ(po.c_iflag, przed.c_iflag);
	EXPECT_EQ(t.reszta(), "");
}

} // namespace
