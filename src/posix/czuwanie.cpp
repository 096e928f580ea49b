// The signals taken over, and the thread that wakes for each one recorded.
#include "posix/sygnaly.h"

#include <cerrno>
#include <initializer_list>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "posix/lapanie.h"

namespace {

sigset_t nasze;   // the signals whose handler is ours
sigset_t zastane; // the signals the parent held back (blocked)

// What a thread raises by its own deeds, left open in every thread: job
// control's stops for a background read or write (blocked, they would let
// a background write through) and a failed write's signals, unless the
// parent held them back; and faults, whatever it did (blocked, they end
// the process at once, the terminal left as it was).
sigset_t z_watku()
{
	sigset_t s;
	sigemptyset(&s);
	for (int sig : {SIGTTIN, SIGTTOU, SIGPIPE, SIGXFSZ})
		if (sigismember(&zastane, sig) != 1)
			sigaddset(&s, sig);
	for (int sig : awaryjne)
		sigaddset(&s, sig);
	return s;
}

int potok[2] = {-1, -1};
void (*dzialaj)();

// An ignored signal stays ignored, and one handled already, as by a
// sanitizer, keeps its handler; but a fault and an abort end the process
// even where ignored or blocked, so their handler is installed (lap), and
// the same signal from outside is dropped, as the parent asked. The first
// signal refused, or whose action is not told, is kept in odmowiony.
void wez(int sig, sigset_t *grupa, int &odmowiony)
{
	struct sigaction a;
	const bool znany = sigaction(sig, nullptr, &a) == 0;
	const bool ignorowany = znany && a.sa_handler == SIG_IGN && awaryjny(sig);
	const bool zablokowany = awaryjny(sig) && sigismember(&zastane, sig) == 1;
	if (znany && a.sa_handler != SIG_DFL && !ignorowany)
		return;
	if (znany && lap(sig, ignorowany || zablokowany)) {
		sigaddset(&nasze, sig);
		if (grupa)
			sigaddset(grupa, sig);
	} else if (odmowiony == 0) {
		odmowiony = sig;
	}
}

// The first signal refused, once every other one is taken; 0 for none.
int przejmij(sigset_t &konczace)
{
	int odmowiony = 0;
	for (int sig : smiertelne)
		wez(sig, &konczace, odmowiony);
#ifdef SIGRTMIN
	for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++)
		wez(sig, &konczace, odmowiony);
#endif
	for (int sig : stopy)
		wez(sig, nullptr, odmowiony);
	wez(SIGCONT, nullptr, odmowiony);
	return odmowiony;
}

// Above the standard three, which may be closed and must stay so.
bool przenies_wyzej(int &fd)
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
	// Ours but what the parent held back, as in an ordinary program.
	sigset_t s = z_watku();
	for (int sig = 1; sig < NSIG; sig++)
		if (sigismember(&nasze, sig) == 1 && sigismember(&zastane, sig) != 1)
			sigaddset(&s, sig);
	// A valid how and set: it cannot fail.
	pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
	for (;;) {
		char b[64];
		if (read(potok[0], b, sizeof b) < 0 && errno != EINTR)
			return nullptr;
		dzialaj();
	}
}

} // namespace

bool nasz(int sig)
{
	return sigismember(&nasze, sig) == 1;
}

int czuwaj(void (*f)(), const sigset_t &maska)
{
	dzialaj = f;
	zastane = maska;
	sigset_t konczace;
	sigemptyset(&nasze);
	sigemptyset(&konczace);
	const bool budzik = pipe2(potok, O_CLOEXEC) == 0 && przenies_wyzej(potok[0]) &&
			    przenies_wyzej(potok[1]) && fcntl(potok[1], F_SETFL, O_NONBLOCK) == 0;
	int odmowiony = budzik ? 0 : -1;
	// This, the only thread yet, holds every signal back: none is recorded
	// before the record knows where to wake and which end the run.
	if (odmowiony == 0) {
		odmowiony = przejmij(konczace);
		zapisuj(potok[1], konczace);
	}
	pthread_t t;
	if (odmowiony == 0 && pthread_create(&t, nullptr, czuwanie, nullptr) != 0)
		odmowiony = -1;
	const bool jest = odmowiony == 0;
	sigset_t s = maska;
	if (jest) {
		// A thread just made, not yet detached: it cannot fail.
		pthread_detach(t);
		sigorset(&s, &s, &nasze);
		const sigset_t w = z_watku();
		for (int sig = 1; sig < NSIG; sig++)
			if (sigismember(&w, sig))
				sigdelset(&s, sig);
	} else {
		// Handlers with no thread to act on what they record; signals
		// whose handler was set here, so it cannot fail.
		for (int sig = 1; sig < NSIG; sig++)
			if (sigismember(&nasze, sig))
				signal(sig, zignorowany(sig) ? SIG_IGN : SIG_DFL);
	}
	// A valid how and set: it cannot fail.
	pthread_sigmask(SIG_SETMASK, &s, nullptr);
	return odmowiony;
}
