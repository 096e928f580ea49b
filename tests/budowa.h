// This tree's build as the tests see it: its type, and the figures its
// probe program prints; its bound, najwiecej, is the program's own
// (ramka.h), as the test program is built for the same machine.
#pragma once

#include <string>

#include "lancuch.h"
#include "pomiar.h"

// Release, Debug or Asan.
inline const std::string budowa = z_otoczenia("REKURENCJA_BUDOWA", BUDOWA);

// What the build reckons a level takes, as its probe prints it.
inline const poziomy budowy = zapytaj({z_otoczenia("REKURENCJA_POZIOM", POZIOM)});
