// The pause at a terminal: one key, and nothing left behind it.
#include "pauza.h"

#include <cerrno>
#include <chrono>
#include <iostream>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "konsola.h"
#include "wyjscie.h"

namespace {

using namespace std::chrono;

// Input that comes on after the key, with gaps shorter than this, is still
// the key (its bytes, its release, its repeats) or the paste it began.
constexpr int przerwa_ms = 100;
// However long it comes, the pause ends after this.
constexpr auto najdluzej = seconds(1);

void czekaj_na_klawisz()
{
	unsigned char c;
	ssize_t r;
	// A signal meanwhile (the stop for a read from the background, too)
	// is acted on here before the read is tried again.
	while ((r = read(STDIN_FILENO, &c, 1)) < 0 && errno == EINTR)
		na_biezaco();
	if (r <= 0)
		przed_bledem();
	// The rest of the key and of a paste, type-ahead, a held key's
	// repeats: none of it is meant for the next program.
	const auto koniec = steady_clock::now() + najdluzej;
	while (r == 1 && steady_clock::now() < koniec) {
		pollfd p = {STDIN_FILENO, POLLIN, 0};
		const int n = poll(&p, 1, przerwa_ms);
		if (n < 0 && errno == EINTR)
			continue;
		char reszta[4096];
		if (n != 1 || read(STDIN_FILENO, reszta, sizeof reszta) <= 0)
			break;
	}
	// From the background it stops the process first, as a read does.
	while (tcflush(STDIN_FILENO, TCIFLUSH) != 0 && errno == EINTR)
		na_biezaco();
}

} // namespace

void pauza()
{
	// The prompt before the terminal is touched: a write that ends the run
	// (SIGPIPE, SIGXFSZ) then leaves it as it was.
	std::cout << "Aby kontynuowac, nacisnij dowolny klawisz . . . " << std::flush;
	zauwaz();
	// Past a failed write nobody sees the prompt: no key is asked for.
	if (std::cout && surowo(true)) {
		czekaj_na_klawisz();
		surowo(false);
	}
	std::cout << "\n" << std::flush;
	zauwaz();
	// A write that ended the run (SIGPIPE, SIGXFSZ) ends it here, before
	// the failure would be reported.
	na_biezaco();
}
