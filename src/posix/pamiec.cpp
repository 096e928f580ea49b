// What memory the process can still get: its memory cgroups' limits and the system's.
#include "posix/pamiec.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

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

// What one cgroup folder has left: its limit less what it uses, less the
// inactive file pages in that use, which the kernel drops before it fails.
bajty zostalo_w(const std::string &d, bool v2)
{
	const bajty g = z_pliku(d + (v2 ? "/memory.max" : "/memory.limit_in_bytes"));
	const bajty u = z_pliku(d + (v2 ? "/memory.current" : "/memory.usage_in_bytes"));
	if (g == bez_granicy || u == bez_granicy)
		return bez_granicy;
	const bajty pliki =
		ze_statystyk(d + "/memory.stat", v2 ? "inactive_file" : "total_inactive_file");
	const bajty zajete = u - std::min(u, pliki);
	return g > zajete ? g - zajete : 0;
}

} // namespace

bajty w_cgroup(const std::string &korzen)
{
	std::vector<std::string> grupy; // ID:CONTROLLERS:PATH; v2 has ID 0 and no controllers
	std::ifstream cgroup(korzen + "/proc/self/cgroup");
	for (std::string c; std::getline(cgroup, c);)
		grupy.push_back(c);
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
		gdzie = odkoduj(gdzie);
		for (const std::string &c : grupy) {
			const auto a = c.find(':'), b = c.find(':', a + 1);
			if (b == std::string::npos)
				continue;
			const std::string kontrolery = c.substr(a + 1, b - a - 1);
			std::string sciezka = c.substr(b + 1);
			if (v2 ? !kontrolery.empty() : !ma_pamiec(kontrolery))
				continue;
			// The mount shows a subtree: only a cgroup inside it is there.
			if (zrodlo != "/") {
				if (sciezka.compare(0, zrodlo.size(), zrodlo) != 0 ||
				    (sciezka.size() > zrodlo.size() &&
				     sciezka[zrodlo.size()] != '/'))
					continue;
				sciezka.erase(0, zrodlo.size());
			}
			for (;;) {
				const std::string d =
					korzen + gdzie + (sciezka == "/" ? "" : sciezka);
				zostalo = std::min(zostalo, zostalo_w(d, v2));
				const auto k = sciezka.rfind('/');
				if (sciezka.empty() || sciezka == "/" || k == std::string::npos)
					break;
				sciezka.erase(k == 0 ? 1 : k);
			}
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
	return potrzeba(n) <= std::min(w_cgroup(""), w_systemie());
}
