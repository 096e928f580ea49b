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
