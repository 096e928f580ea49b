// The recursion's stack: how deep it may go, what a level takes, and the memory for it.
#pragma once

#include <cstddef>

// Largest count carried out: its stack must fit the address space.
constexpr int najwiecej = sizeof(void *) >= 8 ? 100000000 : 10000000;

// Stack one level of the recursion takes, as measured for each build.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t poziom = 200; // the frame and its shadow
#elif !defined(NDEBUG)
constexpr std::size_t poziom = 48;
#else
// A return address and one saved register, kept 16-byte aligned.
constexpr std::size_t poziom = sizeof(void *) >= 8 ? 16 : 32;
#endif

// Address space reserved a level: room for a compiler that lays the frame
// out more generously, where the 32-bit address space leaves any.
constexpr std::size_t rezerwa = sizeof(void *) >= 8 ? 4 * poziom : poziom * 3 / 2;

// Room above the deepest level for the stream calls and the thread start.
constexpr std::size_t zapas = 1 << 20;

// Memory the stack for n levels takes.
constexpr unsigned long long potrzeba(int n)
{
	return static_cast<unsigned long long>(n) * poziom + zapas;
}

// Whether the memory the process can still get holds the stack for n levels.
bool starczy_pamieci(int n);

// Runs f(n) on a stack of its own, reserved for n levels and committed
// no further than they need. False, with nothing run, when the system
// refuses it.
bool na_stosie(void (*f)(int), int n);
