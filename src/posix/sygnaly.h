// Signals, as an event loop takes them: a handler only records that one
// came (sygnaly.cpp), and a thread that wakes for each (czuwanie.cpp) has
// the program act on it in ordinary code, in order. A fault, with no
// ordinary code to return to, is the one signal acted on in its handler.
#pragma once

#include <csignal>

// Job control's stops: from the keyboard, and a background process that
// reads the terminal or changes it.
inline constexpr int stopy[] = {SIGTSTP, SIGTTIN, SIGTTOU};
// Faults: the instruction that raised one cannot go on.
inline constexpr int awaryjne[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// Every signal whose default action ends the process and that can be
// caught (the real-time ones too, below).
inline constexpr int smiertelne[] = {SIGHUP,    SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
				     SIGBUS,    SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE,
				     SIGALRM,   SIGTERM,
#ifdef SIGSTKFLT
				     SIGSTKFLT,
#endif
#ifdef SIGPWR
				     SIGPWR,
#endif
				     SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS};

// Takes over the signals and starts the thread that calls dzialaj whenever
// one came; a fault calls ratuj in its handler, then ends the run by it.
// The calling thread, and the threads it starts later, take only what a
// thread raises by its own deeds; maska is the mask to add that to. 0; or,
// with every signal at its default again, the signal whose handler the
// system refused (or would not say what it is), -1 for a thread (or the
// pipe that wakes it).
int czuwaj(void (*dzialaj)(), void (*ratuj)(), const sigset_t &maska);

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

// Between the two halves: where the handlers wake the thread (budzik),
// what a fault calls (ratuj) and which signals end the run.
void zapisuj(int budzik, void (*ratuj)(), const sigset_t &konczace);
// The handler that records (sygnaly.cpp), and what a fault's handler
// calls before the fault ends the run (awaria.cpp).
extern "C" void zapisz(int sig);
void przy_awarii(void (*ratuj)());
// A fault's signal, or SIGABRT: its handler acts.
bool awaryjny(int sig);
// Installs the handler of sig: a fault's (and an abort's) acts, every
// other one records; one the parent left ignored or blocked (zignorowany)
// acts on the process's own fault only, and the signal from outside is
// dropped. False where the system refuses it.
bool lap(int sig, bool ignorowany = false);
// Whether sig was ignored or blocked when its handler was installed: from
// outside, no more.
bool zignorowany(int sig);
