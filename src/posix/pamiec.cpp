// What memory the process can still get: its memory cgroups' limits and the system's.
#include "stos.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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

// What the memory cgroup (v1 or v2) of the process still allows: each
// cgroup on its path up to the root has a limit and what it uses already.
bajty w_cgroup()
{
	bajty zostalo = bez_granicy;
	std::ifstream mountinfo("/proc/self/mountinfo");
	for (std::string linia; std::getline(mountinfo, linia);) {
		// ID PARENT MAJ:MIN ROOT MOUNTPOINT OPTIONS... - TYPE SOURCE SUPER
		std::istringstream l(linia);
		std::string pole, korzen, gdzie, typ, zrodlo, opcje;
		l >> pole >> pole >> pole >> korzen >> gdzie;
		while (l >> pole && pole != "-") {
		}
		l >> typ >> zrodlo >> opcje;
		const bool v2 = typ == "cgroup2";
		if (!v2 &&
		    !(typ == "cgroup" && ("," + opcje + ",").find(",memory,") != std::string::npos))
			continue;
		const std::string granica = v2 ? "/memory.max" : "/memory.limit_in_bytes";
		const std::string uzyte = v2 ? "/memory.current" : "/memory.usage_in_bytes";
		std::ifstream cgroup("/proc/self/cgroup");
		for (std::string c; std::getline(cgroup, c);) {
			// ID:CONTROLLERS:PATH; v2 has ID 0 and no controllers
			const auto a = c.find(':'), b = c.find(':', a + 1);
			const std::string kontrolery = c.substr(a + 1, b - a - 1);
			std::string sciezka = c.substr(b + 1);
			if (v2 ? !kontrolery.empty()
			       : ("," + kontrolery + ",").find(",memory,") == std::string::npos)
				continue;
			if (korzen != "/" && sciezka.compare(0, korzen.size(), korzen) == 0)
				sciezka.erase(0, korzen.size());
			for (;;) {
				const std::string d = gdzie + (sciezka == "/" ? "" : sciezka);
				const bajty g = z_pliku(d + granica), u = z_pliku(d + uzyte);
				if (g != bez_granicy && u != bez_granicy)
					zostalo = std::min(zostalo, g > u ? g - u : 0);
				const auto k = sciezka.rfind('/');
				if (sciezka.empty() || sciezka == "/" || k == std::string::npos)
					break;
				sciezka.erase(k == 0 ? 1 : k);
			}
		}
	}
	return zostalo;
}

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
	return potrzeba(n) <= std::min(w_cgroup(), w_systemie());
}
