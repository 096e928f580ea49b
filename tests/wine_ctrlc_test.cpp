// Ctrl-C typed in a console under Wine, wherever in the run it comes.
#include <gtest/gtest.h>

#include <string>

#include <sys/wait.h>

#include "kroki.h"
#include "terminal.h"
#include "wine.h"

namespace {

using WineCtrlC = WineTest<std::tuple<pod_wine, chwila>>;

TEST_P(WineCtrlC, EndsTheRunNeverAsASuccess)
{
	const auto &[b, kiedy] = GetParam();
	terminal t({b.loader, exe()}, srodowisko_wine(b));
	do_odpowiedzi(t);
	if (kiedy == chwila::zejscie) {
		// A long output, still going when the key comes.
		t.pisz("1000000\r");
		ASSERT_TRUE(t.czekaj_na("999990_", 60000)) << t.ekran.substr(0, 300);
	} else if (kiedy == chwila::pauza) {
		ASSERT_NO_FATAL_FAILURE(do_pauzy_w_konsoli(t));
	}
	t.pisz("\x03");
	const int status = t.koniec(30000);
	ASSERT_NE(status, -1) << "Ctrl-C did not end the run";
	EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "ended as a success";
	if (kiedy == chwila::zejscie) {
		EXPECT_EQ(t.ekran.find(" 1_0 "), std::string::npos) << "not stopped";
	}
}

INSTANTIATE_TEST_SUITE_P(Windows, WineCtrlC,
			 testing::Combine(testing::Values(wine32, wine64),
					  testing::Values(chwila::odpowiedz, chwila::zejscie,
							  chwila::pauza)),
			 [](const auto &i) {
				 return std::string(std::get<0>(i.param).nazwa) + "_" +
					nazwa_chwili(std::get<1>(i.param), false, "");
			 });

using WineCtrlCEnter = WineTest<pod_wine>;

TEST_P(WineCtrlCEnter, CtrlCAndAKeyJustAfterItNeverHangTheRun)
{
	// Ctrl-C and Enter in one write as soon as the prompt shows: the two
	// ways out must not hang the process. Wine's console leaves the
	// terminal's ISIG on, so this Ctrl-C is SIGINT, which Wine makes a
	// control event on a thread of its own: on a loaded machine it may come
	// after the Enter is read, so which wins is Wine's race, not the
	// program's. Typed in order, as a console delivers them, Ctrl-C wins:
	// WineZdarzenia's CtrlCThenEnterAtOnce. Several runs, as a hang shows
	// in some only.
	for (int i = 0; i < 4; i++) {
		terminal t({GetParam().loader, exe()}, srodowisko_wine(GetParam()));
		do_odpowiedzi(t);
		ASSERT_NO_FATAL_FAILURE(do_pauzy_w_konsoli(t));
		t.pisz("\x03\r");
		ASSERT_NE(t.koniec(30000), -1) << "run " << i << ": the keys did not end it";
	}
}

INSTANTIATE_TEST_SUITE_P(Windows, WineCtrlCEnter, testing::Values(wine32, wine64), nazwy_wine());

} // namespace
