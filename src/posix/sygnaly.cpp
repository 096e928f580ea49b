// Signals recorded by a handler that does nothing else; the program acts on
// the record in order.
#include "posix/sygnaly.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iterator>

#include <pthread.h>
#include <unistd.h>

#include "posix/lapanie.h"

namespace {

std::atomic<bool> przyszedl[NSIG];
// Continues so far, and their count when each stop came: a stop that a
// continue followed is not carried out.
std::atomic<unsigned> wznowienia{0}, stop_po[NSIG];
sigset_t konczace; // the signals taken that end the run
int budzik = -1;

template <std::size_t n>
bool jeden_z(int sig, const int (&lista)[n])
{
	return std::find(std::begin(lista), std::end(lista), sig) != std::end(lista);
}

} // namespace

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
	if (write(budzik, &c, 1) < 0) {
	}
	errno = blad;
}

void zapisuj(int b, const sigset_t &s)
{
	budzik = b;
	konczace = s;
}

int odbierz()
{
	for (int sig = 1; sig < NSIG; sig++)
		if (sigismember(&konczace, sig) && przyszedl[sig].exchange(false))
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
		if (sigismember(&konczace, sig) && (przyszedl[sig].load() || sigismember(&s, sig)))
			return true;
	return false;
}

void domyslnie(int sig)
{
	const bool stop = jeden_z(sig, stopy);
	sigset_t s, stare;
	sigemptyset(&s);
	sigaddset(&s, sig);
	const unsigned po = stop_po[sig].load();
	// Raised while held back, then let through with the default action: a
	// stop that comes meanwhile (from outside, or from a read the kernel
	// turns into SIGTTIN) is one with it, and a continue from here on drops
	// it, as the kernel drops the stops it holds. SIGCONT is open on this
	// thread, whichever it is, so that a continue is recorded as the kill
	// returns, before the check below (one that comes inside the kill,
	// before the stop is queued, the kernel drops unseen: the window left,
	// doc/projekt.md). So the kill itself, not raise, which holds every
	// signal back around it. A signal taken before, this thread, valid
	// masks: none of the calls below can fail.
	sigset_t c;
	sigemptyset(&c);
	sigaddset(&c, SIGCONT);
	pthread_sigmask(SIG_BLOCK, &s, &stare);
	pthread_sigmask(SIG_UNBLOCK, &c, nullptr);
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
