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
// A fault: the instruction that raised it cannot go on.
const int bledy[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// What a thread raises by its own deeds, left open in every thread: job
// control's stops (blocked, they would let a background write through), a
// failed write's signals, and faults (blocked, the kernel ends the process
// at once, the terminal as it was left).
const int wlasne[] = {SIGTTIN, SIGTTOU, SIGPIPE, SIGXFSZ, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

std::atomic<bool> przyszedl[NSIG];
// Continues so far, and their count when each stop came: a stop that a
// continue followed is not carried out.
std::atomic<unsigned> wznowienia{0}, stop_po[NSIG];
sigset_t wziete, konczy; // the signals recorded here; those that end the run
int potok[2] = {-1, -1};
void (*dzialaj)();
void (*ratuj)();

extern "C" void zapisz(int sig)
{
	const int blad = errno;
	// A continue drops the stops that came before it, as the kernel does
	// with those it still holds.
	if (sig == SIGCONT) {
		wznowienia.fetch_add(1);
		for (int s : stopy)
			przyszedl[s].store(false);
	} else {
		stop_po[sig].store(wznowienia.load());
	}
	przyszedl[sig].store(true);
	const char c = 0;
	// A full pipe already holds a wake-up.
	if (write(potok[1], &c, 1) < 0) {
	}
	errno = blad;
}

// A fault has no ordinary code to return to, and on the thread that acts on
// signals nothing else would: the one handler that acts. The terminal is
// given back, the default action put back, and the fault, raised again as
// the handler returns, ends the run with its core. Sent with kill, it is
// recorded like any other signal.
extern "C" void awaria(int sig, siginfo_t *i, void *)
{
	if (i->si_code <= 0) {
		zapisz(sig);
		return;
	}
	ratuj();
	signal(sig, SIG_DFL);
}

bool blad(int sig)
{
	for (int b : bledy)
		if (b == sig)
			return true;
	return false;
}

void lap(int sig)
{
	struct sigaction a = {};
	if (blad(sig)) {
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

bool czuwaj(void (*f)(), void (*r)(), const sigset_t &stare)
{
	dzialaj = f;
	ratuj = r;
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

bool czeka()
{
	sigset_t s;
	sigpending(&s);
	for (int sig = 1; sig < NSIG; sig++)
		if (sigismember(&konczy, sig) && (przyszedl[sig].load() || sigismember(&s, sig)))
			return true;
	return false;
}

void domyslnie(int sig)
{
	bool stop = false;
	for (int s : stopy)
		stop = stop || s == sig;
	sigset_t s, stare;
	sigemptyset(&s);
	sigaddset(&s, sig);
	const unsigned po = stop_po[sig].load();
	// Raised while held back, then let through with the default action: a
	// stop that comes meanwhile (from outside, or from a read the kernel
	// turns into SIGTTIN) is one with it, and a continue from here on drops
	// it, as the kernel drops the stops it holds. SIGCONT stays open, so
	// that a continue is recorded at once: a stop raised would drop one
	// held back. (So the kill itself, not raise, which holds every signal
	// back around it.)
	pthread_sigmask(SIG_BLOCK, &s, &stare);
	tgkill(getpid(), gettid(), sig);
	if (stop && wznowienia.load() != po) {
		// A continue came after the stop: it is not carried out.
		const timespec zaraz = {0, 0};
		sigtimedwait(&s, nullptr, &zaraz);
	} else {
		signal(sig, SIG_DFL);
		pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
		// Continued.
		pthread_sigmask(SIG_BLOCK, &s, nullptr);
		lap(sig);
	}
	pthread_sigmask(SIG_SETMASK, &stare, nullptr);
}
