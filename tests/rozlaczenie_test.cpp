// A terminal hung up under the run: the run ends by the hang-up's SIGHUP,
// however late it comes, or at once where it is ignored.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <csignal>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kroki.h"
#include "lancuch.h"
#include "otoczenie.h"
#include "proces.h"
#include "stan.h"
#include "terminal.h"

namespace {

// The terminal closed under the session's leader, at the reply, in the
// middle of the output, or stopped at the pause: the hang-up came first,
// and the run ends by it, not by the read or write error that follows
// from it. Where SIGHUP is ignored (as nohup-style launchers leave it), no
// such signal can come: the error ends the run at once, exit 1.

class Rozlaczenie : public testing::TestWithParam<std::tuple<chwila, bool>> {};

TEST_P(Rozlaczenie, AHangUpEndsTheRunBySighupOrAtOnceWhereItIsIgnored)
{
	const auto [kiedy, bez_hup] = GetParam();
	std::vector<std::string> argv = {program};
	if (bez_hup)
		argv = {"/bin/sh", "-c", "trap '' HUP; exec \"$0\"", program};
	terminal t(argv);
	ASSERT_TRUE(t.czekaj_na(przed_odpowiedzia + "\r\n")) << t.ekran;
	if (kiedy == chwila::pauza) {
		t.pisz("1\n");
		ASSERT_TRUE(w_pauzie(t)) << t.ekran;
		kill(t.pid, SIGSTOP);
		ASSERT_TRUE(czekaj_na_stan(t.pid, true));
	} else if (kiedy == chwila::zejscie) {
		t.pisz("10000000\n");
		ASSERT_TRUE(t.czekaj_na("9990000_", 30000)) << t.ekran.substr(0, 300);
	}
	const auto od = std::chrono::steady_clock::now();
	t.rozlacz();
	const int status = t.koniec();
	const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
				std::chrono::steady_clock::now() - od)
				.count();
	if (!bez_hup) {
		EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
		return;
	}
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
	// A wait for the signal takes a second at least, one for each error:
	// whatever the load, the run ends well before that.
	EXPECT_LT(ms, 950) << "waited for a SIGHUP that cannot come";
}

// A hang-up whose SIGHUP the session's leader passes on late: the run
// still ends by it, in the descent and at the pause, not by the error.
TEST(HangUp, AHangUpWhoseSighupComesLateStillEndsTheRunByIt)
{
	for (const bool w_pauzie : {false, true}) {
		SCOPED_TRACE(w_pauzie ? "at the pause" : "in the descent");
		terminal t({program}, {}, false, sesja::zadanie_pozny_hup);
		ASSERT_TRUE(t.czekaj_na(przed_odpowiedzia + "\r\n")) << t.ekran;
		t.pisz(w_pauzie ? "1\n" : "10000000\n");
		ASSERT_TRUE(w_pauzie ? po_parach(t) : t.czekaj_na("9990000_", 30000))
			<< t.ekran.substr(0, 300);
		t.rozlacz();
		const int status = t.koniec();
		EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGHUP) << status;
	}
}

// A terminal taken away under the run (vhangup, as at a logout) where
// SIGHUP is ignored: its reads then end as at the end of input, but it is
// no reply and no key. The run ends at once, exit 1, with one message
// (on stderr, here a file: the terminal is gone) naming what failed. With
// stdout a file, the pause's key is what fails, also where the terminal
// went in the descent (the run held stopped meanwhile).
TEST(HangUp, ATerminalTakenAwayWithSighupIgnoredIsNoEndOfInput)
{
	if (geteuid() != 0 && !pod_ci())
		GTEST_SKIP() << "only root may take a terminal away (vhangup)";
	const tymczasowy folder("odwolany");
	const std::string bledy = folder.sciezka + "/stderr",
			  na_stdout = folder.sciezka + "/stdout";
	const std::string odczyt = "rekurencja: blad odczytu ze standardowego wejscia: "
				   "Input/output error\n";
	const struct {
		chwila kiedy;
		bool do_pliku; // stdout a file
		std::string blad;
	} wiersze[] = {
		{chwila::odpowiedz, false, odczyt},
		{chwila::zejscie, false,
		 "rekurencja: blad zapisu na standardowe wyjscie: Input/output error\n"},
		{chwila::pauza, false, odczyt},
		{chwila::zejscie, true, odczyt},
		{chwila::pauza, true, odczyt},
	};
	for (const auto &w : wiersze) {
		SCOPED_TRACE(nazwa_chwili(w.kiedy, w.do_pliku, "StdoutAFile"));
		std::remove(na_stdout.c_str());
		terminal t({"/bin/sh", "-c",
			    std::string("trap '' HUP; exec \"$0\" 2>\"$1\"") +
				    (w.do_pliku ? " >\"$2\"" : ""),
			    program, bledy, na_stdout});
		const auto &ekran = [&] { return w.do_pliku ? tresc(na_stdout) : t.ekran; };
		const auto &rozmiar = [&] {
			struct stat s = {};
			return stat(na_stdout.c_str(), &s) == 0 ? s.st_size : -1;
		};
		ASSERT_TRUE(t.czekaj_az([&] {
			return ekran().find(przed_odpowiedzia) != std::string::npos;
		})) << ekran();
		if (w.kiedy == chwila::pauza) {
			t.pisz("1\n");
			ASSERT_TRUE(w.do_pliku ? t.surowy() : w_pauzie(t)) << ekran();
		} else if (w.kiedy == chwila::zejscie && w.do_pliku) {
			// A file takes the pairs faster than a terminal: held a
			// megabyte in.
			t.pisz("10000000\n");
			ASSERT_TRUE(doczekaj([&] { return rozmiar() > 1 << 20; }, 30000));
			kill(t.pid, SIGSTOP);
			ASSERT_TRUE(czekaj_na_stan(t.pid, true));
			ASSERT_EQ(ekran().find("1_0 "), std::string::npos) << "not in the descent";
		} else if (w.kiedy == chwila::zejscie) {
			t.pisz("10000000\n");
			ASSERT_TRUE(t.czekaj_na("9990000_", 30000)) << t.ekran.substr(0, 300);
		}
		// The hang-up continues the stopped leader.
		ASSERT_TRUE(t.odwolaj()) << std::strerror(errno);
		// Held in the descent with stdout a file, the run first writes
		// the rest of its 150 MB: seconds with the sanitizers, more
		// beside a whole check.
		const int status = t.koniec(60000);
		EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1)
			<< status << ", state " << (status == -1 ? stan(t.pid) : '-') << ", stdout "
			<< rozmiar() << " bytes";
		EXPECT_EQ(tresc(bledy), w.blad);
	}
}

INSTANTIATE_TEST_SUITE_P(HangUp, Rozlaczenie,
			 testing::Combine(testing::Values(chwila::odpowiedz, chwila::zejscie,
							  chwila::pauza),
					  testing::Bool()),
			 nazwy_chwil("SighupIgnored"));

} // namespace
