#include "stan.h"

#include <fstream>
#include <string>

#include "zegar.h"

char stan(pid_t p)
{
	std::ifstream f("/proc/" + std::to_string(p) + "/stat");
	std::string s;
	std::getline(f, s);
	const auto i = s.rfind(')');
	return i == std::string::npos || i + 2 >= s.size() ? '?' : s[i + 2];
}

bool czekaj_na_stan(pid_t p, bool zatrzymany, int ms)
{
	// Looked at often: the races catch a stop as it happens.
	return doczekaj([&] { return (stan(p) == 'T') == zatrzymany; }, ms, 100);
}
