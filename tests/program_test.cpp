// The program on pipes: what it prints for each reply and each command
// line, and what it does when stdout or stdin fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "budowa.h"
#include "lancuch.h"
#include "pomiar.h"
#include "proces.h"

namespace {

class Odpowiedzi : public testing::TestWithParam<przypadek> {};

TEST_P(Odpowiedzi, PrintsExactlyThePairsAndExitsZero)
{
	// A reader that goes once the run has printed more than it should: a
	// wrong bound that lets a count through then fails at once (SIGPIPE),
	// not after gigabytes of pairs kept here.
	przebieg o(GetParam().wejscie);
	o.stdout_do_bajtow = oczekiwane(pary(GetParam().x)).size() + (64 << 10);
	sprawdz(GetParam(), uruchom({program}, o));
}

INSTANTIATE_TEST_SUITE_P(Dialogue, Odpowiedzi, testing::ValuesIn(przypadki(najwiecej)));

class Opcje : public testing::TestWithParam<wywolanie> {};

TEST_P(Opcje, AnswerAndEndOrRefuseInOneLine)
{
	std::vector<std::string> argv = {program};
	argv.insert(argv.end(), GetParam().argumenty.begin(), GetParam().argumenty.end());
	sprawdz(GetParam(), uruchom(argv, {"3\n"}));
}

INSTANTIATE_TEST_SUITE_P(Options, Opcje, testing::ValuesIn(wywolania(najwiecej, false)));

TEST(Output, AFailedWriteIsReportedWithItsReasonAndExitOne)
{
	// The prompt fails first; the memory check and the descent come between
	// that failure and its report.
	przebieg pelny("3\n"), zamkniete("3\n");
	pelny.stdout_do = "/dev/full";
	zamkniete.stdout_zamkniete = true;
	const std::pair<przebieg, std::string> przypadki[] = {
		{pelny, ": No space left on device\n"}, {zamkniete, ": Bad file descriptor\n"}};
	// The dialogue, and the answers to --help and --version alike.
	for (const char *opcja : {"", "--help", "--version"}) {
		for (const auto &[o, powod] : przypadki) {
			std::vector<std::string> argv = {program};
			if (*opcja)
				argv.push_back(opcja);
			wynik w = uruchom(argv, o);
			EXPECT_EQ(kod(w), 1) << o.stdout_do << " " << opcja;
			EXPECT_EQ(w.err, "rekurencja: blad zapisu na standardowe wyjscie" + powod)
				<< opcja;
		}
	}
}

// A reply that cannot be read is no reply: the run says why and fails, as
// cat does, where an input that ends is a reply with no number.
TEST(Output, AFailedReadIsReportedWithItsReasonAndExitOne)
{
	const std::pair<std::string, std::string> przypadki[] = {{"</", "Is a directory"},
								 {"<&-", "Bad file descriptor"}};
	for (const auto &[przekierowanie, powod] : przypadki) {
		const wynik w =
			uruchom({"/bin/sh", "-c", "exec \"$0\" " + przekierowanie, program});
		EXPECT_EQ(kod(w), 1) << przekierowanie;
		EXPECT_EQ(w.err,
			  "rekurencja: blad odczytu ze standardowego wejscia: " + powod + "\n");
		// The prompts, and no pause after them.
		EXPECT_EQ(w.out, prompty);
	}
}

TEST(Output, AFailedStdoutStopsTheDescentAtOnce)
{
	// Whatever the count, a run whose stdout fails goes no deeper. A count
	// whose levels take a GiB, which the memory check lets through whatever
	// else runs on the machine meanwhile. The failure shows at the first
	// write the descent makes, and the stack committed ahead of it until
	// then grows with the machine's load (140 MB seen in the sanitized
	// build), but never near the whole chain's.
	ASSERT_GT(budowy.poziom, 0);
	const std::string x = std::to_string(std::min(najwiecej, int((1 << 30) / budowy.poziom)));
	const long polowa_kb = 512 << 10;
	przebieg pelny(x + "\n"), czytelnik(x + "\n");
	pelny.stdout_do = "/dev/full";
	czytelnik.stdout_do_bajtow = 100; // as `| head -c 100`
	const wynik w = uruchom({program}, pelny);
	EXPECT_EQ(kod(w), 1);
	EXPECT_NE(w.err.find("blad zapisu"), std::string::npos) << w.err;
	EXPECT_LT(w.rss_kb, polowa_kb) << "went on down the chain";
	const wynik r = uruchom({program}, czytelnik);
	EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGPIPE) << r.status;
	EXPECT_EQ(r.err, "");
	EXPECT_LT(r.rss_kb, polowa_kb) << "went on down the chain";
}

TEST(Output, AClosedPipeEndsTheRunAsUsual)
{
	przebieg o("3\n");
	o.stdout_bez_czytelnika = true;
	wynik w = uruchom({program}, o);
	ASSERT_TRUE(WIFSIGNALED(w.status));
	EXPECT_EQ(WTERMSIG(w.status), SIGPIPE);
}

TEST(Path, NoCommandOnPathIsRunForThePause)
{
	const tymczasowy folder("path");
	const std::string &dir = folder.sciezka;
	const std::string slad = dir + "/uruchomiono";
	for (const char *nazwa : {"PAUSE", "pause", "Pause", "sh", "cmd"}) {
		const std::string plik = dir + "/" + nazwa;
		std::ofstream(plik) << "#!/bin/sh\ntouch " << slad << "\n";
		chmod(plik.c_str(), 0755);
	}
	przebieg o("2\n");
	o.srodowisko = {"PATH=" + dir + ":/usr/bin:/bin"};
	wynik w = uruchom({program}, o);
	EXPECT_EQ(w.out, oczekiwane(pary(2)));
	EXPECT_EQ(kod(w), 0);
	EXPECT_NE(access(slad.c_str(), F_OK), 0) << "something on PATH was run";
}

} // namespace
