// The pause at a terminal: one key read whole, and nothing left behind it.
#include "pauza.h"

#include <cerrno>
#include <iostream>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "konsola.h"

namespace {

// The bytes of one key come together; a pause means the key has ended.
bool nastepny(unsigned char &c)
{
	pollfd p = {STDIN_FILENO, POLLIN, 0};
	return poll(&p, 1, 50) == 1 && read(STDIN_FILENO, &c, 1) == 1;
}

// The rest of a CSI or SS3 sequence: parameter bytes 0x30-0x3f,
// intermediate bytes 0x20-0x2f, one final byte; the console's F1 is
// ESC [ [ A.
void sekwencja(bool csi)
{
	unsigned char c;
	if (!nastepny(c))
		return;
	if (csi && c == '[') {
		nastepny(c);
		return;
	}
	while (c >= 0x20 && c <= 0x3f && nastepny(c)) {
	}
}

// Consumes what is left of a key that began with c, so that none of it
// is left for the next program: escape sequences and UTF-8 letters.
void dokoncz(unsigned char c)
{
	// CSI and SS3 also come as one byte each from terminals set to 8 bits.
	if (c == 0x9b || c == 0x8f)
		return sekwencja(c == 0x9b);
	if (c == 0x1b) {
		if (!nastepny(c))
			return; // Esc alone
		// Alt with a key that is itself a sequence, as Alt+Up: ESC ESC [ A
		if (c == 0x1b && !nastepny(c))
			return;
		if (c == '[' || c == 'O')
			return sekwencja(c == '[');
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
	// The rest of a paste, type-ahead, a held key's repeats: none of it
	// is meant for the next program.
	tcflush(STDIN_FILENO, TCIFLUSH);
}

} // namespace

void pauza()
{
	// The prompt before the terminal is touched: a write that ends the run
	// (SIGPIPE, SIGXFSZ) then leaves it as it was.
	std::cout << "Aby kontynuowac, nacisnij dowolny klawisz . . . " << std::flush;
	if (surowo(true)) {
		czekaj_na_klawisz();
		surowo(false);
	}
	std::cout << "\n";
}
