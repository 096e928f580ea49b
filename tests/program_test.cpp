// The program on pipes: what it prints for each reply, how deep it goes,
// and what it does when stdout fails.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lancuch.h"
#include "proces.h"

namespace {

const std::string program = PROGRAM;
const std::string budowa = BUDOWA; // Release, Debug or Asan

int kod(const wynik &w)
{
	return WIFEXITED(w.status) ? WEXITSTATUS(w.status) : 128 + WTERMSIG(w.status);
}

struct odpowiedz {
	const char *wejscie;
	int x;            // the count it must print
	const char *blad; // what stderr must hold, or nullptr for silence
};

void PrintTo(const odpowiedz &o, std::ostream *s)
{
	*s << testing::PrintToString(std::string(o.wejscie));
}

class Odpowiedzi : public testing::TestWithParam<odpowiedz> {};

TEST_P(Odpowiedzi, PrintsExactlyThePairsAndExitsZero)
{
	const auto &p = GetParam();
	wynik w = uruchom({program}, {p.wejscie});
	EXPECT_EQ(w.out, oczekiwane(pary(p.x)));
	if (p.blad) {
		EXPECT_NE(w.err.find(p.blad), std::string::npos) << w.err;
		EXPECT_EQ(w.err.find('\n'), w.err.size() - 1) << "one line: " << w.err;
	} else {
		EXPECT_EQ(w.err, "");
	}
	EXPECT_EQ(kod(w), 0);
}

INSTANTIATE_TEST_SUITE_P(
	Dialogue, Odpowiedzi,
	testing::Values(odpowiedz{"3\n", 3, nullptr}, odpowiedz{"1\n", 1, nullptr},
			odpowiedz{"2", 2, nullptr}, odpowiedz{"10\n", 10, nullptr},
			odpowiedz{"0\n", 0, nullptr}, odpowiedz{"-5\n", 0, nullptr},
			odpowiedz{"-2147483648\n", 0, nullptr}, odpowiedz{"+7\n", 7, nullptr},
			odpowiedz{"  \n\n\t +7\n", 7, nullptr}, odpowiedz{"007\n", 7, nullptr},
			odpowiedz{"12abc\n", 12, nullptr}, odpowiedz{"4 5 6\n", 4, nullptr},
			odpowiedz{"abc\n", 0, "nie podano liczby"},
			odpowiedz{"", 0, "nie podano liczby"},
			odpowiedz{"-\n", 0, "nie podano liczby"},
			odpowiedz{"2147483648\n", 0, "poza zakresem"},
			odpowiedz{"-2147483649\n", 0, "poza zakresem"},
			odpowiedz{"99999999999999999999\n", 0, "poza zakresem"},
			odpowiedz{"100000001\n", 0, "najwiecej 100000000"},
			odpowiedz{"2147483647\n", 0, "najwiecej 100000000"}));

// Pairs checked as they stream, with the peak memory of the run.
long gleboko(int x, long stos = 0)
{
	lancuch l(x);
	opcje o(std::to_string(x) + "\n");
	o.ujscie = std::ref(l);
	o.stos = stos;
	wynik w = uruchom({program}, o);
	EXPECT_TRUE(l.dobry()) << x << ": " << l.blad;
	EXPECT_EQ(w.err, "");
	EXPECT_EQ(kod(w), 0);
	return w.rss_kb;
}

TEST(Deep, CountsBeyondAnOrdinaryStackPrintWhole)
{
	// The plain program, its recursion kept, dies half way on 8 MiB.
	const long stos = 8 << 20;
	opcje o("1000000\n");
	o.stos = stos;
	wynik w = uruchom({ZWYKLY}, o);
	EXPECT_TRUE(WIFSIGNALED(w.status)) << "plain program survived";
	EXPECT_LT(w.out.size(), oczekiwane(pary(1000000)).size());
	gleboko(1000000, stos);
}

TEST(Deep, ARefusedStackIsReportedNotACrash)
{
	if (budowa == "Asan")
		GTEST_SKIP() << "the sanitizers need more address space than the limit";
	opcje o("100000000\n");
	o.pamiec = 512l << 20;
	wynik w = uruchom({program}, o);
	EXPECT_EQ(w.out, oczekiwane(""));
	EXPECT_NE(w.err.find("system nie dal stosu na 100000000 wywolan"), std::string::npos)
		<< w.err;
	EXPECT_EQ(kod(w), 0);
}

// A memory cgroup of its own with a limit, removed again at the end.
struct cgroup {
	explicit cgroup(long granica)
	{
		if (mkdir(sciezka.c_str(), 0755) != 0)
			return;
		zrobiony = true;
		if (std::ofstream(sciezka + "/memory.limit_in_bytes") << granica << std::flush)
			folder = sciezka;
	}
	~cgroup()
	{
		if (zrobiony)
			rmdir(sciezka.c_str());
	}
	const std::string sciezka =
		"/sys/fs/cgroup/memory/rekurencja-test-" + std::to_string(getpid());
	bool zrobiony = false;
	std::string folder; // empty when none could be made
};

TEST(Deep, ACountBeyondTheMemoryAtHandIsRefusedBeforeTheDescent)
{
	cgroup c(300l << 20);
	if (c.folder.empty()) {
		ASSERT_FALSE(pod_ci()) << "no memory cgroup could be made under CI";
		GTEST_SKIP() << "no memory cgroup can be made here (root and cgroup v1 needed)";
	}
	// Without the check the kernel kills it some way down the chain.
	opcje o("100000000\n");
	o.cgroup = c.folder;
	wynik w = uruchom({program}, o);
	EXPECT_EQ(w.out, oczekiwane(""));
	EXPECT_EQ(w.err, "rekurencja: za malo pamieci na 100000000 wywolan\n");
	EXPECT_EQ(kod(w), 0);
	// What fits the limit is carried out in it.
	lancuch l(1000000);
	o = opcje("1000000\n");
	o.cgroup = c.folder;
	o.ujscie = std::ref(l);
	w = uruchom({program}, o);
	EXPECT_TRUE(l.dobry()) << l.blad;
	EXPECT_EQ(w.err, "");
	EXPECT_EQ(kod(w), 0);
}

TEST(Deep, TheBoundItselfIsCarriedOut)
{
	// At about 180 bytes a level the sanitized build would need some 20 GB.
	if (budowa == "Asan")
		GTEST_SKIP() << "the release and debug builds run the full depth";
	gleboko(100000000);
}

TEST(Deep, TheStackGrowsWithTheCountByAFewBytesALevel)
{
	// A recursion turned into a loop would need no memory per pair.
	const long maly = gleboko(1000000), duzy = gleboko(10000000);
	const double bajty = (duzy - maly) * 1024.0 / 9e6;
	RecordProperty("stack_bytes_per_level", std::to_string(bajty));
	EXPECT_GE(bajty, 8.0);
	if (budowa == "Release") {
		EXPECT_LE(bajty, 32.0);
	}
}

TEST(Output, AFailedWriteIsReportedWithExitOne)
{
	opcje pelny("3\n"), zamkniete("3\n");
	pelny.stdout_do = "/dev/full";
	zamkniete.stdout_zamkniete = true;
	for (const opcje &o : {pelny, zamkniete}) {
		wynik w = uruchom({program}, o);
		EXPECT_EQ(kod(w), 1) << o.stdout_do;
		EXPECT_NE(w.err.find("blad zapisu"), std::string::npos) << w.err;
	}
}

TEST(Output, AClosedPipeEndsTheRunAsUsual)
{
	opcje o("3\n");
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
	opcje o("2\n");
	o.srodowisko = {"PATH=" + dir + ":/usr/bin:/bin"};
	wynik w = uruchom({program}, o);
	EXPECT_EQ(w.out, oczekiwane(pary(2)));
	EXPECT_EQ(kod(w), 0);
	EXPECT_NE(access(slad.c_str(), F_OK), 0) << "something on PATH was run";
}

} // namespace
