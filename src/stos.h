// The recursion's thread, on a stack of its own.
#pragma once

#include <optional>

// n levels refused: what the system would not give (a thread, or the
// memory for its stack) and errno's reason for it; the stack left to the
// program instead, its main thread's (bytes, 0 where there is none to
// run on), and the largest count that fits there.
struct bez_stosu {
	const char *czego;
	int blad;
	unsigned long long glowny;
	int miesci;
};

// Runs f(n) on a stack of its own, reserved for n levels and committed
// no further than they need; where the system refuses it, on the main
// thread's stack if they fit there. Why not, with nothing run, where they
// do not.
std::optional<bez_stosu> na_stosie(void (*f)(int), int n);
