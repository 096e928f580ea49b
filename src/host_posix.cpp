// POSIX side of the host layer.
#include "host.h"

#include <cerrno>
#include <csignal>
#include <iostream>

#include <poll.h>
#include <pthread.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct zadanie {
	void (*f)(int);
	int n;
};

void *start(void *p)
{
	auto *z = static_cast<zadanie *>(p);
	z->f(z->n);
	return nullptr;
}

termios dawny, surowy;
const int sygnaly[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
struct sigaction dawne_akcje[sizeof sygnaly / sizeof *sygnaly];

extern "C" void przerwij(int sig);

void lap(int sig)
{
	struct sigaction a = {};
	a.sa_handler = przerwij;
	sigemptyset(&a.sa_mask);
	sigaction(sig, &a, nullptr);
}

// No signal may leave the terminal raw: the terminal is restored, the
// signal takes its usual course, and after a stop the pause goes on.
extern "C" void przerwij(int sig)
{
	const int blad = errno;
	tcsetattr(STDIN_FILENO, TCSANOW, &dawny);
	signal(sig, SIG_DFL);
	sigset_t s;
	sigemptyset(&s);
	sigaddset(&s, sig);
	pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
	raise(sig);
	lap(sig);
	tcsetattr(STDIN_FILENO, TCSANOW, &surowy);
	errno = blad;
}

void lap_sygnaly()
{
	for (std::size_t i = 0; i < sizeof sygnaly / sizeof *sygnaly; i++) {
		sigaction(sygnaly[i], nullptr, &dawne_akcje[i]);
		if (dawne_akcje[i].sa_handler != SIG_IGN)
			lap(sygnaly[i]);
	}
}

void pusc_sygnaly()
{
	for (std::size_t i = 0; i < sizeof sygnaly / sizeof *sygnaly; i++)
		sigaction(sygnaly[i], &dawne_akcje[i], nullptr);
}

// The bytes of one key come together; a pause means the key has ended.
bool nastepny(unsigned char &c)
{
	pollfd p = {STDIN_FILENO, POLLIN, 0};
	return poll(&p, 1, 50) == 1 && read(STDIN_FILENO, &c, 1) == 1;
}

// Consumes what is left of a key that began with c, so that none of it
// is left for the next program: escape sequences and UTF-8 letters.
void dokoncz(unsigned char c)
{
	if (c == 0x1b) {
		if (!nastepny(c))
			return; // Esc alone
		if (c == '[') {
			// CSI: parameters, then one final byte; "[[A" on a console
			if (nastepny(c) && c == '[') {
				nastepny(c);
				return;
			}
			while (!(c >= 0x40 && c <= 0x7e) && nastepny(c)) {
			}
			return;
		}
		if (c == 'O') {
			nastepny(c);
			return;
		}
		// Alt with a key: that key may itself be several bytes
	}
	int reszta = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
	while (reszta-- > 0 && nastepny(c)) {
	}
}

void czekaj_na_klawisz()
{
	unsigned char c;
	ssize_t r;
	do
		r = read(STDIN_FILENO, &c, 1);
	while (r < 0 && errno == EINTR);
	if (r == 1)
		dokoncz(c);
}

} // namespace

bool na_stosie(void (*f)(int), int n)
{
	const std::size_t strona = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
	const std::size_t stos =
		(static_cast<std::size_t>(n) * poziom + zapas + strona - 1) / strona * strona;
	int flagi = MAP_PRIVATE | MAP_ANONYMOUS;
#ifdef MAP_NORESERVE
	flagi |= MAP_NORESERVE; // address space now, memory as the stack grows
#endif
#ifdef MAP_STACK
	flagi |= MAP_STACK;
#endif
	void *p = mmap(nullptr, strona + stos, PROT_READ | PROT_WRITE, flagi, -1, 0);
	if (p == MAP_FAILED)
		return false;
	// A guard page below, so that an overflow faults instead of writing on.
	mprotect(p, strona, PROT_NONE);
#ifdef MADV_HUGEPAGE
	// Large pages: a deep recursion takes a fault per 2 MiB, not per 4 KiB.
	madvise(static_cast<char *>(p) + strona, stos, MADV_HUGEPAGE);
#endif

	pthread_attr_t a;
	pthread_attr_init(&a);
	pthread_attr_setstack(&a, static_cast<char *>(p) + strona, stos);
	zadanie z = {f, n};
	pthread_t t;
	const int blad = pthread_create(&t, &a, start, &z);
	pthread_attr_destroy(&a);
	if (blad == 0)
		pthread_join(t, nullptr);
	munmap(p, strona + stos);
	return blad == 0;
}

void pauza()
{
	const bool klawiatura = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &dawny) == 0;
	if (klawiatura) {
		surowy = dawny;
		surowy.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
		surowy.c_cc[VMIN] = 1;
		surowy.c_cc[VTIME] = 0;
		lap_sygnaly();
		tcsetattr(STDIN_FILENO, TCSANOW, &surowy);
	}
	std::cout << "Aby kontynuowac, nacisnij dowolny klawisz . . . " << std::flush;
	if (klawiatura) {
		czekaj_na_klawisz();
		tcsetattr(STDIN_FILENO, TCSANOW, &dawny);
		pusc_sygnaly();
	}
	std::cout << "\n";
}
