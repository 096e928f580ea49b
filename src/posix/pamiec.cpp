// What memory the process can still get: its memory cgroups' limits and the system's.
#include "posix/pamiec.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "stos.h"

namespace {

using bajty = std::uint64_t;
constexpr bajty bez_granicy = UINT64_MAX;

// A number from a file: a size, or "max" for none.
bajty z_pliku(const std::string &plik)
{
	std::ifstream f(plik);
	std::string s;
	char *koniec = nullptr;
	const bajty b = f >> s ? std::strtoull(s.c_str(), &koniec, 10) : 0;
	return koniec && *koniec == '\0' && koniec != s.c_str() ? b : bez_granicy;
}

// One figure of a memory.stat file, 0 where it is missing.
bajty ze_statystyk(const std::string &plik, const std::string &nazwa)
{
	std::ifstream f(plik);
	std::string n;
	bajty b;
	while (f >> n >> b)
		if (n == nazwa)
			return b;
	return 0;
}

// mountinfo writes a blank, a tab, a line end and a backslash as \ and
// three octal digits.
std::string odkoduj(const std::string &s)
{
	const auto osemkowa = [](char c) { return c >= '0' && c <= '7'; };
	std::string w;
	for (std::size_t i = 0; i < s.size(); i++) {
		if (s[i] == '\\' && i + 3 < s.size() && osemkowa(s[i + 1]) && osemkowa(s[i + 2]) &&
		    osemkowa(s[i + 3])) {
			w += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 +
					       (s[i + 3] - '0'));
			i += 3;
		} else {
			w += s[i];
		}
	}
	return w;
}

bool ma_pamiec(const std::string &lista)
{
	return ("," + lista + ",").find(",memory,") != std::string::npos;
}

// The clean file pages in a cgroup's use, which the kernel drops before it
// fails: on either list, less what is dirty or being written back.
bajty czyste_pliki(const std::string &d, bool v2)
{
	const auto f = [&](const char *a, const char *b) {
		return ze_statystyk(d + "/memory.stat", v2 ? b : a);
	};
	const bajty pliki =
		f("total_active_file", "active_file") + f("total_inactive_file", "inactive_file");
	const bajty brudne =
		f("total_dirty", "file_dirty") + f("total_writeback", "file_writeback");
	return pliki > brudne ? pliki - brudne : 0;
}

// Whether a unified tree has the memory controller, as its root says.
bool ma_kontroler_pamieci(const std::string &gdzie)
{
	std::string lista;
	std::getline(std::ifstream(gdzie + "/cgroup.controllers"), lista, '\0');
	for (char &z : lista)
		z = z == ' ' || z == '\n' ? ',' : z;
	return ma_pamiec(lista);
}

// What one cgroup folder has left: its limit less what it uses, counting as
// free the clean file pages in that use but the process's own (wlasne),
// which it needs mapped.
bajty zostalo_w(const std::string &d, bool v2, bajty wlasne)
{
	const bajty g = z_pliku(d + (v2 ? "/memory.max" : "/memory.limit_in_bytes"));
	const bajty u = z_pliku(d + (v2 ? "/memory.current" : "/memory.usage_in_bytes"));
	if (g == bez_granicy || u == bez_granicy)
		return bez_granicy;
	const bajty pliki = czyste_pliki(d, v2);
	const bajty wolne = pliki > wlasne ? pliki - wlasne : 0;
	const bajty zajete = u - std::min(u, wolne);
	return g > zajete ? g - zajete : 0;
}

// The file pages mapped by this process, from its status.
bajty wlasne_pliki(const std::string &korzen)
{
	std::ifstream f(korzen + "/proc/self/status");
	for (std::string nazwa; f >> nazwa;) {
		bajty kb;
		if (nazwa == "RssFile:" && f >> kb)
			return kb * 1024;
		f.ignore(256, '\n');
	}
	return 0;
}

// Where the process's cgroup is not below the mount's root as the files
// say (a cgroup namespace shows it as /, and the mount's root as /..): the
// folder below the mount whose cgroup.procs holds the process, relative to
// the mount; none where no folder does.
std::optional<std::string> z_procs(const std::string &gdzie, const std::string &pid)
{
	namespace fs = std::filesystem;
	const auto ma = [&](const fs::path &d) {
		std::ifstream f(d / "cgroup.procs");
		for (std::string p; f >> p;)
			if (p == pid)
				return true;
		return false;
	};
	if (ma(gdzie))
		return "/";
	std::error_code e;
	for (fs::recursive_directory_iterator
		     i(gdzie, fs::directory_options::skip_permission_denied, e),
	     koniec;
	     !e && i != koniec; i.increment(e)) {
		if (i->is_directory(e) && ma(i->path()))
			return i->path().string().substr(gdzie.size());
	}
	return std::nullopt;
}

// The cgroup at sciezka below the mount at gdzie, and each above it up to
// the mount: the least any of them has left.
bajty w_galezi(const std::string &gdzie, std::string sciezka, bool v2, bajty wlasne)
{
	bajty zostalo = bez_granicy;
	for (;;) {
		zostalo = std::min(zostalo,
				   zostalo_w(gdzie + (sciezka == "/" ? "" : sciezka), v2, wlasne));
		const auto k = sciezka.rfind('/');
		if (sciezka.empty() || sciezka == "/" || k == std::string::npos)
			return zostalo;
		sciezka.erase(k == 0 ? 1 : k);
	}
}

} // namespace

bajty w_cgroup(const std::string &korzen, const std::string &pid)
{
	std::vector<std::string> grupy; // ID:CONTROLLERS:PATH; v2 has ID 0 and no controllers
	std::ifstream cgroup(korzen + "/proc/self/cgroup");
	for (std::string c; std::getline(cgroup, c);)
		grupy.push_back(c);
	const bajty wlasne = wlasne_pliki(korzen);
	bajty zostalo = bez_granicy;
	std::ifstream mountinfo(korzen + "/proc/self/mountinfo");
	for (std::string linia; std::getline(mountinfo, linia);) {
		// ID PARENT MAJ:MIN ROOT MOUNTPOINT OPTIONS... - TYPE SOURCE SUPER
		std::istringstream l(linia);
		std::string pole, zrodlo, gdzie, typ, opcje;
		l >> pole >> pole >> pole >> zrodlo >> gdzie;
		while (l >> pole && pole != "-") {
		}
		l >> typ >> pole >> opcje;
		const bool v2 = typ == "cgroup2";
		if (!v2 && !(typ == "cgroup" && ma_pamiec(opcje)))
			continue;
		zrodlo = odkoduj(zrodlo);
		gdzie = korzen + odkoduj(gdzie);
		for (const std::string &c : grupy) {
			const auto a = c.find(':'), b = c.find(':', a + 1);
			if (b == std::string::npos)
				continue;
			const std::string kontrolery = c.substr(a + 1, b - a - 1);
			std::string sciezka = c.substr(b + 1);
			if (v2 ? !kontrolery.empty() : !ma_pamiec(kontrolery))
				continue;
			// The mount shows a subtree: a cgroup inside it is there.
			const bool w_nim =
				zrodlo == "/" || (sciezka.compare(0, zrodlo.size(), zrodlo) == 0 &&
						  (sciezka.size() == zrodlo.size() ||
						   sciezka[zrodlo.size()] == '/'));
			if (w_nim) {
				if (zrodlo != "/")
					sciezka.erase(0, zrodlo.size());
				zostalo = std::min(zostalo, w_galezi(gdzie, sciezka, v2, wlasne));
				continue;
			}
			// Elsewhere, or hidden by a namespace: found by its processes;
			// where a memory controller is there and the process is not
			// found, its limit is unknown, and nothing is assumed free.
			if (v2 && !ma_kontroler_pamieci(gdzie))
				continue;
			const auto znaleziona = z_procs(gdzie, pid);
			zostalo = std::min(
				zostalo, znaleziona ? w_galezi(gdzie, *znaleziona, v2, wlasne) : 0);
		}
	}
	return zostalo;
}

namespace {

// What the system still has: memory it can give without swapping, and swap.
bajty w_systemie()
{
	std::ifstream f("/proc/meminfo");
	bajty kb = 0, ile;
	bool jest = false;
	for (std::string nazwa; f >> nazwa >> ile && f.ignore(64, '\n');) {
		if (nazwa == "MemAvailable:" || nazwa == "SwapFree:") {
			kb += ile;
			jest |= nazwa == "MemAvailable:";
		}
	}
	return jest ? kb * 1024 : bez_granicy;
}

} // namespace

bool starczy_pamieci(int n)
{
	return potrzeba(n) <= std::min(w_cgroup("", std::to_string(getpid())), w_systemie());
}
