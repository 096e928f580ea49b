/*
 * Brings the program to its pause on a pseudo-terminal and compares the terminal's settings.
 * do_pauzy can save them before it answers, for jak_przedtem to hold against those found later.
 * wstrzymany judges a key by the timings kept in the terminal object.
 */
#include "kroki.h"

#include <gtest/gtest.h>

#include "pauza.h"

void do_pauzy(terminal &t, const std::string &odpowiedz, termios *przed)
{
	ASSERT_TRUE(t.czekaj_na(przed_odpowiedzia + "\r\n")) << t.ekran;
	// Read before the answer goes out, so the pause cannot have changed the settings yet.
	if (przed)
		*przed = t.ustawienia();
	t.pisz(odpowiedz);
	ASSERT_TRUE(w_pauzie(t)) << "no pause, or not raw: " << t.ekran;
	EXPECT_FALSE(t.ustawienia().c_lflag & ECHO) << "echoes the key";
	EXPECT_EQ(t.koniec(300), -1) << "did not wait";
}

bool w_pauzie(terminal &t, int ms)
{
	return t.surowy(ms) && t.czekaj_na(prompt, 2000);
}

bool po_parach(terminal &t, int ms, std::size_t od)
{
	return t.czekaj_na("1_0 ", ms, od) && t.czekaj_na("1_0 " + prompt, 2000, od);
}

void jak_przedtem(const termios &a, const termios &b)
{
	EXPECT_EQ(a.c_lflag, b.c_lflag);
	EXPECT_EQ(a.c_iflag, b.c_iflag);
	EXPECT_EQ(a.c_oflag, b.c_oflag);
	EXPECT_EQ(a.c_cc[VMIN], b.c_cc[VMIN]);
	EXPECT_EQ(a.c_cc[VTIME], b.c_cc[VTIME]);
}

bool gotowany(const termios &t)
{
	return (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
}

std::string wstrzymany(const terminal &t)
{
	// Nine tenths of either limit already counts as late, so a key near the edge is tried again.
	if (t.luka_ms < przerwa_ms * 9 / 10 && t.calosc_ms < najdluzej_ms * 9 / 10)
		return "";
	return "the key's pieces " + std::to_string(t.luka_ms) + " ms apart, " +
	       std::to_string(t.calosc_ms) + " ms in all";
}

std::string nazwa_chwili(chwila c, bool flaga, const char *dopisek)
{
	const char *n[] = {"AtTheReply", "InTheDescent", "AtThePause"};
	return std::string(n[static_cast<int>(c)]) + (flaga ? dopisek : "");
}
