// The recursion's arithmetic: how deep it may go, what a level takes, and
// what n levels need and reserve, for each build.
#pragma once

#include <cstddef>

// Largest count carried out: its stack must fit the address space. Said
// here only: the build fills the manual page and the package texts from
// this line.
constexpr int najwiecej_64 = 100000000, najwiecej_32 = 10000000;
constexpr int najwiecej = sizeof(void *) >= 8 ? najwiecej_64 : najwiecej_32;

// Stack one level of the recursion takes, as measured for each build:
// the return address, one saved register and the alignment the calling
// convention keeps, on top of what that convention asks of every call.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t ramka = 176; // with the sanitizer's red zones
#elif !defined(NDEBUG)
constexpr std::size_t ramka = 48;
#elif defined(_WIN64)
constexpr std::size_t ramka = 48; // 32 bytes of home space at every call
#elif defined(__x86_64__)
constexpr std::size_t ramka = 16;
#elif defined(__arm__)
constexpr std::size_t ramka = 8; // the link register and one more, no padding
#elif defined(__i386__) || defined(__aarch64__)
constexpr std::size_t ramka = 32; // 16-byte aligned; on arm64 a frame record
#else
constexpr std::size_t ramka = 64; // not measured: room for a larger frame
#endif

// Memory a level takes: its frame, and under the address sanitizer the
// shadow that maps the frame, an eighth of it.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t poziom = ramka + ramka / 8;
#else
constexpr std::size_t poziom = ramka;
#endif

// Address space reserved a level: twice the frame on 64-bit, what the
// same level takes where frame pointers are kept (measured with GCC and
// Clang, -O1 to -O3 and -Os, with and without the hardening flags: 16
// bytes, and 32 with -fno-omit-frame-pointer); half as much again on
// 32-bit, whose address space leaves no more.
constexpr std::size_t rezerwa = sizeof(void *) >= 8 ? 2 * ramka : ramka * 3 / 2;

// Room above the deepest level for the stream calls and the thread start.
constexpr std::size_t zapas = 1 << 20;

// The stack n levels take: what is committed ahead of the recursion.
constexpr unsigned long long stos_dla(int n)
{
	return static_cast<unsigned long long>(n) * ramka + zapas;
}

// Memory a run of n levels needs on top of what it has at the start: what
// the levels take, the page tables that map it (8 bytes for each 4 KiB
// page), a large page of rounding at its deep end, and a sixty-fourth more
// for what else the kernel charges the run as it grows.
constexpr unsigned long long potrzeba(int n)
{
	const unsigned long long p = static_cast<unsigned long long>(n) * poziom + zapas;
	return p + p / 512 + p / 64 + (2 << 20);
}

// The stack reserved for n levels.
constexpr unsigned long long rezerwa_dla(int n)
{
	return static_cast<unsigned long long>(n) * rezerwa + zapas;
}

// Address space a run of n levels maps: its stack's reserve, and room for
// the guard page, the rounding to pages and what the heap may still take.
constexpr unsigned long long przestrzen(int n)
{
	return rezerwa_dla(n) + zapas;
}
