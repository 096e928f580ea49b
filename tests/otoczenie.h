// The tests' own surroundings, as Git's t/test-lib gives each script
// them: whether this is CI, the program under test and the build trees,
// a folder of one's own that goes with all it holds, what a test needs
// before it can run, and a file's bytes.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

// Under CI what a test needs must be there: it fails rather than skips.
bool pod_ci();

// A variable of the environment, or inaczej where it is unset: how a
// tree's test entries name the programs under test (REKURENCJA_PROGRAM and
// the rest) to a test program built in another tree.
std::string z_otoczenia(const char *nazwa, const char *inaczej = "");

// The program under test: this tree's, or the one the entry names.
inline const std::string program = z_otoczenia("REKURENCJA_PROGRAM", PROGRAM);

// The tests' own folder for what they make, in the build tree (TMPDIR, as
// the test program sets it): an entry killed before its destructors ran
// leaves nothing outside the build tree.
std::string smietnik();

// A fresh folder in gdzie, removed with all it holds when it goes out of
// scope, also when a test stops early.
struct tymczasowy {
	explicit tymczasowy(const std::string &nazwa, const std::string &gdzie = smietnik());
	~tymczasowy();
	tymczasowy(const tymczasowy &) = delete;
	tymczasowy &operator=(const tymczasowy &) = delete;
	std::string sciezka;
};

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

// Throws with errno's text when ok is false.
void pion(bool ok, const char *co);
