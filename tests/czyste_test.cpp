// The program's pure parts, in process: the command line, the memory
// check's arithmetic, and what this build reckons for the stack.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "opcje.h"
#include "pamiec.h"
#include "ramka.h"

namespace {

struct linia {
	std::vector<const char *> argumenty;
	prosba co;
	const char *blad = "";
};

void PrintTo(const linia &l, std::ostream *o)
{
	for (const char *a : l.argumenty)
		*o << "'" << a << "' ";
}

class Wiersz : public testing::TestWithParam<linia> {};

TEST_P(Wiersz, TheCommandLineIsReadAsGnuProgramsReadIt)
{
	std::vector<const char *> argv = {"rekurencja"};
	argv.insert(argv.end(), GetParam().argumenty.begin(), GetParam().argumenty.end());
	const wybor w = rozbierz(static_cast<int>(argv.size()), argv.data());
	EXPECT_EQ(w.co, GetParam().co);
	EXPECT_EQ(w.blad, GetParam().blad);
}

INSTANTIATE_TEST_SUITE_P(
	Pure, Wiersz,
	testing::Values(linia{{}, prosba::dialog}, linia{{"--"}, prosba::dialog},
			linia{{"--help"}, prosba::pomoc}, linia{{"--h"}, prosba::pomoc},
			linia{{"--vers"}, prosba::wersja},
			linia{{"--version", "--help"}, prosba::wersja},
			linia{{"x", "--help"}, prosba::pomoc},
			linia{{"--", "--help"}, prosba::blad, "nieoczekiwany argument '--help'"},
			linia{{"x", "y"}, prosba::blad, "nieoczekiwany argument 'x'"},
			linia{{"-"}, prosba::blad, "nieoczekiwany argument '-'"},
			linia{{"--"
			       "x"},
			      prosba::blad,
			      "nieznana opcja '--x'"},
			linia{{"-h"}, prosba::blad, "nieznana opcja '-h'"},
			linia{{"--help=1"}, prosba::blad, "opcja '--help' nie przyjmuje wartosci"},
			linia{{"--he=1"}, prosba::blad, "opcja '--help' nie przyjmuje wartosci"},
			linia{{"---help"}, prosba::blad, "nieznana opcja '---help'"}));

// A bound that leaves exactly what k levels need (or map): k is the largest
// count that passes, k + 1 is refused, and the figures name that bound.
TEST(Pure, TheLargestCountUnderABoundIsFoundExactly)
{
	for (const int k : {1, 1000, 123457, najwiecej - 1}) {
		for (const bool przestrzeni : {false, true}) {
			const std::uint64_t zostalo = przestrzeni ? przestrzen(k) : potrzeba(k);
			const std::vector<granica> g = {{"luzna", UINT64_MAX, false},
							{"ciasna", zostalo, przestrzeni}};
			EXPECT_FALSE(za_malo(k, g)) << k;
			const auto o = za_malo(k + 1, g);
			ASSERT_TRUE(o) << k;
			EXPECT_STREQ(o->g.nazwa, "ciasna");
			EXPECT_EQ(o->miesci, k);
			EXPECT_GT(o->potrzeba, zostalo);
		}
	}
	// Two bounds broken at once, in either order: the tighter is named,
	// and the largest count it offers passes both.
	for (const bool odwrotnie : {false, true}) {
		std::vector<granica> g = {{"pamiec", potrzeba(2000), false},
					  {"przestrzen", przestrzen(1000), true}};
		if (odwrotnie)
			std::swap(g[0], g[1]);
		const auto o = za_malo(5000, g);
		ASSERT_TRUE(o);
		EXPECT_STREQ(o->g.nazwa, "przestrzen");
		EXPECT_EQ(o->miesci, 1000);
		EXPECT_FALSE(za_malo(o->miesci, g));
	}
	// None at all: even one level is refused, and nothing passes.
	const auto o = za_malo(5, {{"nic", 0, false}});
	ASSERT_TRUE(o);
	EXPECT_EQ(o->miesci, 0);
}

// What this build reckons for n levels, against what it must cover.
TEST(Pure, TheStackArithmeticCoversTheLevelsAndFitsTheAddressSpace)
{
	EXPECT_EQ(ramka % sizeof(void *), 0u) << "a frame is whole words";
	EXPECT_GE(poziom, ramka);
	EXPECT_GE(rezerwa, ramka + ramka / 2) << "the reserve covers a larger frame";
	for (const int n : {1, 1000, najwiecej}) {
		EXPECT_GE(stos_dla(n), static_cast<unsigned long long>(n) * ramka + (1 << 20));
		EXPECT_GE(potrzeba(n), static_cast<unsigned long long>(n) * poziom);
		EXPECT_GE(rezerwa_dla(n), stos_dla(n));
		EXPECT_GT(przestrzen(n), rezerwa_dla(n));
	}
	// The deepest run's reserve fits what a process of this build can map:
	// 3 GiB on 32-bit, 128 TiB on 64-bit.
	const unsigned long long adresy = sizeof(void *) >= 8 ? 128ull << 40 : 3ull << 30;
	EXPECT_LT(przestrzen(najwiecej), adresy);
}

} // namespace
