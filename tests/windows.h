// The Windows builds beside this tree, and the tools the tests need for them.
#pragma once

#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "proces.h"

inline const std::string katalog = WINDOWS_DIR; // holds win32/ and win64/

inline bool jest(const std::string &plik)
{
	return access(plik.c_str(), F_OK) == 0;
}

// Missing tools skip these tests on a developer's machine, never under CI.
inline void potrzebne(const std::string &plik)
{
	if (jest(plik))
		return;
	if (pod_ci())
		FAIL() << "missing under CI: " << plik;
	GTEST_SKIP() << "skipped, missing: " << plik;
}
