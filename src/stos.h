// The recursion's thread, on a stack of its own.
#pragma once

// Runs f(n) on a stack of its own, reserved for n levels and committed
// no further than they need. False, with nothing run, when the system
// refuses it.
bool na_stosie(void (*f)(int), int n);
