// Reading what the memory cgroups still allow, from fixture copies of the
// proc and cgroup files of the layouts a system may have.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "posix/cgroup.h"
#include "proces.h"

namespace {

constexpr std::uint64_t M = 1 << 20, brak = UINT64_MAX;
const std::optional<std::uint64_t> nieznany; // the process in no mount of its hierarchy
const std::string pid = "4242";              // the process the files are of

struct uklad {
	const char *nazwa;
	std::map<std::string, std::string> pliki; // path below the root: contents
	std::optional<std::uint64_t> zostalo;
};

void PrintTo(const uklad &u, std::ostream *o)
{
	*o << u.nazwa;
}

// mountinfo lines of the two kinds of memory cgroup mount.
std::string v1(const std::string &korzen, const std::string &gdzie)
{
	return "30 25 0:26 " + korzen + " " + gdzie + " rw,nosuid - cgroup cgroup rw,memory\n";
}
std::string v2(const std::string &korzen, const std::string &gdzie)
{
	return "31 25 0:27 " + korzen + " " + gdzie + " rw shared:9 - cgroup2 cgroup2 rw\n";
}
const std::string inne = "22 1 8:1 / / rw,relatime - ext4 /dev/vda rw\n"
			 "26 25 0:23 / /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n";
const std::string mv1 = "/sys/fs/cgroup/memory", mv2 = "/sys/fs/cgroup";
const std::string stat_v1 = "cache 0\ntotal_inactive_file ", stat_v2 = "anon 0\ninactive_file ";

// A v1 cgroup folder's files: limit, usage, inactive file pages.
void grupa1(std::map<std::string, std::string> &p, const std::string &d, std::uint64_t g,
	    std::uint64_t u, std::uint64_t pliki = 0)
{
	p[d + "/memory.limit_in_bytes"] = std::to_string(g) + "\n";
	p[d + "/memory.usage_in_bytes"] = std::to_string(u) + "\n";
	p[d + "/memory.stat"] = stat_v1 + std::to_string(pliki) + "\n";
}

void grupa2(std::map<std::string, std::string> &p, const std::string &d, const std::string &g,
	    std::uint64_t u, std::uint64_t pliki = 0)
{
	p[d + "/memory.max"] = g + "\n";
	p[d + "/memory.current"] = std::to_string(u) + "\n";
	p[d + "/memory.stat"] = stat_v2 + std::to_string(pliki) + "\n";
}

std::vector<uklad> uklady()
{
	std::vector<uklad> u;
	auto dodaj =
		[&](const char *nazwa, std::string mountinfo, std::string cgroup,
		    std::optional<std::uint64_t> zostalo) -> std::map<std::string, std::string> & {
		u.push_back({nazwa,
			     {{"/proc/self/mountinfo", inne + mountinfo},
			      {"/proc/self/cgroup", cgroup}},
			     zostalo});
		return u.back().pliki;
	};
	// The tightest level of the path counts, not just the process's own.
	auto &a = dodaj("V1Nested", v1("/", mv1), "5:cpu:/\n4:memory:/a/b\n", 5 * M);
	grupa1(a, mv1 + "/a/b", 100 * M, 10 * M);
	grupa1(a, mv1 + "/a", 50 * M, 45 * M);
	grupa1(a, mv1, 9223372036854771712u, 900 * M);
	// Clean page cache is dropped before the limit bites.
	auto &b = dodaj("V1PageCache", v1("/", mv1), "4:memory:/t\n", 260 * M);
	grupa1(b, mv1 + "/t", 300 * M, 290 * M, 250 * M);
	auto &c = dodaj("V2", v2("/", mv2), "0::/user.slice/s.scope\n", 180 * M);
	grupa2(c, mv2 + "/user.slice/s.scope", "max", 40 * M, 10 * M);
	grupa2(c, mv2 + "/user.slice", std::to_string(200 * M), 50 * M, 30 * M);
	auto &d = dodaj("V2Unlimited", v2("/", mv2), "0::/a\n", brak);
	grupa2(d, mv2 + "/a", "max", 40 * M);
	// Memory on v1, the unified tree with no memory controller.
	auto &e = dodaj("Hybrid", v1("/", mv1) + v2("/", "/sys/fs/cgroup/unified"),
			"4:memory:/p\n0::/p\n", 70 * M);
	grupa1(e, mv1 + "/p", 100 * M, 30 * M);
	// Inside a container: the mount shows the container's own cgroup.
	auto &f = dodaj("ContainerRoot", v2("/docker/abc", mv2), "0::/docker/abc\n", 60 * M);
	grupa2(f, mv2, std::to_string(64 * M), 4 * M);
	auto &g = dodaj("ContainerNested", v1("/docker/abc", mv1), "4:memory:/docker/abc/x\n",
			10 * M);
	grupa1(g, mv1 + "/x", 30 * M, 10 * M);
	grupa1(g, mv1, 100 * M, 90 * M);
	// Mounts of other subtrees, the process in none of their folders: its
	// limit is unknown, and nothing is taken as free.
	auto &h = dodaj("V1OtherSubtree", v1("/foo", mv1), "4:memory:/bar\n", nieznany);
	grupa1(h, mv1 + "/bar", 10 * M, 9 * M);
	grupa1(h, mv1, 10 * M, 9 * M);
	auto &i = dodaj("V1PrefixNotAncestor", v1("/foo", mv1), "4:memory:/foobar\n", nieznany);
	grupa1(i, mv1 + "bar", 10 * M, 9 * M);
	grupa1(i, mv1, 10 * M, 9 * M);
	auto &j = dodaj("V2OtherContainer", v2("/docker/abc", mv2), "0::/user.slice/u.scope\n",
			nieznany);
	grupa2(j, mv2 + "/user.slice/u.scope", std::to_string(10 * M), 9 * M);
	grupa2(j, mv2, std::to_string(10 * M), 9 * M);
	j[mv2 + "/cgroup.controllers"] = "cpu io memory pids\n";
	// A unified tree with no memory controller says nothing of memory.
	auto &j2 =
		dodaj("V2OtherNoMemory", v2("/docker/abc", mv2), "0::/user.slice/u.scope\n", brak);
	j2[mv2 + "/cgroup.controllers"] = "cpu io pids\n";
	// A cgroup namespace: the process's cgroup shows as /, the mount's root
	// as above it; the folder is the one whose cgroup.procs holds it.
	auto &n = dodaj("V1Namespace", v1("/..", mv1), "4:memory:/\n", 20 * M);
	grupa1(n, mv1 + "/ns/x", 300 * M, 280 * M);
	n[mv1 + "/ns/x/cgroup.procs"] = "17\n" + pid + "\n";
	n[mv1 + "/ns/cgroup.procs"] = "1\n";
	grupa1(n, mv1 + "/ns", 500 * M, 280 * M);
	auto &n2 = dodaj("V2Namespace", v2("/../..", mv2), "0::/\n", 30 * M);
	grupa2(n2, mv2 + "/a/b", std::to_string(40 * M), 10 * M);
	n2[mv2 + "/a/b/cgroup.procs"] = pid + "\n";
	n2[mv2 + "/cgroup.controllers"] = "memory\n";
	auto &n3 = dodaj("V1NamespaceNotFound", v1("/..", mv1), "4:memory:/\n", nieznany);
	grupa1(n3, mv1 + "/ns/x", 300 * M, 280 * M);
	n3[mv1 + "/ns/x/cgroup.procs"] = "17\n";
	// A second mount of the hierarchy showing another subtree, as container
	// tools make, says nothing where the first shows the process.
	auto &s = dodaj("V1SiblingMountedToo", v1("/", mv1) + v1("/inna", "/run/inna"),
			"4:memory:/a\n", 90 * M);
	grupa1(s, mv1 + "/a", 100 * M, 10 * M);
	s["/run/inna/cgroup.procs"] = "17\n";
	auto &s2 = dodaj("V2SiblingMountedToo", v2("/inna", "/run/inna") + v2("/", mv2), "0::/a\n",
			 90 * M);
	grupa2(s2, mv2 + "/a", std::to_string(100 * M), 10 * M);
	s2["/run/inna/cgroup.procs"] = "17\n";
	s2["/run/inna/cgroup.controllers"] = "memory\n";
	// A namespace hiding the way, and a sibling mounted too: the mount whose
	// cgroup.procs lists the process has it.
	auto &s3 = dodaj("V1NamespaceSiblingMountedToo",
			 v1("/../inna", "/run/inna") + v1("/..", mv1), "4:memory:/\n", 20 * M);
	grupa1(s3, mv1 + "/ns", 300 * M, 280 * M);
	s3[mv1 + "/ns/cgroup.procs"] = pid + "\n";
	s3["/run/inna/cgroup.procs"] = "17\n";
	// File pages on either list are free, dirty or being written back too,
	// all but those the process itself has mapped.
	auto &p = dodaj("V1ActiveCache", v1("/", mv1), "4:memory:/t\n", 200 * M);
	grupa1(p, mv1 + "/t", 300 * M, 290 * M);
	p[mv1 + "/t/memory.stat"] = "cache 0\ntotal_active_file " + std::to_string(150 * M) +
				    "\ntotal_inactive_file " + std::to_string(50 * M) +
				    "\ntotal_dirty " + std::to_string(20 * M) +
				    "\ntotal_writeback " + std::to_string(10 * M) + "\n";
	p["/proc/self/status"] = "Name:\trekurencja\nRssFile:\t     " + std::to_string(10 * 1024) +
				 " kB\nRssShmem: 0 kB\n";
	auto &q = dodaj("V2ActiveCache", v2("/", mv2), "0::/t\n", 160 * M);
	grupa2(q, mv2 + "/t", std::to_string(300 * M), 290 * M);
	q[mv2 + "/t/memory.stat"] = "anon 0\nactive_file " + std::to_string(100 * M) +
				    "\ninactive_file " + std::to_string(50 * M) + "\nfile_dirty " +
				    std::to_string(5 * M) + "\nfile_writeback " +
				    std::to_string(5 * M) + "\n";
	// A blank in the mount point, escaped in mountinfo.
	auto &k =
		dodaj("BlankInMountPoint", v1("/", "/srv/my\\040cgroups"), "4:memory:/q\n", 8 * M);
	grupa1(k, "/srv/my cgroups/q", 10 * M, 2 * M);
	// A limit lowered under a running group: its use stands above it, and
	// nothing is left, never all.
	auto &r = dodaj("V1UsageAboveTheLimit", v1("/", mv1), "4:memory:/g\n", 0);
	grupa1(r, mv1 + "/g", 10 * M, 12 * M);
	auto &r2 = dodaj("V2UsageAboveTheLimit", v2("/", mv2), "0::/g\n", 0);
	grupa2(r2, mv2 + "/g", std::to_string(10 * M), 12 * M);
	dodaj("NoMemoryCgroup", "", "5:cpu:/\n0::/\n", brak);
	return u;
}

class Uklady : public testing::TestWithParam<uklad> {};

TEST_P(Uklady, TheTightestLimitOnTheProcesssPathCounts)
{
	const tymczasowy korzen("cgroup");
	for (const auto &[sciezka, tresc] : GetParam().pliki) {
		const std::string p = korzen.sciezka + sciezka;
		std::filesystem::create_directories(std::filesystem::path(p).parent_path());
		std::ofstream(p) << tresc;
	}
	EXPECT_EQ(w_cgroup(korzen.sciezka, pid), GetParam().zostalo);
}

INSTANTIATE_TEST_SUITE_P(Cgroups, Uklady, testing::ValuesIn(uklady()),
			 [](const auto &i) { return std::string(i.param.nazwa); });

} // namespace
