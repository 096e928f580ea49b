// A fault's handler, the one that acts, and the installing of every
// handler (sygnaly.cpp has the one that records).
#include "posix/lapanie.h"

#include <algorithm>
#include <iterator>

#include <unistd.h>

#include "posix/tryb.h"

namespace {

sigset_t ignorowane; // left ignored or blocked by the parent: from outside, no more

} // namespace

// A fault has no ordinary code to return to, and on the thread that acts on
// signals nothing else would: the one handler that acts. The terminal is
// given back, the default action put back, and the fault, raised again as
// the handler returns, ends the run with its core. So too the SIGABRT the
// process raises on itself (abort(): a failed check of its own or of the
// library's), which abort raises again at once. Sent from outside, either
// is recorded like any other signal, or ignored where the parent left it
// so.
extern "C" void awaria(int sig, siginfo_t *i, void *)
{
	const bool sam = (i->si_code == SI_TKILL || i->si_code == SI_USER) && i->si_pid == getpid();
	if (sig == SIGABRT ? !sam : i->si_code <= 0) {
		if (!zignorowany(sig))
			zapisz(sig);
		return;
	}
	ratuj();
	// A signal that has a handler: it cannot fail.
	signal(sig, SIG_DFL);
}

bool awaryjny(int sig)
{
	return std::find(std::begin(awaryjne), std::end(awaryjne), sig) != std::end(awaryjne) ||
	       sig == SIGABRT;
}

bool zignorowany(int sig)
{
	return sigismember(&ignorowane, sig) == 1;
}

bool lap(int sig, bool ignorowany)
{
	if (ignorowany)
		sigaddset(&ignorowane, sig);
	struct sigaction a = {};
	if (awaryjny(sig)) {
		a.sa_sigaction = awaria;
		a.sa_flags = SA_SIGINFO;
	} else {
		a.sa_handler = zapisz;
	}
	// No SA_RESTART: a change of the terminal that a background process may
	// not make then fails at once, instead of raising SIGTTOU again and
	// again while the thread that would stop the process waits for it.
	a.sa_flags |= SA_ONSTACK;
	sigfillset(&a.sa_mask);
	return sigaction(sig, &a, nullptr) == 0;
}
