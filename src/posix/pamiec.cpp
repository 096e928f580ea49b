// What memory and address space the process can still get: the limits of
// its memory cgroups, its resource limits, and the system's memory.
#include "pamiec.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include <sys/resource.h>
#include <unistd.h>

#include "posix/cgroup.h"
#include "ramka.h"

namespace {

using bajty = std::uint64_t;
constexpr bajty bez_granicy = UINT64_MAX;

// A number from a file: a size, or "max" for none.
bajty z_pliku(const std::string &plik)
{
	std::ifstream f(plik);
	std::string s;
	char *za = nullptr;
	const bajty b = f >> s ? std::strtoull(s.c_str(), &za, 10) : 0;
	return za && *za == '\0' && za != s.c_str() ? b : bez_granicy;
}

// The figures of a file of "name value" lines, read once.
using pola = std::map<std::string, bajty>;
pola z_pol(const std::string &plik)
{
	pola p;
	std::ifstream f(plik);
	for (std::string l; std::getline(f, l);) {
		std::istringstream s(l);
		std::string n;
		bajty b;
		if (s >> n >> b)
			p.emplace(n, b);
	}
	return p;
}

// One of them, brak where it is missing.
bajty pole(const pola &p, const std::string &nazwa, bajty brak = 0)
{
	const auto i = p.find(nazwa);
	return i == p.end() ? brak : i->second;
}

// What one cgroup folder has left: its limit less what it uses. The file
// pages in that use are taken as free, on either list, dirty or being
// written back too: the kernel writes them back and drops them before it
// kills. All but the process's own (wlasne), which it needs mapped.
bajty zostalo_w(const grupa &g, bajty wlasne)
{
	const std::string &d = g.folder;
	const bajty limit = z_pliku(d + (g.v2 ? "/memory.max" : "/memory.limit_in_bytes"));
	const bajty u = z_pliku(d + (g.v2 ? "/memory.current" : "/memory.usage_in_bytes"));
	if (limit == bez_granicy || u == bez_granicy)
		return bez_granicy;
	const pola stat = z_pol(d + "/memory.stat");
	const auto f = [&](const char *v1, const char *v2) { return pole(stat, g.v2 ? v2 : v1); };
	const bajty pliki =
		f("total_active_file", "active_file") + f("total_inactive_file", "inactive_file");
	const bajty wolne = pliki > wlasne ? pliki - wlasne : 0;
	const bajty zajete = u - std::min(u, wolne);
	return limit > zajete ? limit - zajete : 0;
}

// What the system still has: memory it can give without swapping, and swap.
bajty w_systemie()
{
	const pola m = z_pol("/proc/meminfo");
	const bajty kb = pole(m, "MemAvailable:", bez_granicy);
	return kb == bez_granicy ? kb : (kb + pole(m, "SwapFree:")) * 1024;
}

// What a resource limit leaves above what the process has (ma_kb, a
// figure of its status).
bajty pod_limitem(int zasob, bajty ma_kb)
{
	rlimit r;
	if (getrlimit(zasob, &r) != 0 || r.rlim_cur == RLIM_INFINITY)
		return bez_granicy;
	const bajty juz = ma_kb * 1024;
	return r.rlim_cur > juz ? r.rlim_cur - juz : 0;
}

} // namespace

std::optional<bajty> w_cgroup(const std::string &korzen, const std::string &pid)
{
	const auto g = grupy(korzen, pid);
	if (!g)
		return std::nullopt;
	const bajty wlasne = pole(z_pol(korzen + "/proc/self/status"), "RssFile:") * 1024;
	bajty zostalo = bez_granicy;
	for (const grupa &z : *g)
		zostalo = std::min(zostalo, zostalo_w(z, wlasne));
	return zostalo;
}

std::vector<granica> granice()
{
	const auto c = w_cgroup("", std::to_string(getpid()));
	const pola status = z_pol("/proc/self/status");
	return {{"system", w_systemie(), false},
		c ? granica{"limit cgroup pamieci", *c, false}
		  : granica{"cgroup pamieci, w ktorej nie znaleziono procesu,", 0, false},
		{"limit przestrzeni adresowej (ulimit -v)",
		 pod_limitem(RLIMIT_AS, pole(status, "VmSize:")), true},
		{"limit segmentu danych (ulimit -d)",
		 pod_limitem(RLIMIT_DATA, pole(status, "VmData:")), true}};
}
