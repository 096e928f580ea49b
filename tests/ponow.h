// The one rule for trying a test again: only a try that the machine held
// back (a key's pieces typed late, an instrument late, pages written out
// before their time) is made again, up to proby_najwiecej tries in all,
// and the output says why. A try on time stands as it ends: a failure
// that shows only now and then is never hidden behind a second try.
#pragma once

#include <functional>
#include <string>

inline constexpr int proby_najwiecej = 10;

// One try: sets wstrzymanie to the evidence where the machine held it
// back, and then asserts nothing of what it ran.
using proba = std::function<void(std::string &wstrzymanie)>;

// Runs tries until one is on time (or one fails fatally); fails the test
// where every try was held back. The number of tries made.
int ponawiaj(const proba &p);
