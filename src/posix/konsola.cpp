// The terminal: raw at the pause while the program has the terminal, and
// as it was found whenever it ends or stops. Its file status flags are
// never changed (strumienie.cpp waits out a non-blocking one).
// Every change is made in ordinary code under one lock, in the order the
// signals came (sygnaly.cpp records them); only a fault, with no ordinary
// code to return to, gives the terminal back in its handler. A process in
// the background never touches it.
#include "konsola.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include <pthread.h>
#include <unistd.h>

#include "komunikat.h"
#include "posix/sygnaly.h"
#include "posix/tryb.h"

namespace {

pthread_mutex_t zamek = PTHREAD_MUTEX_INITIALIZER;
bool watek = false;        // a thread acts on the signals
bool terminal = false;     // stdin is a terminal, as found at the start
bool surowy = false;       // the pause wants the terminal raw
bool po_wszystkim = false; // the run is over: nothing is taken again

// What the signals that came ask for, with the lock held: the terminal is
// given back before the process stops or ends, and taken again, as the run
// needs it then, after every continue.
void obsluz()
{
	for (int sig; (sig = odbierz()) != 0;) {
		// A read or write from the background raises these again at
		// every try until the process stops: one that finds it in the
		// foreground again is left over from before the continue.
		if ((sig == SIGTTIN || sig == SIGTTOU) && !w_tle())
			continue;
		if (sig != SIGCONT) {
			oddaj_tryb();
			domyslnie(sig);
		}
		if (!po_wszystkim && surowy)
			wez_tryb();
	}
}

// A mutex of the default kind, taken and given back by the same thread:
// neither call can fail.
void pod_zamkiem(void (*f)())
{
	pthread_mutex_lock(&zamek);
	f();
	pthread_mutex_unlock(&zamek);
}

void na_koniec()
{
	pod_zamkiem([] {
		obsluz();
		po_wszystkim = true;
		oddaj_tryb();
	});
}

} // namespace

void konsola()
{
	sigset_t wszystkie, maska;
	sigfillset(&wszystkie);
	// A full set and a valid how: it cannot fail.
	pthread_sigmask(SIG_BLOCK, &wszystkie, &maska);
	terminal = isatty(STDIN_FILENO);
	// Without the handler at exit nothing would give the terminal back:
	// then it is never taken.
	const int odmowiony =
		std::atexit(na_koniec) == 0 ? czuwaj([] { pod_zamkiem(obsluz); }, maska) : -1;
	watek = odmowiony == 0;
	// Nothing would give a raw terminal back after a signal: the pause
	// leaves the mode as it is, and its key comes with Enter.
	if (!watek && terminal)
		zglos("system nie dal " +
		      (odmowiony > 0 ? "obslugi sygnalu " + std::to_string(odmowiony) + " (" +
					       strsignal(odmowiony) + ")"
				     : std::string("watku")) +
		      ": pauza czeka na Enter");
}

void przed_bledem()
{
	// A terminal hung up fails reads and writes, and sends SIGHUP a moment
	// later (later still on a loaded machine): that signal is waited for,
	// a second at most, and the run ends by it, unless it is ignored and
	// so cannot come. A terminal hung up is no terminal to isatty any
	// more; after any other error only a signal already on its way is
	// waited for. The error's reason is kept.
	const int blad = errno;
	const bool rozlaczony = terminal && !isatty(STDIN_FILENO) && nasz(SIGHUP);
	for (int i = 0; watek && terminal && i < (rozlaczony ? 500 : 50); i++) {
		nadrob();
		if (i >= 10 && !rozlaczony && !czeka())
			break;
		usleep(2000);
	}
	errno = blad;
}

void nadrob()
{
	pod_zamkiem(obsluz);
}

bool tryb_klawiszy(bool wlacz)
{
	// No terminal, no key; but a terminal taken away in the descent (EIO,
	// not ENOTTY) is still asked, and its failed read is the run's end.
	if (wlacz && !isatty(STDIN_FILENO) && errno != EIO)
		return false;
	pthread_mutex_lock(&zamek);
	obsluz();
	surowy = wlacz && watek;
	if (surowy) {
		wez_tryb();
	} else {
		oddaj_tryb();
		zapomnij();
	}
	pthread_mutex_unlock(&zamek);
	return true;
}

// A signal that ends the run is the kernel's to carry out, whatever the
// recursion's thread is doing.
void zejscie(bool) {}
