// The Windows builds under Wine on pipes: the native program's replies,
// byte for byte but for the line ends, and its deep counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lancuch.h"
#include "pomiar.h"
#include "proces.h"
#include "wine.h"

namespace {

class Wine : public WineTest<pod_wine> {
      protected:
	// Runs a program of this build on pipes, with these arguments; stdout
	// after checking that every line end is CRLF, with them made LF, unless
	// it goes to ujscie; stderr with its CRLF made LF.
	wynik run(const std::string &wejscie, const std::string &program = "",
		  std::function<void(std::string_view)> ujscie = {},
		  const std::vector<std::string> &argumenty = {})
	{
		przebieg o = przebieg_wine(GetParam(), wejscie);
		std::string lf;
		bool cr = false;
		o.ujscie = [&](std::string_view k) {
			std::string kawalek;
			for (char c : k) {
				if (cr && c != '\n')
					kawalek += '\r';
				EXPECT_TRUE(c != '\n' || cr) << "a line end without CR";
				cr = c == '\r';
				if (!cr)
					kawalek += c;
			}
			if (ujscie)
				ujscie(kawalek);
			else
				lf += kawalek;
		};
		std::vector<std::string> argv = {GetParam().loader,
						 program.empty() ? exe() : program};
		argv.insert(argv.end(), argumenty.begin(), argumenty.end());
		wynik w = uruchom(argv, o);
		w.out = lf;
		for (auto i = w.err.find("\r\n"); i != std::string::npos; i = w.err.find("\r\n", i))
			w.err.erase(i, 1);
		return w;
	}
};

// stdout a pipe whose reader has stopped reading: the descent waits on a
// write. A Ctrl-C or Ctrl-Break (sent as the system sends it) still ends
// the run at once (a tenth of a second to find the write blocked), with
// the Ctrl-C status, and what reached the pipe is a prefix of the output.
TEST_P(Wine, AControlEventEndsARunWhoseOutputNobodyReads)
{
	const std::string narzedzie = exe("wstrzyknij.exe");
	POTRZEBNE(narzedzie);
	const tymczasowy folder("nieczytane");
	const std::string plan = folder.sciezka + "/plan", start = folder.sciezka + "/start";
	std::ofstream{start};
	for (const int zdarzenie : {0, 1}) {
		SCOPED_TRACE(zdarzenie ? "Ctrl-Break" : "Ctrl-C");
		std::ofstream(plan) << "0 c " << zdarzenie << "\n0 w\n";
		int we[2], wy[2];
		ASSERT_EQ(pipe2(we, O_CLOEXEC), 0);
		ASSERT_EQ(pipe2(wy, O_CLOEXEC), 0);
		const auto env = srodowisko(srodowisko_wine(GetParam()));
		const pid_t pid = fork();
		ASSERT_GE(pid, 0);
		if (pid == 0) {
			dup2(we[0], STDIN_FILENO);
			dup2(wy[1], STDOUT_FILENO);
			wykonaj({GetParam().loader, exe()}, env);
		}
		close(we[0]);
		close(wy[1]);
		const std::string odpowiedz = "1000000\n";
		ASSERT_EQ(write(we[1], odpowiedz.data(), odpowiedz.size()), 8);
		close(we[1]);
		// Read until the pairs come, then no more: the pipe fills.
		std::string przeczytane;
		char b[4096];
		while (przeczytane.find("999990_") == std::string::npos) {
			const ssize_t n = read(wy[0], b, sizeof b);
			ASSERT_GT(n, 0) << przeczytane;
			przeczytane.append(b, static_cast<std::size_t>(n));
		}
		// Full to its last page (64 KiB here): the next write waits.
		int w_rurze = 0;
		ASSERT_TRUE(doczekaj(
			[&] {
				return ioctl(wy[0], FIONREAD, &w_rurze) == 0 &&
				       w_rurze > 65536 - 4096;
			},
			30000))
			<< w_rurze;
		const wynik z =
			uruchom({GetParam().loader, narzedzie, w_oknach(plan), w_oknach(start)},
				przebieg_wine(GetParam()));
		int status = -1;
		const bool skonczyl =
			doczekaj([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10000);
		if (!skonczyl) {
			kill(pid, SIGKILL);
			waitpid(pid, &status, 0);
		}
		ASSERT_TRUE(skonczyl) << "still running 10 s after the event: " << z.out << z.err;
		// STATUS_CONTROL_C_EXIT, 0xC000013A, as Wine ends its process.
		EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0x3a) << status;
		const auto koniec = z.out.find("koniec ");
		ASSERT_NE(koniec, std::string::npos) << z.out << z.err;
		const long ms = std::atol(z.out.c_str() + koniec + 7);
		std::cout << "[ koniec   ] " << ms << " ms after the event\n";
		EXPECT_LT(ms, rozciagnij(1000)) << z.out;
		fcntl(wy[0], F_SETFL, O_NONBLOCK);
		for (ssize_t n; (n = read(wy[0], b, sizeof b)) > 0;)
			przeczytane.append(b, static_cast<std::size_t>(n));
		close(wy[0]);
		for (auto i = przeczytane.find("\r\n"); i != std::string::npos;
		     i = przeczytane.find("\r\n", i))
			przeczytane.erase(i, 1);
		const std::string cale = oczekiwane(pary(1000000));
		EXPECT_LT(przeczytane.size(), cale.size());
		EXPECT_TRUE(cale.compare(0, przeczytane.size(), przeczytane) == 0)
			<< przeczytane.substr(0, 300);
	}
}

TEST_P(Wine, RepliesGiveTheSameOutputAsTheNativeProgram)
{
	for (const auto &t : przypadki(GetParam().najwiecej))
		sprawdz(t, run(t.wejscie));
}

TEST_P(Wine, OptionsAnswerAndEndOrRefuseInOneLine)
{
	for (const auto &w : wywolania(GetParam().najwiecej, true))
		sprawdz(w, run("3\n", "", {}, w.argumenty));
}

TEST_P(Wine, CountsDeeperThanTheMainThreadStackPrintWhole)
{
	// 2 MiB hold some tens of thousands of levels: the plain program dies.
	const wynik zwykly = run("300000\n", exe("bench/zwykly_rekurencja.exe"));
	EXPECT_NE(zwykly.status, 0);
	EXPECT_LT(zwykly.out.size(), oczekiwane(pary(300000)).size());
	// Ours carries out the count, in the 32-bit build its whole bound.
	const int x = GetParam().gleboko;
	lancuch l(x);
	const wynik w = run(std::to_string(x) + "\n", "", std::ref(l));
	EXPECT_TRUE(l.dobry()) << x << ": " << l.blad;
	EXPECT_EQ(w.err, "");
	EXPECT_EQ(w.status, 0);
}

TEST_P(Wine, ALevelTakesWhatItsFrameImpliesAndTheBuildReckonsIt)
{
	const pod_wine &b = GetParam();
	const poziomy p = zapytaj({b.loader, exe("poziom.exe")}, przebieg_wine(b));
	ASSERT_GT(p.poziom, 0);
	const std::string objdump = std::string("/usr/bin/") + b.mingw + "-w64-mingw32-objdump";
	POTRZEBNE(objdump);
	// The peak of the whole process: what a level adds shows as it grows.
	const int n = static_cast<int>(std::min(b.najwiecej / 2.0, 160e6 / p.poziom));
	pomiar_poziomu(p, ramka_w_kodzie(objdump, exe()), false, n, [this](int x) {
		lancuch l(x);
		const wynik w = run(std::to_string(x) + "\n", "", std::ref(l));
		EXPECT_TRUE(l.dobry()) << x << ": " << l.blad;
		return w.rss_kb;
	});
}

// A pipe whose reader goes before the output ends: exit 1, and the
// reason is the one the Linux build gives.
TEST_P(Wine, APipeWhoseReaderHasGoneEndsTheRunWithItsReason)
{
	przebieg o = przebieg_wine(GetParam(), "300000\n");
	o.stdout_do_bajtow = 100;
	const wynik w = uruchom({GetParam().loader, exe()}, o);
	EXPECT_TRUE(WIFEXITED(w.status) && WEXITSTATUS(w.status) == 1) << w.status << w.err;
	EXPECT_NE(w.err.find("rekurencja: blad zapisu na standardowe wyjscie: Broken pipe"),
		  std::string::npos)
		<< w.err;
}

INSTANTIATE_TEST_SUITE_P(Windows, Wine, testing::Values(wine32, wine64), nazwy_wine());

} // namespace
