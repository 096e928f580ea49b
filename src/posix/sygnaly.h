// Signals, as an event loop takes them: a handler only records that one
// came (sygnaly.cpp), and a thread that wakes for each (czuwanie.cpp) has
// the program act on it in ordinary code, in order. A fault, with no
// ordinary code to return to, is the one signal acted on in its handler.
#pragma once

#include <csignal>

// Takes over the signals and starts the thread that calls dzialaj whenever
// one came; a fault gives the terminal back in its handler (ratuj,
// tryb.h), then ends the run by it.
// The calling thread, and the threads it starts later, take only what a
// thread raises by its own deeds; maska is the mask to add that to. 0; or,
// with every signal at its default again, the signal whose handler the
// system refused (or would not say what it is), -1 for a thread (or the
// pipe that wakes it).
int czuwaj(void (*dzialaj)(), const sigset_t &maska);

// The next signal to act on, and forgets it: what ends the run before a
// stop, a stop before a continue; 0 when none came.
int odbierz();

// Whether a signal that ends the run came, and is not yet acted on.
bool czeka();

// Whether sig's handler is the program's: one ignored, or left to another
// handler, is never recorded.
bool nasz(int sig);

// The signal's default action, here and now: the process ends, or stops
// until it is continued; the signal is recorded again after that. A stop
// that a continue followed is dropped instead.
void domyslnie(int sig);
