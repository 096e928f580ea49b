// The packages' archives, as CMake reads them.
#pragma once

#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "proces.h"

// The entries of a ZIP or tar archive, as CMake lists them.
inline std::set<std::string> spis(const std::string &archiwum)
{
	const wynik w = uruchom({CMAKE, "-E", "tar", "tf", archiwum});
	EXPECT_EQ(w.status, 0) << w.err;
	std::set<std::string> pliki;
	std::istringstream s(w.out);
	for (std::string l; std::getline(s, l);)
		pliki.insert(l);
	return pliki;
}

// The archive unpacked into folder.
inline bool rozpakuj(const std::string &archiwum, const std::string &folder)
{
	const wynik w = uruchom(
		{"/bin/sh", "-c", "cd \"$0\" && \"$1\" -E tar xf \"$2\"", folder, CMAKE, archiwum});
	EXPECT_EQ(w.status, 0) << w.err;
	return w.status == 0;
}
