// A failed stdout of the Windows builds in a console under Wine.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "proces.h"
#include "terminal.h"
#include "wine.h"

namespace {

using WinePelne = WineTest<pod_wine>;

// Past a failed stdout nobody sees the prompt: no key is asked for, and the
// run ends right after the reply, with its reason and exit 1.
TEST_P(WinePelne, AFailedStdoutEndsTheRunAfterTheReplyWithoutAPause)
{
	const tymczasowy folder("pelne");
	const std::string bat = folder.sciezka + "/pelne.bat";
	std::ofstream(bat) << "@echo off\r\n"
			   << w_cudzyslowie(exe())
			   << " > Z:\\dev\\full\r\necho status=%errorlevel%.\r\n";
	terminal t({GetParam().loader, "cmd", "/c", w_oknach(bat)}, srodowisko_wine(GetParam()));
	ASSERT_TRUE(t.surowy(60000)) << "Wine made no console of the terminal";
	// The prompt cannot show: the reply is typed blind.
	t.pisz("3\r");
	ASSERT_TRUE(t.czekaj_na("status=", 30000)) << "waits for a key nobody was asked for";
	EXPECT_NE(t.ekran.find("status=1."), std::string::npos) << t.ekran;
	// (Wine's console draws a blank after a colon as a cursor move.)
	EXPECT_NE(t.ekran.find("blad zapisu na standardowe wyjscie"), std::string::npos) << t.ekran;
	EXPECT_NE(t.koniec(30000), -1);
}

INSTANTIATE_TEST_SUITE_P(Windows, WinePelne, testing::Values(wine32, wine64), nazwy_wine());

} // namespace
