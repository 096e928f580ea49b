// Signals recorded by a handler that does nothing else, and a thread that
// wakes for each to have the program act on it.
#include "sygnaly.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// Every signal whose default action ends the process and that can be
// caught (the real-time ones too, below).
const int konczace[] = {SIGHUP,    SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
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
// What a thread raises by its own deeds, left open in every thread: job
// control's stops (blocked, they would let a background write through) and
// a failed write's signals.
const int wlasne[] = {SIGTTIN, SIGTTOU, SIGPIPE, SIGXFSZ};

std::atomic<bool> przyszedl[NSIG];
sigset_t wziete, konczy; // the signals recorded here; those that end the run
int potok[2] = {-1, -1};
void (*dzialaj)();

extern "C" void zapisz(int sig)
{
	const int blad = errno;
	// A continue drops the stops that came before it, as the kernel does
	// with those it still holds.
	if (sig == SIGCONT)
		for (int s : stopy)
			przyszedl[s].store(false);
	przyszedl[sig].store(true);
	const char c = 0;
	// A full pipe already holds a wake-up.
	if (write(potok[1], &c, 1) < 0) {
	}
	errno = blad;
}

void lap(int sig)
{
	struct sigaction a = {};
	a.sa_handler = zapisz;
	// No SA_RESTART: a change of the terminal that a background process may
	// not make then fails at once, instead of raising SIGTTOU again and
	// again while the thread that would stop the process waits for it.
	a.sa_flags = SA_ONSTACK;
	sigfillset(&a.sa_mask);
	sigaction(sig, &a, nullptr);
}

// An ignored signal stays ignored, and one handled already, as by a
// sanitizer, keeps its handler.
void przejmij(int sig, sigset_t *grupa = nullptr)
{
	struct sigaction a;
	if (sigaction(sig, nullptr, &a) == 0 && a.sa_handler == SIG_DFL) {
		lap(sig);
		sigaddset(&wziete, sig);
		if (grupa)
			sigaddset(grupa, sig);
	}
}

// Above the standard three, which may be closed and must stay so.
bool wysoko(int &fd)
{
	if (fd >= 3)
		return true;
	const int nowy = fcntl(fd, F_DUPFD_CLOEXEC, 3);
	close(fd);
	fd = nowy;
	return fd >= 0;
}

void *czuwanie(void *)
{
	sigset_t s = wziete;
	for (int sig : wlasne)
		sigaddset(&s, sig);
	pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
	for (;;) {
		char b[64];
		if (read(potok[0], b, sizeof b) < 0 && errno != EINTR)
			return nullptr;
		dzialaj();
	}
}

} // namespace

bool czuwaj(void (*f)(), const sigset_t &stare)
{
	dzialaj = f;
	sigemptyset(&wziete);
	sigemptyset(&konczy);
	for (int sig : konczace)
		przejmij(sig, &konczy);
#ifdef SIGRTMIN
	for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++)
		przejmij(sig, &konczy);
#endif
	for (int sig : stopy)
		przejmij(sig);
	przejmij(SIGCONT);

	pthread_t t;
	const bool jest = pipe2(potok, O_CLOEXEC) == 0 && wysoko(potok[0]) && wysoko(potok[1]) &&
			  fcntl(potok[1], F_SETFL, O_NONBLOCK) == 0 &&
			  pthread_create(&t, nullptr, czuwanie, nullptr) == 0 &&
			  pthread_detach(t) == 0;
	sigset_t s = stare;
	if (jest) {
		sigorset(&s, &s, &wziete);
		for (int sig : wlasne)
			if (!sigismember(&stare, sig))
				sigdelset(&s, sig);
	} else {
		for (int sig = 1; sig < NSIG; sig++)
			if (sigismember(&wziete, sig))
				signal(sig, SIG_DFL);
	}
	pthread_sigmask(SIG_SETMASK, &s, nullptr);
	return jest;
}

int odbierz()
{
	for (int sig = 1; sig < NSIG; sig++)
		if (sigismember(&konczy, sig) && przyszedl[sig].exchange(false))
			return sig;
	for (int sig : stopy)
		if (przyszedl[sig].exchange(false))
			return sig;
	return przyszedl[SIGCONT].exchange(false) ? SIGCONT : 0;
}

void domyslnie(int sig)
{
	sigset_t s, stare;
	sigemptyset(&s);
	sigaddset(&s, sig);
	// Raised while held back and still recorded, then let through with the
	// default action: a stop that comes meanwhile, from outside or from a
	// read the kernel turns into SIGTTIN, is the same stop, and the continue
	// after it drops this one with it instead of leaving a second.
	pthread_sigmask(SIG_BLOCK, &s, &stare);
	raise(sig);
	signal(sig, SIG_DFL);
	pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
	// Continued.
	pthread_sigmask(SIG_BLOCK, &s, nullptr);
	lap(sig);
	pthread_sigmask(SIG_SETMASK, &stare, nullptr);
}
