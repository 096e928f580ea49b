// A system that refuses the program a thread, a signal's handler or even
// the look at one: the pause in the terminal's own mode, what fits the main
// stack run there, and every refusal said.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "kroki.h"
#include "lancuch.h"
#include "proces.h"
#include "terminal.h"

namespace {

// No thread to be had, or no handler for a signal that ends the run: the
// pause takes its key as a line, in the mode it found, and a count that
// fits the main thread's stack runs there.
struct ograniczenie {
	const char *nazwa;
	std::vector<std::string> jak; // the instrument's words before the program
	int sig;                      // what ends the pause: 0 a key, or a signal
	const char *czego;            // what the program says was refused
	bool nieblokujacy = false;    // the terminal left non-blocking by another program
};

class Odmowy : public testing::TestWithParam<ograniczenie> {};

TEST_P(Odmowy, ThePauseLeavesTheModeAloneAndSmallCountsStillRun)
{
	std::vector<std::string> argv = {z_otoczenia("REKURENCJA_ODMOWY", ODMOWY)};
	argv.insert(argv.end(), GetParam().jak.begin(), GetParam().jak.end());
	argv.push_back(program);
	terminal t(argv, {}, GetParam().nieblokujacy);
	const termios przed = t.ustawienia();
	ASSERT_TRUE(t.czekaj_na(przed_odpowiedzia + "\r\n")) << t.ekran;
	t.pisz("5\n");
	ASSERT_TRUE(po_parach(t)) << t.ekran;
	EXPECT_NE(t.ekran.find("5_4 4_3 3_2 2_1 1_0 "), std::string::npos) << t.ekran;
	EXPECT_NE(t.ekran.find(std::string("rekurencja: system nie dal ") + GetParam().czego +
			       ": pauza czeka na Enter\r\n"),
		  std::string::npos)
		<< t.ekran;
	EXPECT_EQ(t.koniec(300), -1) << "did not wait";
	jak_przedtem(t.ustawienia(), przed);
	const int sig = GetParam().sig;
	if (sig == 0)
		t.pisz("k\n");
	else if (sig == SIGINT)
		t.pisz("\x03");
	else
		kill(t.pid, sig);
	const int status = t.koniec();
	if (sig == 0)
		EXPECT_EQ(status, 0) << t.ekran;
	else
		EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
	jak_przedtem(t.ustawienia(), przed);
	EXPECT_EQ(t.flagi(), t.zastane_flagi) << "file status flags changed";
}

void PrintTo(const ograniczenie &o, std::ostream *s)
{
	*s << o.nazwa;
}

INSTANTIATE_TEST_SUITE_P(
	NoThread, Odmowy,
	testing::Values(ograniczenie{"NoThreadKey", {"watki"}, 0, "watku"},
			ograniczenie{"NoThreadCtrlC", {"watki"}, SIGINT, "watku"},
			ograniczenie{"NoThreadSigterm", {"watki"}, SIGTERM, "watku"},
			ograniczenie{"NoThreadCtrlCNonBlocking", {"watki"}, SIGINT, "watku", true},
			ograniczenie{"NoThreadSighupNonBlocking", {"watki"}, SIGHUP, "watku", true},
			ograniczenie{
				"NoThreadSigtermNonBlocking", {"watki"}, SIGTERM, "watku", true},
			ograniczenie{"NoHandlerForSigintCtrlC",
				     {"sygnal", "2"},
				     SIGINT,
				     "obslugi sygnalu 2 (Interrupt)"},
			// Not even asked what its action is: taken as refused, never as
			// another's handler to leave alone.
			ograniczenie{"NoQueryOfSigintCtrlC",
				     {"zapytanie", "2"},
				     SIGINT,
				     "obslugi sygnalu 2 (Interrupt)"},
			ograniczenie{"NoQueryOfSigtermSigterm",
				     {"zapytanie", "15"},
				     SIGTERM,
				     "obslugi sygnalu 15 (Terminated)"}),
	[](const auto &i) { return std::string(i.param.nazwa); });

// No thread to be had: a count runs on the main thread's stack where it
// fits there, however small that stack; one that does not is refused with
// why, and with the largest count that fits, which then runs whole.
TEST(NoThread, WithNoThreadTheMainStackRunsWhatFitsAndARefusalSaysHowMuch)
{
	const std::string odmowy = z_otoczenia("REKURENCJA_ODMOWY", ODMOWY);
	// The environment and the arguments lie on the main stack too: a
	// large one (the kernel allows a quarter of the limit, 128 KiB a
	// string) must still leave room for the largest count named.
	std::vector<std::string> duze;
	for (const char *n : {"DUZE1=", "DUZE2=", "DUZE3="})
		duze.push_back(n + std::string(100 << 10, 'x'));
	const struct {
		long kib;
		std::vector<std::string> srodowisko;
	} wiersze[] = {{2048, {}}, {1024, {}}, {2048, duze}};
	for (const auto &[kib, srodowisko] : wiersze) {
		SCOPED_TRACE("ulimit -s " + std::to_string(kib) + ", environment +" +
			     std::to_string(srodowisko.size() * duze[0].size()) + " B");
		przebieg o("1000\n");
		o.stos = kib << 10;
		o.srodowisko = srodowisko;
		wynik w = uruchom({odmowy, "watki", program}, o);
		if (w.status == 77 << 8 && !pod_ci())
			GTEST_SKIP() << w.err;
		EXPECT_TRUE(w.out == oczekiwane(pary(1000))) << w.err;
		o.wejscie = "1000000\n";
		w = uruchom({odmowy, "watki", program}, o);
		const std::regex wzor(
			"rekurencja: system nie dal watku na 1000000 wywolan \\(.+\\), a "
			"stos programu \\(" +
			std::to_string(kib) +
			" KiB\\) miesci ([0-9]+)\n"
			"rekurencja: najwieksza liczba, ktora teraz przejdzie: \\1\n");
		std::smatch m;
		ASSERT_TRUE(std::regex_match(w.err, m, wzor)) << w.err;
		EXPECT_EQ(w.out, oczekiwane(""));
		const int najwiecej = std::stoi(m[1]);
		EXPECT_GT(najwiecej, 1000);
		o.wejscie = std::to_string(najwiecej) + "\n";
		w = uruchom({odmowy, "watki", program}, o);
		EXPECT_TRUE(w.out == oczekiwane(pary(najwiecej))) << w.err;
		EXPECT_EQ(w.status, 0) << w.err;
	}
}

// With no thread too, a fault's signal the parent left ignored, sent from
// outside at the pause, stays ignored: the run goes on to its key.
TEST(NoThread, AFaultsSignalTheParentIgnoredStaysIgnoredFromOutside)
{
	for (const int sig : {SIGSEGV, SIGABRT}) {
		SCOPED_TRACE(strsignal(sig));
		terminal t({z_otoczenia("REKURENCJA_ODMOWY", ODMOWY), "watki", "/bin/sh", "-c",
			    "trap '' " + std::to_string(sig) + "; ulimit -c 0; exec \"$0\"",
			    program},
			   {bez_sanitizera});
		const termios przed = t.ustawienia();
		ASSERT_TRUE(t.czekaj_na(przed_odpowiedzia + "\r\n")) << t.ekran;
		t.pisz("5\n");
		ASSERT_TRUE(po_parach(t)) << t.ekran;
		kill(t.pid, sig);
		EXPECT_EQ(t.koniec(300), -1) << "the signal from outside was not ignored";
		t.pisz("k\n");
		EXPECT_EQ(t.koniec(), 0) << t.ekran;
		jak_przedtem(t.ustawienia(), przed);
	}
}

// With no thread, Ctrl-C at the reply ends the run at once, as at the pause.
TEST(NoThread, WithNoThreadCtrlCAtTheReplyEndsTheRunAtOnce)
{
	terminal t({z_otoczenia("REKURENCJA_ODMOWY", ODMOWY), "watki", program});
	const termios przed = t.ustawienia();
	ASSERT_TRUE(t.czekaj_na(przed_odpowiedzia + "\r\n")) << t.ekran;
	EXPECT_EQ(t.koniec(200), -1) << t.ekran;
	t.pisz("\x03");
	const int status = t.koniec(2000);
	EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
	jak_przedtem(t.ustawienia(), przed);
}

} // namespace
