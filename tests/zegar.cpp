/*
 * Scales durations by a percentage read once from the environment; deadlines and the plain sleep
 * build on it.
 */
#include "zegar.h"

#include <cstdlib>
#include <thread>

int rozciagnij(int ms)
{
	static const int procent = [] {
		const char *z = std::getenv("REKURENCJA_ZWOLNIENIE");
		const int p = z ? std::atoi(z) : 100;
		// Unset, non-numeric or under 100 counts as 100: waits never shrink.
		return p < 100 ? 100 : p;
	}();
	// Widened first, as the product can exceed int; at 150, 300 ms become 450.
	return static_cast<int>(static_cast<long long>(ms) * procent / 100);
}

termin::termin(int ms)
    : koniec_(std::chrono::steady_clock::now() + std::chrono::milliseconds(rozciagnij(ms)))
{
}

bool termin::minal() const
{
	return std::chrono::steady_clock::now() >= koniec_;
}

int termin::zostalo_ms() const
{
	const auto z = std::chrono::duration_cast<std::chrono::milliseconds>(
		koniec_ - std::chrono::steady_clock::now());
	return z.count() > 0 ? static_cast<int>(z.count()) : 0;
}

bool doczekaj(const std::function<bool()> &warunek, int ms, int co_us)
{
	const termin t(ms);
	for (;;) {
		// Tested before the deadline, so even 0 ms gives one look.
		if (warunek())
			return true;
		if (t.minal())
			return false;
		std::this_thread::sleep_for(std::chrono::microseconds(co_us));
	}
}

void przez(int ms)
{
	std::this_thread::sleep_for(std::chrono::milliseconds(rozciagnij(ms)));
}
