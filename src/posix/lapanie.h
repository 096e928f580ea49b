// What the signal files share and nothing else includes: which signals
// are which, the handler that records, and the installing of each handler
// (sygnaly.cpp records and acts, czuwanie.cpp takes the signals over,
// awaria.cpp is the fault's handler).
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

// Where the handlers wake the thread (budzik), and which signals end the
// run.
void zapisuj(int budzik, const sigset_t &konczace);
// The handler that records (sygnaly.cpp).
extern "C" void zapisz(int sig);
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
