// The pause of the Windows builds in a console under Wine: one key ends it,
// and what came with the key is left to no command after it.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <string>

#include <sys/wait.h>

#include "kroki.h"
#include "ponow.h"
#include "proces.h"
#include "terminal.h"
#include "wine.h"

namespace {

using WineKonsola = WineTest<std::tuple<pod_wine, klawisz>>;

TEST_P(WineKonsola, OneKeyEndsThePauseWhole)
{
	const auto &[b, k] = GetParam();
	terminal t({b.loader, exe()}, srodowisko_wine(b));
	do_odpowiedzi(t);
	ASSERT_NO_FATAL_FAILURE(do_pauzy_w_konsoli(t));
	EXPECT_NE(t.ekran.find("3_2 2_1 1_0 Aby kontynuowac"), std::string::npos) << t.ekran;
	EXPECT_EQ(t.koniec(500), -1) << "did not wait";
	t.pisz(k);
	const int status = t.koniec(30000);
	ASSERT_NE(status, -1) << "the key did not end the pause";
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
	EXPECT_EQ(t.reszta(), "") << "left for the next program";
}

INSTANTIATE_TEST_SUITE_P(
	Windows, WineKonsola,
	testing::Combine(testing::Values(wine32, wine64),
			 testing::Values(klawisz{"Letter", {"x"}}, klawisz{"ArrowUp", {"\x1b[A"}},
					 klawisz{"F5", {"\x1b[15~"}}, klawisz{"Escape", {"\x1b"}})),
	nazwy_wine());

using WineWiersz = WineTest<pod_wine>;

void po_klawiszu(terminal &t);

// In a batch file, as a command window runs one command after another:
// the program, then a command that reads a line. What that command reads is
// what is typed for it, whatever came at the pause (a key the machine
// held back is typed again: wstrzymany).
void w_wierszu(const pod_wine &b, const std::string &exe, const klawisz &k)
{
	const tymczasowy folder("bat");
	const std::string bat = folder.sciezka + "/po.bat";
	std::ofstream(bat) << "@echo off\r\n"
			   << w_cudzyslowie(exe) << "\r\nset /p V=nastepne:\r\n"
			   << "echo wynik=%V%.\r\n";
	ponawiaj([&](std::string &wstrzymanie) {
		terminal t({b.loader, "cmd", "/c", w_oknach(bat)}, srodowisko_wine(b));
		if (!(wstrzymanie = nie_uruchomiony(t)).empty())
			return;
		do_odpowiedzi(t);
		ASSERT_NO_FATAL_FAILURE(do_pauzy_w_konsoli(t));
		t.pisz(k);
		if ((wstrzymanie = wstrzymany(t)).empty()) {
			ASSERT_NO_FATAL_FAILURE(po_klawiszu(t));
		}
	});
}

// The next command reads what is typed for it, and nothing of the key.
void po_klawiszu(terminal &t)
{
	ASSERT_TRUE(t.czekaj_na("nastepne:", 30000)) << t.ekran;
	EXPECT_FALSE(t.czekaj_na("wynik=", 1000)) << t.ekran;
	t.pisz("zz\r");
	EXPECT_TRUE(t.czekaj_na("wynik=zz.", 30000)) << t.ekran;
	EXPECT_NE(t.koniec(30000), -1);
}

TEST_P(WineWiersz, APasteAtThePauseLeavesNothingForTheNextCommand)
{
	w_wierszu(GetParam(), exe(), {"Paste", {"abc"}});
}

TEST_P(WineWiersz, AHeldKeysRepeatsLeaveNothingForTheNextCommand)
{
	w_wierszu(GetParam(), exe(), {"HeldKey", po_bajcie("xxxxxxxxxxxx"), 40});
}

INSTANTIATE_TEST_SUITE_P(Windows, WineWiersz, testing::Values(wine32, wine64), nazwy_wine());

} // namespace
