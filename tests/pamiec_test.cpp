// The memory check: under limits on address space and data, and, as root,
// under memory cgroups.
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
#include "ponow.h"
#include "proces.h"

namespace {

struct cgroup {
	explicit cgroup(long limit, const std::string &nazwa = "")
	    : sciezka("/sys/fs/cgroup/memory/rekurencja-test-" + std::to_string(getpid()) + nazwa)
	{
		if (mkdir(sciezka.c_str(), 0755) != 0)
			return;
		zrobiony = true;
		if (std::ofstream(sciezka + "/memory.limit_in_bytes") << limit << std::flush)
			folder = sciezka;
	}
	~cgroup()
	{
		if (zrobiony)
			rmdir(sciezka.c_str());
	}
	const std::string sciezka;
	bool zrobiony = false;
	std::string folder; // empty when none could be made
};

#define W_CGROUP(c, ...)                                                                           \
	cgroup c(__VA_ARGS__);                                                                     \
	if (c.folder.empty()) {                                                                    \
		ASSERT_FALSE(pod_ci()) << "no memory cgroup could be made under CI";               \
		GTEST_SKIP() << "no memory cgroup can be made here (root and cgroup v1 needed)";   \
	}

przebieg w_grupie(const cgroup &c)
{
	przebieg o;
	o.cgroup = c.folder;
	return o;
}

// A refusal as the program words it, read back.
struct komunikat_odmowy {
	long potrzeba = 0, pozwala = 0; // MiB
	std::string skad;               // the bound it names
	int miesci = 0;                 // the largest count it says passes now
};

// A run of x, started through przed where given: whole, or refused before
// the descent with the two lines and no pairs, never killed half way. The
// refusal, none where the run was whole.
std::optional<komunikat_odmowy> odmowa_na(przebieg o, int x, std::vector<std::string> przed = {})
{
	lancuch l(x);
	std::size_t bajtow = 0;
	o.wejscie = std::to_string(x) + "\n";
	o.ujscie = [&](std::string_view k) {
		bajtow += k.size();
		l(k);
	};
	przed.push_back(program);
	const wynik w = uruchom(przed, o);
	EXPECT_EQ(kod(w), 0) << x << ": killed half way, " << bajtow << " bytes";
	if (w.err.empty()) {
		EXPECT_TRUE(l.dobry()) << x << ": " << l.blad;
		return std::nullopt;
	}
	const std::regex wzor("rekurencja: za malo pamieci na " + std::to_string(x) +
			      " wywolan: potrzeba ([0-9]+) MiB, a (.+) pozwala na ([0-9]+) MiB\n"
			      "rekurencja: najwieksza liczba, ktora teraz przejdzie: ([0-9]+)\n");
	std::smatch m;
	EXPECT_TRUE(std::regex_match(w.err, m, wzor)) << w.err;
	EXPECT_EQ(bajtow, oczekiwane("").size()) << x;
	if (m.empty())
		return komunikat_odmowy{};
	return komunikat_odmowy{std::stol(m[1]), std::stol(m[3]), m[2], std::stoi(m[4])};
}

// Under a limit on address space or on data, what the stack can be mapped
// for is carried out, and the rest refused before the descent by name.
TEST(Rlimits, UnderAnAddressSpaceOrDataLimitOnlyWhatCannotBeMappedIsRefused)
{
	if (budowa == "Asan")
		GTEST_SKIP() << "the sanitizers need more address space than such limits leave";
	const int x = 10000000;
	const long szczyt = gleboko({program}, x) * 1024;
	const std::pair<long przebieg::*, std::string> limity[] = {
		{&przebieg::pamiec, "limit przestrzeni adresowej (ulimit -v)"},
		{&przebieg::dane, "limit segmentu danych (ulimit -d)"}};
	for (const auto &[limit, nazwa] : limity) {
		przebieg o;
		o.*limit = static_cast<long>(szczyt * 2.7);
		EXPECT_FALSE(odmowa_na(o, x)) << nazwa << " at 2.7 times the run's peak";
		o.*limit = szczyt / 2;
		const auto r = odmowa_na(o, x);
		ASSERT_TRUE(r) << nazwa << " at half the run's peak";
		EXPECT_EQ(r->skad, nazwa);
		EXPECT_LT(r->pozwala, szczyt / 2 >> 20);
		EXPECT_GT(r->potrzeba, szczyt >> 20);
		// The count it names is carried out under the limit, and little more.
		ASSERT_GT(r->miesci, x / 5);
		EXPECT_FALSE(odmowa_na(o, r->miesci)) << nazwa;
		EXPECT_TRUE(odmowa_na(o, r->miesci + r->miesci / 100)) << nazwa;
	}
}

TEST(MemoryCgroup, ACountBeyondTheMemoryAtHandIsRefusedBeforeTheDescent)
{
	const long limit = 300l << 20;
	W_CGROUP(c, limit);
	// Without the check the kernel kills it some way down the chain.
	const auto o = odmowa_na(w_grupie(c), 100000000);
	ASSERT_TRUE(o);
	// What the refusal says: the levels' memory and a little more, the
	// limit less what the cgroup holds already, and a count that fits.
	ASSERT_GT(budowy.poziom, 0);
	EXPECT_EQ(o->skad, "limit cgroup pamieci");
	EXPECT_GE(o->potrzeba, 1e8 * budowy.poziom / (1 << 20));
	EXPECT_LE(o->potrzeba, 1e8 * budowy.poziom * 1.05 / (1 << 20) + 4);
	EXPECT_LE(o->pozwala, limit >> 20);
	EXPECT_GE(o->pozwala, (limit >> 20) - 30);
	// The count named passes; the next run finds the cgroup holding a few
	// KiB more of the kernel's own, so it is tried a hair under.
	EXPECT_FALSE(odmowa_na(w_grupie(c), o->miesci - o->miesci / 200))
		<< "the count named is refused";
	EXPECT_TRUE(odmowa_na(w_grupie(c), o->miesci + o->miesci / 50));
	// What fits the limit is carried out in it.
	EXPECT_FALSE(odmowa_na(w_grupie(c), 1000000));
}

TEST(MemoryCgroup, NearTheMemoryLimitEveryRunIsWholeOrRefusedNeverKilled)
{
	const long limit = 500l << 20;
	W_CGROUP(c, limit);
	ASSERT_GT(budowy.poziom, 0);
	// As fractions of the levels the limit would hold with nothing else
	// in it: the page tables and the rest must be reckoned too.
	const double wszystkie = limit / budowy.poziom;
	// Killed they were in a narrow band just under the whole: that band is
	// swept finely, where a refusal costs nothing.
	EXPECT_FALSE(odmowa_na(w_grupie(c), static_cast<int>(wszystkie * 0.95)))
		<< "5% under the limit is refused";
	for (int tysieczne = 960; tysieczne <= 1000; tysieczne += tysieczne < 980 ? 5 : 1)
		odmowa_na(w_grupie(c), static_cast<int>(wszystkie * tysieczne / 1000));
}

// One figure of a cgroup's memory.stat.
long ze_statystyk(const cgroup &c, const std::string &nazwa)
{
	std::ifstream stat(c.folder + "/memory.stat");
	std::string n;
	long b = 0;
	while (stat >> n >> b && n != nazwa) {
	}
	return n == nazwa ? b : 0;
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
	const wynik w =
		uruchom({"/bin/sh", "-c",
			 "dd if=/dev/zero of=\"$0\" bs=1M count=250 conv=fsync 2>/dev/null" +
				 std::string(GetParam().polecenie),
			 folder.sciezka + "/plik"},
			w_grupie(c));
	ASSERT_EQ(w.status, 0) << w.err;
	ASSERT_GE(ze_statystyk(c, GetParam().lista), 200l << 20)
		<< "the page cache is not on " << GetParam().lista;
	// A stack of 100 MiB: more than the limit leaves beside the cache.
	EXPECT_FALSE(odmowa_na(w_grupie(c), static_cast<int>((100 << 20) / budowy.poziom)));
}

// Read twice more, the kernel keeps it on the active list, and drops it
// all the same.
INSTANTIATE_TEST_SUITE_P(
	MemoryCgroup, Podreczna,
	testing::Values(pamiec_podreczna{"Inactive", "total_inactive_file", ""},
			pamiec_podreczna{"Active", "total_active_file",
					 " && cat \"$0\" >/dev/null && cat \"$0\" >/dev/null"}),
	[](const auto &i) { return std::string(i.param.nazwa); });

TEST(MemoryCgroup, DirtyPageCacheInTheCgroupIsWrittenBackNotCountedAsUsed)
{
	const long limit = 256l << 20;
	W_CGROUP(c, limit);
	ASSERT_GT(budowy.poziom, 0);
	const tymczasowy folder("brudne", ".");
	// 200 MiB saved from inside the cgroup a moment before each run, not
	// yet on disk: the kernel writes it back and drops it before it kills.
	// A new file each time: one truncated and written again is flushed as
	// it is closed.
	// Written again where the kernel, busy elsewhere, has put most of it
	// on disk already.
	const auto zapisz = [&] {
		ponawiaj([&](std::string &wstrzymanie) {
			const wynik w = uruchom({"/bin/sh", "-c",
						 "rm -f \"$0\" && dd if=/dev/zero of=\"$0\" bs=1M "
						 "count=200 2>/dev/null",
						 folder.sciezka + "/plik"},
						w_grupie(c));
			ASSERT_EQ(w.status, 0) << w.err;
			// Dirty, or being written back where the kernel has begun.
			const long brudne =
				ze_statystyk(c, "total_dirty") + ze_statystyk(c, "total_writeback");
			if (brudne < 150l << 20)
				wstrzymanie = "the pages on disk already, " +
					      std::to_string(brudne >> 20) + " MiB dirty";
		});
	};
	const double wszystkie = limit / budowy.poziom;
	for (int procent : {40, 60, 80, 90}) {
		zapisz();
		EXPECT_FALSE(odmowa_na(w_grupie(c), static_cast<int>(wszystkie * procent / 100)))
			<< procent << "% of the limit, with 200 MiB dirty";
	}
	// Nearer the limit: whole or refused, and the count a refusal names
	// is carried out.
	for (int procent = 94; procent <= 100; procent += 2) {
		zapisz();
		const auto o = odmowa_na(w_grupie(c), static_cast<int>(wszystkie * procent / 100));
		if (!o)
			continue;
		zapisz();
		EXPECT_FALSE(odmowa_na(w_grupie(c), o->miesci - o->miesci / 100)) << procent << "%";
	}
}

TEST(MemoryCgroup, ACgroupNamespaceDoesNotHideTheLimit)
{
	W_CGROUP(c, 300l << 20);
	// Inside its own cgroup namespace the process's cgroup shows as /, and
	// the memory mount's root lies above it.
	const std::vector<std::string> unshare = {"/usr/bin/unshare", "--cgroup"};
	EXPECT_TRUE(odmowa_na(w_grupie(c), 30000000, unshare));
	EXPECT_TRUE(odmowa_na(w_grupie(c), 100000000, unshare));
	EXPECT_FALSE(odmowa_na(w_grupie(c), 1000000, unshare));
}

TEST(MemoryCgroup, AnotherMountOfTheMemoryHierarchyDoesNotHideTheLimit)
{
	W_CGROUP(c, 300l << 20);
	W_CGROUP(inna, 300l << 20, "-inna");
	// In a mount namespace of its own, a sibling cgroup mounted as well,
	// as container tools do: the process is not in it, and that says
	// nothing of its own limit.
	const tymczasowy gdzie("montaz");
	const std::vector<std::string> montaz = {
		"/usr/bin/unshare",
		"--mount",
		"/bin/sh",
		"-c",
		"mount --bind \"$1\" \"$0\" && shift && exec \"$@\"",
		gdzie.sciezka,
		inna.folder};
	EXPECT_FALSE(odmowa_na(w_grupie(c), 1000000, montaz));
	const auto o = odmowa_na(w_grupie(c), 100000000, montaz);
	ASSERT_TRUE(o);
	EXPECT_EQ(o->skad, "limit cgroup pamieci");
}

} // namespace
