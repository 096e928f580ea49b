// Streams as other programs leave them: a terminal switched to
// non-blocking at any moment of the run, and a read of the key that fails.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <tuple>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kroki.h"
#include "lancuch.h"
#include "proces.h"
#include "stan.h"
#include "terminal.h"

namespace {

// When another program makes the terminal non-blocking: while the program
// waits for the reply, while its output fills the terminal, or while it
// waits for the key. The first and the last come with a stop and a
// continue, after which the kernel tries the read again, now non-blocking.

class NieBlokujacy : public testing::TestWithParam<std::tuple<chwila, bool>> {};

// Stopped unseen, switched meanwhile, and continued.
void przelacz_zatrzymany(terminal &t)
{
	kill(t.pid, SIGSTOP);
	ASSERT_TRUE(czekaj_na_stan(t.pid, true));
	t.nieblokujacy(true);
	kill(t.pid, SIGCONT);
	ASSERT_TRUE(czekaj_na_stan(t.pid, false));
}

TEST_P(NieBlokujacy, TheRunWaitsForTheReplyTheOutputAndTheKeyAsOnABlockingOne)
{
	const auto [kiedy, bez_watku] = GetParam();
	std::vector<std::string> argv = {program};
	if (bez_watku)
		argv.insert(argv.begin(), {z_otoczenia("REKURENCJA_ODMOWY", ODMOWY), "watki"});
	terminal t(argv);
	// Far more than the terminal holds at once.
	const int x = 20000;
	ASSERT_TRUE(t.czekaj_na(przed_odpowiedzia + "\r\n")) << t.ekran;
	if (kiedy == chwila::odpowiedz) {
		przelacz_zatrzymany(t);
		EXPECT_EQ(t.koniec(300), -1) << "did not wait for the reply: " << t.ekran;
	}
	t.pisz(std::to_string(x) + "\n");
	if (kiedy == chwila::zejscie) {
		// Nobody reads: the terminal fills and the program waits to write.
		przez(300);
		t.nieblokujacy(true);
	}
	ASSERT_TRUE(po_parach(t, 30000)) << t.ekran.substr(t.ekran.size() - 300);
	if (kiedy == chwila::pauza) {
		if (!bez_watku) {
			ASSERT_TRUE(t.surowy());
		}
		przelacz_zatrzymany(t);
	}
	EXPECT_EQ(t.koniec(300), -1) << "did not wait for the key: " << t.ekran.substr(0, 300);
	t.pisz(bez_watku ? "k\n" : "k");
	EXPECT_EQ(t.koniec(), 0) << t.ekran.substr(0, 300);
	const auto od = t.ekran.find(std::to_string(x) + "\r\n");
	ASSERT_NE(od, std::string::npos) << t.ekran.substr(0, 300);
	const std::string k = bez_watku ? "k\r\n" : "";
	EXPECT_EQ(t.ekran.substr(od), std::to_string(x) + "\r\n" + pary(x) + prompt + k + "\r\n");
	// Left as the other program set them.
	EXPECT_TRUE(t.flagi() & O_NONBLOCK);
}

INSTANTIATE_TEST_SUITE_P(NonBlocking, NieBlokujacy,
			 testing::Combine(testing::Values(chwila::odpowiedz, chwila::zejscie,
							  chwila::pauza),
					  testing::Bool()),
			 nazwy_chwil("NoThread"));

// A read of the key that fails (EIO, for a job its shell left orphaned in
// the background) is an error as at the reply, never the key.
TEST(NonBlocking, AFailedReadOfTheKeyIsReportedAndFailsTheRun)
{
	terminal t({program}, {}, false, sesja::porzucony);
	do_pauzy(t, "1\n");
	const auto od = t.ekran.size();
	const pid_t p = t.porzuc();
	// A read already waiting goes on waiting: the one tried after a stop
	// and a continue fails.
	kill(p, SIGSTOP);
	ASSERT_TRUE(czekaj_na_stan(p, true));
	kill(p, SIGCONT);
	ASSERT_TRUE(t.czekaj_na("kod=", 10000, od)) << t.ekran.substr(od);
	EXPECT_NE(t.ekran.find("rekurencja: blad odczytu ze standardowego wejscia: Input/output "
			       "error\r\n",
			       od),
		  std::string::npos)
		<< t.ekran.substr(od);
	EXPECT_TRUE(t.czekaj_na("kod=1\r\n", 1000, od)) << t.ekran.substr(od);
}

} // namespace
