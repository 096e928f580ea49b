// The terminal: blocking while the program runs, raw at the pause while the
// program has the terminal, and as it was found whenever it ends or stops,
// by a signal too. A process in the background never touches it.
#include "konsola.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

termios dawny, surowy;
volatile sig_atomic_t pauza = 0;   // the pause wants the terminal raw
volatile sig_atomic_t surowo_ = 0; // the terminal is raw, set so by us
int dawne_flagi[3] = {-1, -1, -1}; // of fds 0-2, where they were changed

// Every signal whose default action ends the process and that can be caught
// (the real-time ones too, below).
const int sygnaly[] = {SIGHUP,    SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
		       SIGFPE,    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
#ifdef SIGSTKFLT
		       SIGSTKFLT,
#endif
#ifdef SIGPWR
		       SIGPWR,
#endif
		       SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS};
// The stops of job control: from the keyboard, and a background process
// that reads the terminal or changes it.
const int stopy[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// Whether this process has the terminal: only then is it ours to change.
bool na_przedzie()
{
	const pid_t p = tcgetpgrp(STDIN_FILENO);
	return p >= 0 && p == getpgrp();
}

bool taki_sam(const termios &a, const termios &b)
{
	return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_cc[VMIN] == b.c_cc[VMIN] &&
	       a.c_cc[VTIME] == b.c_cc[VTIME];
}

// The pause's mode, where the pause wants it and the process has the
// terminal; the mode to give back is taken as found then, unless it is
// still ours from before a stop the handlers did not see (SIGSTOP).
void surowy_jesli_trzeba()
{
	termios t;
	if (!pauza || !na_przedzie() || tcgetattr(STDIN_FILENO, &t) != 0)
		return;
	if (surowo_ && taki_sam(t, surowy))
		return;
	dawny = surowy = t;
	// Key by key, no echo, and Ctrl-S and Ctrl-Q keys like any other.
	surowy.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
	surowy.c_iflag &= ~static_cast<tcflag_t>(IXON);
	surowy.c_cc[VMIN] = 1;
	surowy.c_cc[VTIME] = 0;
	if (tcsetattr(STDIN_FILENO, TCSANOW, &surowy) == 0)
		surowo_ = 1;
}

// The terminal as found, if it is still ours to give back.
void oddaj_tryb()
{
	if (surowo_ && na_przedzie())
		tcsetattr(STDIN_FILENO, TCSANOW, &dawny);
	surowo_ = 0;
}

void oddaj()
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

extern "C" void przerwij(int sig);
extern "C" void zatrzymaj(int sig);
extern "C" void wznow(int);

void lap(int sig, void (*f)(int))
{
	struct sigaction a = {};
	a.sa_handler = f;
	a.sa_flags = SA_RESTART; // after a stop, a read or write goes on
	// Nothing held back: a kill that comes with the continue after a stop
	// must be taken at once.
	sigemptyset(&a.sa_mask);
	sigaction(sig, &a, nullptr);
}

// The signal takes its usual course once the terminal is given back.
void jak_zwykle(int sig)
{
	signal(sig, SIG_DFL);
	sigset_t s;
	sigemptyset(&s);
	sigaddset(&s, sig);
	pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
	raise(sig);
}

extern "C" void przerwij(int sig)
{
	oddaj_tryb();
	oddaj();
	jak_zwykle(sig);
}

// Continued, however it was stopped: by SIGSTOP too, which no handler sees.
extern "C" void wznow(int)
{
	const int blad = errno;
	blokujaco();
	surowy_jesli_trzeba();
	errno = blad;
}

// Stopped with the terminal given back; going on as after any continue
// (also where SIGCONT was ignored and wznow is not its handler).
extern "C" void zatrzymaj(int sig)
{
	const int blad = errno;
	oddaj_tryb();
	oddaj();
	jak_zwykle(sig);
	lap(sig, zatrzymaj);
	wznow(SIGCONT);
	errno = blad;
}

// An ignored signal stays ignored, and one handled already, as by a
// sanitizer, keeps its handler.
void przejmij(int sig, void (*f)(int))
{
	struct sigaction a;
	if (sigaction(sig, nullptr, &a) == 0 && a.sa_handler == SIG_DFL)
		lap(sig, f);
}

} // namespace

void konsola()
{
	sigset_t s, stare;
	sigfillset(&s);
	pthread_sigmask(SIG_BLOCK, &s, &stare);
	for (int sig : sygnaly)
		przejmij(sig, przerwij);
#ifdef SIGRTMIN
	for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++)
		przejmij(sig, przerwij);
#endif
	for (int sig : stopy)
		przejmij(sig, zatrzymaj);
	przejmij(SIGCONT, wznow);
	blokujaco();
	std::atexit(oddaj);
	pthread_sigmask(SIG_SETMASK, &stare, nullptr);
}

// The state changes with the signals held back, so that no handler ever
// finds the mode and what it knows of it apart; the stops of job control
// stay open, so that a change the kernel refuses to a background process
// stops it as it would any program.
bool surowo(bool wlacz)
{
	if (wlacz && !isatty(STDIN_FILENO))
		return false;
	sigset_t s, stare;
	sigfillset(&s);
	for (int sig : stopy)
		sigdelset(&s, sig);
	pthread_sigmask(SIG_BLOCK, &s, &stare);
	pauza = wlacz;
	if (wlacz)
		surowy_jesli_trzeba();
	else
		oddaj_tryb();
	pthread_sigmask(SIG_SETMASK, &stare, nullptr);
	return true;
}
