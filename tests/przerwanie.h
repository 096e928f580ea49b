// A test program stopped (Ctrl-C, its limit, make stopped) leaves nothing
// running: what it started below itself ends with it, and what it started
// away from itself (a Wine prefix's server) is stopped by the step its
// maker registered.
#pragma once

#include <functional>

// Called once, first thing in main, before any thread: from then on
// SIGINT, SIGTERM and SIGHUP are taken by a thread of their own, which
// runs the registered steps, kills every process below the test program
// and ends it with the same signal.
void czuwaj_nad_przerwaniem();

// A step for a stop; run on that thread, while the tests may still run.
void przy_przerwaniu(std::function<void()> krok);
