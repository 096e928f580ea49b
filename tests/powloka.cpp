#include "powloka.h"

#include <gtest/gtest.h>

#include "kroki.h"

termios w_powloce(terminal &t, const std::string &linia, const std::string &odpowiedz)
{
	t.pisz(linia + "\n");
	termios przed{};
	do_pauzy(t, odpowiedz, &przed);
	return przed;
}

void zatrzymaj(terminal &t)
{
	t.pisz("\x1a");
	ASSERT_TRUE(t.czekaj_na("Stopped")) << t.ekran;
}

void nacisnij(terminal &t)
{
	const auto przed_klawiszem = t.ekran.size();
	t.pisz("k");
	ASSERT_TRUE(t.czekaj_na("\r\n", 10000, przed_klawiszem)) << t.ekran;
}

void na_przod(terminal &t)
{
	const auto stop = t.ekran.rfind("Stopped");
	ASSERT_NE(stop, std::string::npos) << t.ekran;
	ASSERT_TRUE(t.czekaj_na("# ", 10000, stop)) << t.ekran.substr(stop);
	const auto od = t.ekran.size();
	t.pisz("fg\n");
	// (After SIGSTOP dash leaves the pause's mode in place: fg is not
	// echoed.)
	// (bash names it with the quotes it was typed with, dash with its own.)
	ASSERT_TRUE(t.czekaj_na(program, 10000, od)) << t.ekran.substr(od);
	EXPECT_TRUE(t.surowy(5000)) << "the pause waits for Enter";
}

void wyjdz(terminal &t)
{
	t.pisz("echo koniec=$((40+2))\n");
	EXPECT_TRUE(t.czekaj_na("koniec=42")) << t.ekran;
	t.pisz("exit\n");
	EXPECT_EQ(t.koniec(), 0);
}

void dokoncz(terminal &t, const termios &przed)
{
	ASSERT_NO_FATAL_FAILURE(na_przod(t));
	ASSERT_NO_FATAL_FAILURE(nacisnij(t));
	t.pisz("echo status=$((40+$?))\n");
	EXPECT_TRUE(t.czekaj_na("status=40")) << t.ekran;
	jak_przedtem(t.ustawienia(), przed);
	wyjdz(t);
}
