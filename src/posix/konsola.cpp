// The terminal: blocking while the program runs, raw at the pause, and as
// it was found whenever the process ends, by a signal too.
#include "konsola.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

termios dawny, surowy;
volatile sig_atomic_t jest_surowy = 0;
int dawne_flagi[3] = {-1, -1, -1}; // of fds 0-2, where they were changed

// Every signal whose default action ends the process and that can be caught
// (the real-time ones too, below), and the stop from the keyboard.
const int sygnaly[] = {SIGHUP,    SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
		       SIGFPE,    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
#ifdef SIGSTKFLT
		       SIGSTKFLT,
#endif
#ifdef SIGPWR
		       SIGPWR,
#endif
		       SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,  SIGTSTP};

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

void lap(int sig)
{
	struct sigaction a = {};
	a.sa_handler = przerwij;
	a.sa_flags = SA_RESTART; // after a stop, a read or write goes on
	// Nothing held back: a kill that comes with the continue after a stop
	// must be taken at once, before the terminal is asked for again.
	sigemptyset(&a.sa_mask);
	sigaction(sig, &a, nullptr);
}

// The terminal is given back, the signal takes its usual course, and
// after a stop the program goes on where it was.
extern "C" void przerwij(int sig)
{
	const int blad = errno;
	// Even from the background, as after Ctrl-Z and a kill: there the
	// terminal would otherwise stop the process with SIGTTOU once more.
	sigset_t s;
	sigemptyset(&s);
	sigaddset(&s, SIGTTOU);
	pthread_sigmask(SIG_BLOCK, &s, nullptr);
	if (jest_surowy)
		tcsetattr(STDIN_FILENO, TCSANOW, &dawny);
	oddaj();
	pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
	signal(sig, SIG_DFL);
	sigemptyset(&s);
	sigaddset(&s, sig);
	pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
	raise(sig);
	lap(sig);
	blokujaco();
	if (jest_surowy)
		tcsetattr(STDIN_FILENO, TCSANOW, &surowy);
	errno = blad;
}

// An ignored signal stays ignored, and one handled already, as by a
// sanitizer, keeps its handler.
void przejmij(int sig)
{
	struct sigaction a;
	if (sigaction(sig, nullptr, &a) == 0 && a.sa_handler == SIG_DFL)
		lap(sig);
}

} // namespace

void konsola()
{
	sigset_t s, stare;
	sigfillset(&s);
	pthread_sigmask(SIG_BLOCK, &s, &stare);
	for (int sig : sygnaly)
		przejmij(sig);
#ifdef SIGRTMIN
	for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++)
		przejmij(sig);
#endif
	blokujaco();
	std::atexit(oddaj);
	pthread_sigmask(SIG_SETMASK, &stare, nullptr);
}

// The mode changes with the signals held back, so that no handler ever
// finds the mode and what it knows of it apart.
bool surowo(bool wlacz)
{
	if (wlacz) {
		if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &dawny) != 0)
			return false;
		surowy = dawny;
		// Key by key, no echo, and Ctrl-S and Ctrl-Q keys like any other.
		surowy.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
		surowy.c_iflag &= ~static_cast<tcflag_t>(IXON);
		surowy.c_cc[VMIN] = 1;
		surowy.c_cc[VTIME] = 0;
	}
	sigset_t s, stare;
	sigfillset(&s);
	pthread_sigmask(SIG_BLOCK, &s, &stare);
	tcsetattr(STDIN_FILENO, TCSANOW, wlacz ? &surowy : &dawny);
	jest_surowy = wlacz;
	pthread_sigmask(SIG_SETMASK, &stare, nullptr);
	return true;
}
