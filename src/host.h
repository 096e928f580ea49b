// What depends on the host: a stack deep enough for the recursion, and the pause.
#pragma once

#include <cstddef>

// Largest count carried out: its stack must fit the address space.
constexpr int najwiecej = sizeof(void *) >= 8 ? 100000000 : 10000000;

// Stack one level of the recursion may take, with room to spare;
// unoptimised and sanitized builds keep fatter frames.
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr std::size_t poziom = 256;
#else
constexpr std::size_t poziom = 64;
#endif

// Room above the deepest level for the stream calls and the thread start.
constexpr std::size_t zapas = 1 << 20;

// Runs f(n) on a stack of its own, reserved for n levels and committed
// only as it is used. False, with nothing run, when the system refuses it.
bool na_stosie(void (*f)(int), int n);

// Shows the pause prompt and, when stdin is a keyboard, waits for one key.
void pauza();
