// The tests' one clock: every wait is of ms on an idle machine, stretched
// by how much slower the machine runs now (REKURENCJA_ZWOLNIENIE, in
// percent, as the entry's start measured it: tests/limit.sh), and ends
// on what it waits for or at its deadline, timed by the clock, never
// counted in rounds.
#pragma once

#include <chrono>
#include <functional>

// ms on an idle machine, as long as they take now.
int rozciagnij(int ms);

// A deadline ms (on an idle machine) from now.
class termin {
      public:
	explicit termin(int ms);
	bool minal() const;
	// What is left, in ms; 0 once it has passed.
	int zostalo_ms() const;

      private:
	std::chrono::steady_clock::time_point koniec_;
};

// Waits until warunek holds, looked at every co_us microseconds, or the
// deadline of ms passes; whether it held.
bool doczekaj(const std::function<bool()> &warunek, int ms, int co_us = 1000);

// The one fixed sleep, for the time in which something must not happen (a
// stop that must not come, a prompt that cannot show) or must be given to
// happen unseen: ms on an idle machine, stretched.
void przez(int ms);
