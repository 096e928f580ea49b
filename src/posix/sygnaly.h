// Signals, as an event loop takes them: a handler only records that one
// came, and the program acts on it in ordinary code, in order.
#pragma once

#include <csignal>

// Takes over every signal that stops the process or ends it, and SIGCONT,
// where it is neither ignored nor handled already, and starts the thread
// that calls dzialaj whenever one came. The calling thread, and the threads
// it starts later, take only what job control, a failed write and a fault
// raise in the thread itself; stare is the mask to add that to. A fault
// calls ratuj, in its handler, before it ends the run: only what is safe
// there. False, with the signals left as they were, where the thread
// cannot be had.
bool czuwaj(void (*dzialaj)(), void (*ratuj)(), const sigset_t &stare);

// The next signal to act on, and forgets it: what ends the run before a
// stop, a stop before a continue; 0 when none came.
int odbierz();

// Whether a signal that ends the run came, and is not yet acted on.
bool czeka();

// The signal's default action, here and now: the process ends, or stops
// until it is continued; the signal is recorded again after that. A stop
// that a continue followed is dropped instead.
void domyslnie(int sig);
