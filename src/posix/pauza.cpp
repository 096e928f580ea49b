// A key at a terminal: its first byte, and what comes on behind it dropped.
#include "pauza.h"

#include <cerrno>
#include <chrono>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "konsola.h"
#include "posix/deskryptor.h"

bool czekaj_na_klawisz()
{
	unsigned char c;
	ssize_t r;
	// A signal meanwhile (the stop for a read from the background, too)
	// is acted on here before the read is tried again; a terminal made
	// non-blocking (before a stop, too) is waited on.
	while ((r = read(STDIN_FILENO, &c, 1)) < 0) {
		if (errno == EINTR)
			nadrob();
		else if (!doczekaj(STDIN_FILENO, POLLIN))
			break;
	}
	// The end of input is no error of its own, but for a terminal taken
	// away (read so only where SIGHUP is ignored).
	if (r == 0 && !zerwany(STDIN_FILENO))
		errno = 0;
	if (r <= 0)
		przed_bledem();
	return r == 1;
}

void odrzuc()
{
	// The rest of the key and of a paste, type-ahead, a held key's
	// repeats: a terminal tells no release, so whatever comes on.
	using namespace std::chrono;
	const auto termin = steady_clock::now() + milliseconds(najdluzej_ms);
	while (steady_clock::now() < termin) {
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
		nadrob();
}
