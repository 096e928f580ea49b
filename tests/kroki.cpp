#include "kroki.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>
#include <unistd.h>

#include "pauza.h"

void do_pauzy(terminal &t, const std::string &odpowiedz, termios *przed)
{
	ASSERT_TRUE(t.czekaj_na("x_x-1 x-1_x-2 ...\r\n")) << t.ekran;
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

std::string wstrzymany(const terminal &t)
{
	if (t.luka_ms < przerwa_ms * 9 / 10 && t.calosc_ms < najdluzej_ms * 9 / 10)
		return "";
	return "the key's pieces " + std::to_string(t.luka_ms) + " ms apart, " +
	       std::to_string(t.calosc_ms) + " ms in all";
}

zwloka::zwloka()
{
	const std::string lacze = folder.sciezka + "/libzwloka.so";
	pion(symlink(z_otoczenia("REKURENCJA_ZWLOKA", ZWLOKA).c_str(), lacze.c_str()) == 0,
	     "symlink");
	// The link's own path, not its target's: that may hold a blank.
	sciezka = "./" + std::filesystem::path(lacze)
				 .lexically_relative(std::filesystem::current_path())
				 .string();
	if (sciezka.find(' ') != std::string::npos)
		throw std::runtime_error("LD_PRELOAD cannot name " + sciezka);
}

char stan(pid_t p)
{
	std::ifstream f("/proc/" + std::to_string(p) + "/stat");
	std::string s;
	std::getline(f, s);
	const auto i = s.rfind(')');
	return i == std::string::npos || i + 2 >= s.size() ? '?' : s[i + 2];
}

bool czekaj_na_stan(pid_t p, bool zatrzymany, int ms)
{
	// Looked at often: the races catch a stop as it happens.
	return doczekaj([&] { return (stan(p) == 'T') == zatrzymany; }, ms, 100);
}

przypiete::przypiete(pid_t program)
{
	sched_getaffinity(0, sizeof stare, &stare);
	if (CPU_COUNT(&stare) < 2)
		return;
	int cpu[2], n = 0;
	for (int i = 0; i < CPU_SETSIZE && n < 2; i++)
		if (CPU_ISSET(i, &stare))
			cpu[n++] = i;
	cpu_set_t s;
	CPU_ZERO(&s);
	CPU_SET(cpu[0], &s);
	sched_setaffinity(0, sizeof s, &s);
	CPU_ZERO(&s);
	CPU_SET(cpu[1], &s);
	sched_setaffinity(program, sizeof s, &s);
}

przypiete::~przypiete()
{
	sched_setaffinity(0, sizeof stare, &stare);
}

std::string nazwa_chwili(chwila c, bool flaga, const char *dopisek)
{
	const char *n[] = {"AtTheReply", "InTheOutput", "AtThePause"};
	return std::string(n[static_cast<int>(c)]) + (flaga ? dopisek : "");
}
