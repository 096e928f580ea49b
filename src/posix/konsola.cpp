// The terminal: blocking while the program runs, raw at the pause while the
// program has the terminal, and as it was found whenever it ends or stops.
// Every change is made here, in ordinary code under one lock, in the order
// the signals came (sygnaly.cpp records them). A process in the background
// never touches it.
#include "konsola.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include "komunikat.h"
#include "sygnaly.h"

namespace {

pthread_mutex_t zamek = PTHREAD_MUTEX_INITIALIZER;
termios dawny, surowy;
bool watek = false;                // a thread acts on the signals
bool terminal = false;             // stdin is a terminal, as found at the start
bool pauza = false;                // the pause wants the terminal raw
bool zastany = false;              // dawny is the mode this pause found
std::atomic<bool> surowo_{false};  // the terminal is raw, set so by us
bool koniec = false;               // the run is over: nothing is taken again
int dawne_flagi[3] = {-1, -1, -1}; // of fds 0-2, where they were changed

// Whether the terminal is this process's to change: it has it in the
// foreground, or it is not its controlling terminal at all, where no job
// control can stop it.
bool na_przedzie()
{
	const pid_t p = tcgetpgrp(STDIN_FILENO);
	return p < 0 ? errno == ENOTTY : p == getpgrp();
}

bool taki_sam(const termios &a, const termios &b)
{
	return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_cc[VMIN] == b.c_cc[VMIN] &&
	       a.c_cc[VTIME] == b.c_cc[VTIME];
}

// The pause's mode, where the pause wants it and the terminal is ours. The
// mode to give back is the one found the first time, whatever stops came
// since: one the program could not see (SIGSTOP) may have left its own raw
// mode behind, which a shell such as dash does not put right.
void wez()
{
	termios t;
	if (!pauza || !na_przedzie() || tcgetattr(STDIN_FILENO, &t) != 0)
		return;
	if (surowo_ && taki_sam(t, surowy))
		return;
	if (!zastany) {
		dawny = surowy = t;
		zastany = true;
		// Key by key, no echo, and Ctrl-S and Ctrl-Q keys like any other.
		surowy.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
		surowy.c_iflag &= ~static_cast<tcflag_t>(IXON);
		surowy.c_cc[VMIN] = 1;
		surowy.c_cc[VTIME] = 0;
	}
	surowo_ = tcsetattr(STDIN_FILENO, TCSANOW, &surowy) == 0;
}

// The mode as found, if it is still ours to give back.
void oddaj_tryb()
{
	if (surowo_ && na_przedzie())
		tcsetattr(STDIN_FILENO, TCSANOW, &dawny);
	surowo_ = false;
}

void oddaj_flagi()
{
	for (int fd = 0; fd < 3; fd++)
		if (dawne_flagi[fd] >= 0)
			fcntl(fd, F_SETFL, dawne_flagi[fd]);
}

// A terminal left non-blocking by another program would neither wait for
// the reply nor take a long output.
void blokujaco()
{
	for (int fd = 0; fd < 3; fd++) {
		const int f = fcntl(fd, F_GETFL);
		if (f >= 0 && (f & O_NONBLOCK) && isatty(fd) &&
		    fcntl(fd, F_SETFL, f & ~O_NONBLOCK) == 0)
			dawne_flagi[fd] = f;
	}
}

// What the signals that came ask for, with the lock held: the terminal is
// given back before the process stops or ends, and taken again, as the run
// needs it then, after every continue.
void obsluz()
{
	for (int sig; (sig = odbierz()) != 0;) {
		// A read or write from the background raises these again at
		// every try until the process stops: one that finds it in the
		// foreground again is left over from before the continue.
		if ((sig == SIGTTIN || sig == SIGTTOU) && na_przedzie())
			continue;
		if (sig != SIGCONT) {
			oddaj_tryb();
			oddaj_flagi();
			domyslnie(sig);
		}
		if (!koniec) {
			blokujaco();
			wez();
		}
	}
}

// In a fault's handler: only calls safe there, and no lock.
void ratuj()
{
	if (surowo_.load())
		tcsetattr(STDIN_FILENO, TCSANOW, &dawny);
	oddaj_flagi();
}

void pod_zamkiem(void (*f)())
{
	pthread_mutex_lock(&zamek);
	f();
	pthread_mutex_unlock(&zamek);
}

} // namespace

void konsola()
{
	sigset_t s, stare;
	sigfillset(&s);
	pthread_sigmask(SIG_BLOCK, &s, &stare);
	blokujaco();
	std::atexit([] {
		pod_zamkiem([] {
			obsluz();
			koniec = true;
			oddaj_tryb();
			oddaj_flagi();
		});
	});
	watek = czuwaj([] { pod_zamkiem(obsluz); }, ratuj, stare);
	// Nothing would give a raw terminal back after a signal: the pause
	// leaves the mode as it is, and its key comes with Enter.
	terminal = isatty(STDIN_FILENO);
	if (!watek && terminal)
		zglos("system nie dal watku: pauza czeka na Enter");
}

void przed_bledem()
{
	// A terminal hung up sends SIGHUP first, then fails reads and writes:
	// the signal, on its way to the thread that acts on it, is waited for
	// a moment and the run ends by it. The error's reason is kept.
	const int blad = errno;
	// (A terminal hung up is no terminal to isatty any more.)
	for (int i = 0; watek && terminal && i < 50; i++) {
		na_biezaco();
		if (i >= 10 && !czeka())
			break;
		usleep(2000);
	}
	errno = blad;
}

void na_biezaco()
{
	pod_zamkiem(obsluz);
}

bool surowo(bool wlacz)
{
	if (wlacz && !isatty(STDIN_FILENO))
		return false;
	pthread_mutex_lock(&zamek);
	obsluz();
	pauza = wlacz && watek;
	if (pauza) {
		wez();
	} else {
		oddaj_tryb();
		zastany = false;
	}
	pthread_mutex_unlock(&zamek);
	return true;
}

// A signal that ends the run is the kernel's to carry out, whatever the
// recursion's thread is doing.
void w_glebi(bool) {}
