/*
 * Looks up the tests' settings in the environment afresh at each call, and makes scratch folders
 * that delete themselves.
 */
#include "otoczenie.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <stdlib.h>

void pion(bool ok, const char *co)
{
	if (!ok)
		throw std::runtime_error(std::string(co) + ": " + std::strerror(errno));
}

std::string smietnik()
{
	const char *t = std::getenv("TMPDIR");
	return t && *t ? t : "/tmp";
}

tymczasowy::tymczasowy(const std::string &nazwa, const std::string &gdzie)
{
	std::string wzor = gdzie + "/rekurencja-" + nazwa + "-XXXXXX";
	// mkdtemp fills in the X's in place, so wzor names the folder only afterwards.
	pion(mkdtemp(wzor.data()) != nullptr, "mkdtemp");
	sciezka = wzor;
}

tymczasowy::~tymczasowy()
{
	// With an error code, a failed removal does not throw from the destructor.
	std::error_code e;
	std::filesystem::remove_all(sciezka, e);
}

bool pod_ci()
{
	const char *ci = std::getenv("CI");
	// CI=1 does not count.
	return ci && std::string(ci) == "true";
}

std::string z_otoczenia(const char *nazwa, const char *inaczej)
{
	const char *v = std::getenv(nazwa);
	// A variable set but empty yields "", not inaczej.
	return v ? v : inaczej;
}
