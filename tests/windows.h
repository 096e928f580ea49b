// The Windows builds and the packages beside this tree, and the tools the
// tests need for them.
#pragma once

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "proces.h"

// The folder of every build tree (win32/ and win64/ among them), where the
// packages are made too.
inline const std::string drzewa = DRZEWA;

inline bool jest(const std::string &plik)
{
	return access(plik.c_str(), F_OK) == 0;
}

// Missing tools skip the test on a developer's machine and fail it under
// CI; either way the test stops here.
#define POTRZEBNE(plik)                                                                            \
	do {                                                                                       \
		const std::string potrzebny_ = (plik);                                             \
		if (jest(potrzebny_))                                                              \
			break;                                                                     \
		if (pod_ci())                                                                      \
			FAIL() << "missing under CI: " << potrzebny_;                              \
		GTEST_SKIP() << "missing: " << potrzebny_;                                         \
	} while (0)

inline std::string tresc(const std::string &sciezka)
{
	std::ifstream f(sciezka, std::ios::binary);
	return {std::istreambuf_iterator<char>(f), {}};
}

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
