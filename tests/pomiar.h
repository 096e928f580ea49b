// Deep runs, and what one level of the recursion really takes, held against
// what the build reckons.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "lancuch.h"
#include "proces.h"

// A deep run of the program argv, its pairs checked as they stream, with
// its main stack limited to stos bytes where that is given; its peak
// resident memory in kB.
inline long gleboko(const std::vector<std::string> &argv, int x, long stos = 0)
{
	lancuch l(x);
	opcje o(std::to_string(x) + "\n");
	o.ujscie = std::ref(l);
	o.stos = stos;
	const wynik w = uruchom(argv, o);
	EXPECT_TRUE(l.dobry()) << x << ": " << l.blad;
	EXPECT_EQ(w.err, "");
	EXPECT_EQ(w.status, 0);
	return w.rss_kb;
}

// szczyt(x) runs the build with the count x, checks it, and gives its peak
// resident memory in kB; a level takes (peak at 2n - peak at n) / n.
inline void pomiar_poziomu(const poziomy &p, int n, const std::function<long(int)> &szczyt)
{
	const long maly = szczyt(n), duzy = szczyt(2 * n);
	const double bajty = (duzy - maly) * 1024.0 / n;
	testing::Test::RecordProperty("stack_bytes_per_level", std::to_string(bajty));
	// A recursion turned into a loop would need no memory per pair.
	EXPECT_GE(bajty, 8.0);
	EXPECT_LE(bajty, p.sprawdzany) << "more than the memory check reckons";
	EXPECT_LE(bajty, p.rezerwa) << "more than the reserve holds";
}
