// This tree's build as the tests see it: its type, its bound, and the
// figures its probe program prints.
#pragma once

#include <string>

#include "lancuch.h"
#include "proces.h"

// Release, Debug or Asan.
inline const std::string budowa = z_otoczenia("REKURENCJA_BUDOWA", BUDOWA);

// The bound of a program built for this machine, as the test program is.
inline const int najwiecej = najwiecej_dla(8 * sizeof(void *));

// What the build reckons a level takes, as its probe prints it.
inline const poziomy budowy = zapytaj({z_otoczenia("REKURENCJA_POZIOM", POZIOM)});
