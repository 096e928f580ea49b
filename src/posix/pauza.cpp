// The pause at a terminal: raw mode on every way out, and one key read whole.
#include "pauza.h"

#include <cerrno>
#include <csignal>
#include <iostream>

#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

namespace {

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
	// Even from the background, as after Ctrl-Z and a kill: there the
	// terminal would otherwise stop the process with SIGTTOU once more.
	sigset_t s;
	sigemptyset(&s);
	sigaddset(&s, SIGTTOU);
	pthread_sigmask(SIG_BLOCK, &s, nullptr);
	tcsetattr(STDIN_FILENO, TCSANOW, &dawny);
	pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
	signal(sig, SIG_DFL);
	sigemptyset(&s);
	sigaddset(&s, sig);
	pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
	raise(sig);
	lap(sig);
	tcsetattr(STDIN_FILENO, TCSANOW, &surowy);
	errno = blad;
}

// The terminal's mode and the handlers change together, with the signals
// held back, so that no handler ever finds one without the other.
void surowo(bool wlacz)
{
	sigset_t s, stare;
	sigemptyset(&s);
	for (int sig : sygnaly)
		sigaddset(&s, sig);
	pthread_sigmask(SIG_BLOCK, &s, &stare);
	for (std::size_t i = 0; i < sizeof sygnaly / sizeof *sygnaly; i++) {
		if (!wlacz)
			sigaction(sygnaly[i], &dawne_akcje[i], nullptr);
		else if (sigaction(sygnaly[i], nullptr, &dawne_akcje[i]) == 0 &&
			 dawne_akcje[i].sa_handler != SIG_IGN)
			lap(sygnaly[i]);
	}
	tcsetattr(STDIN_FILENO, TCSANOW, wlacz ? &surowy : &dawny);
	pthread_sigmask(SIG_SETMASK, &stare, nullptr);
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
		// Alt with a key that is itself a sequence, as Alt+Up: ESC ESC [ A
		if (c == 0x1b && !nastepny(c))
			return;
		if (c == '[' || c == 'O') {
			// CSI or SS3: parameter bytes 0x30-0x3f, intermediate bytes
			// 0x20-0x2f, one final byte; the console's F1 is ESC [ [ A
			const bool csi = c == '[';
			if (!nastepny(c))
				return;
			if (csi && c == '[') {
				nastepny(c);
				return;
			}
			while (c >= 0x20 && c <= 0x3f && nastepny(c)) {
			}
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

void pauza()
{
	// The prompt before the terminal is touched: a write that ends the run
	// (SIGPIPE, SIGXFSZ) then leaves it as it was.
	std::cout << "Aby kontynuowac, nacisnij dowolny klawisz . . . " << std::flush;
	if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &dawny) == 0) {
		surowy = dawny;
		surowy.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
		surowy.c_cc[VMIN] = 1;
		surowy.c_cc[VTIME] = 0;
		surowo(true);
		czekaj_na_klawisz();
		surowo(false);
	}
	std::cout << "\n";
}
