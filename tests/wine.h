// The Windows builds under Wine: each in a prefix of its own architecture,
// with one server for the test program; a console that Wine makes of a terminal.
#pragma once

#include <ostream>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "otoczenie.h"
#include "proces.h"
#include "terminal.h"

struct pod_wine {
	const char *nazwa, *loader; // nazwa is also Wine's WINEARCH
	const char *mingw;          // its tools' prefix
	int najwiecej;              // the bound it carries out
	int gleboko;                // a count it must carry out byte-exact
	bool emulowany;             // 32-bit code runs here only through qemu
};
void PrintTo(const pod_wine &b, std::ostream *o);
extern const pod_wine wine32, wine64;

std::vector<std::string> srodowisko_wine(const pod_wine &b);
// A run's options under that build's prefix.
przebieg przebieg_wine(const pod_wine &b, std::string wejscie = {});
// Skips, or fails under CI, without the tools; sets the prefix up once,
// its server kept for the whole test program and stopped at its end.
void przygotuj(const pod_wine &b);

// A suite over the builds, alone or each with a second part (P a tuple).
template <typename P>
class WineTest : public testing::TestWithParam<P> {
      protected:
	void SetUp() override
	{
		przygotuj(wine());
	}
	const pod_wine &wine() const
	{
		if constexpr (std::is_same_v<P, pod_wine>)
			return this->GetParam();
		else
			return std::get<0>(this->GetParam());
	}
	std::string exe(const std::string &nazwa = "rekurencja.exe") const
	{
		return drzewa + "/" + wine().nazwa + "/" + nazwa;
	}
};

// The names of a suite's rows: the build's, then its second part's.
struct nazwy_wine {
	std::string operator()(const testing::TestParamInfo<pod_wine> &i) const
	{
		return i.param.nazwa;
	}
	template <typename T>
	std::string operator()(const testing::TestParamInfo<std::tuple<pod_wine, T>> &i) const
	{
		return std::string(std::get<0>(i.param).nazwa) + "_" + std::get<1>(i.param).nazwa;
	}
};

// In a console, up to the program's prompt for the count.
void do_odpowiedzi(terminal &t);
// The same where cmd starts the program: cmd under load now and then
// finds no program where it is ("Can't recognize", status 9009), and the
// program never starts. That evidence, for another try (ponawiaj), or ""
// where the prompt came.
std::string nie_uruchomiony(terminal &t);
// The reply 3 typed, and the pause waited for: its last pair first (Wine
// under qemu may take long to show it), then its prompt within seconds, so
// that a changed prompt fails in seconds, not after the whole wait.
void do_pauzy_w_konsoli(terminal &t);

// A path here as Wine's programs see it: on drive Z:, with backslashes.
std::string w_oknach(std::string sciezka);
// The same, quoted for a batch file, as it may hold a blank.
std::string w_cudzyslowie(const std::string &sciezka);
