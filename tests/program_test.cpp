// The program on pipes: what it prints for each reply, how deep it goes,
// and what it does when stdout fails.
#include <gtest/gtest.h>

#include <csignal>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lancuch.h"
#include "pomiar.h"
#include "proces.h"

namespace {

const std::string program = PROGRAM;
const std::string budowa = BUDOWA; // Release, Debug or Asan

int kod(const wynik &w)
{
	return WIFEXITED(w.status) ? WEXITSTATUS(w.status) : 128 + WTERMSIG(w.status);
}

// Built for this machine as the tests are.
const int najwiecej = granica(8 * sizeof(void *));

class Odpowiedzi : public testing::TestWithParam<przypadek> {};

TEST_P(Odpowiedzi, PrintsExactlyThePairsAndExitsZero)
{
	sprawdz(GetParam(), uruchom({program}, {GetParam().wejscie}));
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

TEST(Deep, CountsBeyondAnOrdinaryStackPrintWhole)
{
	// The plain program, its recursion kept, dies half way on 8 MiB.
	const long stos = 8 << 20;
	opcje o("1000000\n");
	o.stos = stos;
	wynik w = uruchom({ZWYKLY}, o);
	EXPECT_TRUE(WIFSIGNALED(w.status)) << "plain program survived";
	EXPECT_LT(w.out.size(), oczekiwane(pary(1000000)).size());
	gleboko({program}, 1000000, stos);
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

#define W_CGROUP(c, granica)                                                                       \
	cgroup c(granica);                                                                         \
	if (c.folder.empty()) {                                                                    \
		ASSERT_FALSE(pod_ci()) << "no memory cgroup could be made under CI";               \
		GTEST_SKIP() << "no memory cgroup can be made here (root and cgroup v1 needed)";   \
	}

// A run inside the cgroup, started through przed where given: whole, or
// refused before the descent with the message and no pairs; false when
// refused.
bool caly_albo_odmowa(const cgroup &c, int x, std::vector<std::string> przed = {})
{
	lancuch l(x);
	std::size_t bajtow = 0;
	opcje o(std::to_string(x) + "\n");
	o.cgroup = c.folder;
	o.ujscie = [&](std::string_view k) {
		bajtow += k.size();
		l(k);
	};
	przed.push_back(program);
	const wynik w = uruchom(przed, o);
	EXPECT_EQ(kod(w), 0) << x << ": killed half way, " << bajtow << " bytes";
	if (w.err.empty()) {
		EXPECT_TRUE(l.dobry()) << x << ": " << l.blad;
		return true;
	}
	EXPECT_EQ(w.err, "rekurencja: za malo pamieci na " + std::to_string(x) + " wywolan\n");
	EXPECT_EQ(bajtow, oczekiwane("").size()) << x;
	return false;
}

const poziomy budowy = zapytaj({POZIOM});

TEST(Deep, ACountBeyondTheMemoryAtHandIsRefusedBeforeTheDescent)
{
	W_CGROUP(c, 300l << 20);
	// Without the check the kernel kills it some way down the chain.
	EXPECT_FALSE(caly_albo_odmowa(c, 100000000));
	// What fits the limit is carried out in it.
	EXPECT_TRUE(caly_albo_odmowa(c, 1000000));
}

TEST(Deep, NearTheMemoryLimitEveryRunIsWholeOrRefusedNeverKilled)
{
	const long granica = 500l << 20;
	W_CGROUP(c, granica);
	ASSERT_GT(budowy.poziom, 0);
	// As fractions of the levels the limit would hold with nothing else
	// in it: the page tables and the rest must be reckoned too.
	const double wszystkie = granica / budowy.poziom;
	// Killed they were in a narrow band just under the whole: that band is
	// swept finely, where a refusal costs nothing.
	EXPECT_TRUE(caly_albo_odmowa(c, static_cast<int>(wszystkie * 0.95)))
		<< "5% under the limit is refused";
	for (int tysieczne = 960; tysieczne <= 1000; tysieczne += tysieczne < 980 ? 5 : 1)
		caly_albo_odmowa(c, static_cast<int>(wszystkie * tysieczne / 1000));
}

// Clean page cache charged to the cgroup, on the list where the kernel
// keeps it, and how it comes to be there.
struct pamiec_podreczna {
	const char *nazwa, *lista, *polecenie;
};

void PrintTo(const pamiec_podreczna &p, std::ostream *o)
{
	*o << p.nazwa;
}

class Podreczna : public testing::TestWithParam<pamiec_podreczna> {};

TEST_P(Podreczna, CleanPageCacheInTheCgroupDoesNotCountAsUsed)
{
	W_CGROUP(c, 300l << 20);
	ASSERT_GT(budowy.poziom, 0);
	// 250 MiB written to disk from inside the cgroup and synced: charged
	// to it, and the kernel's to drop.
	const tymczasowy folder("cache", ".");
	opcje o;
	o.cgroup = c.folder;
	const wynik w =
		uruchom({"/bin/sh", "-c",
			 "dd if=/dev/zero of=\"$0\" bs=1M count=250 conv=fsync 2>/dev/null" +
				 std::string(GetParam().polecenie),
			 folder.sciezka + "/plik"},
			o);
	ASSERT_EQ(w.status, 0) << w.err;
	std::ifstream stat(c.folder + "/memory.stat");
	std::string nazwa;
	long pliki = 0;
	while (stat >> nazwa >> pliki && nazwa != GetParam().lista) {
	}
	ASSERT_GE(pliki, 200l << 20) << "the page cache is not on " << GetParam().lista;
	// A stack of 100 MiB: more than the limit leaves beside the cache.
	EXPECT_TRUE(caly_albo_odmowa(c, static_cast<int>((100 << 20) / budowy.poziom)));
}

// Read twice more, the kernel keeps it on the active list, and drops it
// all the same.
INSTANTIATE_TEST_SUITE_P(
	Deep, Podreczna,
	testing::Values(pamiec_podreczna{"Inactive", "total_inactive_file", ""},
			pamiec_podreczna{"Active", "total_active_file",
					 " && cat \"$0\" >/dev/null && cat \"$0\" >/dev/null"}),
	[](const auto &i) { return std::string(i.param.nazwa); });

TEST(Deep, ACgroupNamespaceDoesNotHideTheLimit)
{
	W_CGROUP(c, 300l << 20);
	// Inside its own cgroup namespace the process's cgroup shows as /, and
	// the memory mount's root lies above it.
	const std::vector<std::string> unshare = {"/usr/bin/unshare", "--cgroup"};
	EXPECT_FALSE(caly_albo_odmowa(c, 30000000, unshare));
	EXPECT_FALSE(caly_albo_odmowa(c, 100000000, unshare));
	EXPECT_TRUE(caly_albo_odmowa(c, 1000000, unshare));
}

TEST(Deep, TheBoundItselfIsCarriedOut)
{
	// At about 180 bytes a level the sanitized build would need some 20 GB.
	if (budowa == "Asan")
		GTEST_SKIP() << "the release and debug builds run the full depth";
	gleboko({program}, najwiecej);
}

TEST(Deep, ALevelTakesWhatItsFrameImpliesAndTheBuildReckonsIt)
{
	ASSERT_GT(budowy.poziom, 0);
	// Counts large enough that a 2 MiB page is lost in the difference.
	const int n = static_cast<int>(std::min(50e6, 160e6 / budowy.poziom));
	pomiar_poziomu(budowy, ramka_w_kodzie(OBJDUMP, program), budowa == "Asan", n,
		       [](int x) { return gleboko({program}, x); });
}

TEST(Output, AFailedWriteIsReportedWithItsReasonAndExitOne)
{
	// The prompt fails first; the memory check and the descent come between
	// that failure and its report.
	opcje pelny("3\n"), zamkniete("3\n");
	pelny.stdout_do = "/dev/full";
	zamkniete.stdout_zamkniete = true;
	const std::pair<opcje, std::string> przypadki[] = {{pelny, ": No space left on device\n"},
							   {zamkniete, ": Bad file descriptor\n"}};
	for (const auto &[o, powod] : przypadki) {
		wynik w = uruchom({program}, o);
		EXPECT_EQ(kod(w), 1) << o.stdout_do;
		EXPECT_EQ(w.err, "rekurencja: blad zapisu na standardowe wyjscie" + powod);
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
			uruchom({"/bin/sh", "-c", "exec " + program + " " + przekierowanie});
		EXPECT_EQ(kod(w), 1) << przekierowanie;
		EXPECT_EQ(w.err,
			  "rekurencja: blad odczytu ze standardowego wejscia: " + powod + "\n");
		EXPECT_EQ(w.out.find("Aby kontynuowac"), std::string::npos) << w.out;
	}
}

TEST(Output, AFailedStdoutStopsTheDescentAtOnce)
{
	// Whatever the count, a run whose stdout fails goes no deeper: it
	// commits no stack for the levels it can no longer show.
	opcje pelny("100000000\n"), czytelnik("100000000\n");
	pelny.stdout_do = "/dev/full";
	czytelnik.stdout_do_bajtow = 100; // as `| head -c 100`
	const wynik w = uruchom({program}, pelny);
	EXPECT_EQ(kod(w), 1);
	EXPECT_NE(w.err.find("blad zapisu"), std::string::npos) << w.err;
	EXPECT_LT(w.rss_kb, 100 << 10) << "went on down the chain";
	const wynik r = uruchom({program}, czytelnik);
	EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGPIPE) << r.status;
	EXPECT_EQ(r.err, "");
	EXPECT_LT(r.rss_kb, 100 << 10) << "went on down the chain";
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
