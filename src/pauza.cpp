// The pause on any host: the prompt, one key, and the line after it.
#include "pauza.h"

#include <cerrno>
#include <iostream>

#include "komunikat.h"
#include "konsola.h"
#include "wyjscie.h"

bool pauza()
{
	// Key by key before the prompt shows: whatever is typed once it shows
	// (on Windows Ctrl-C too) is read in the order it was typed. A write
	// that ends the run (SIGPIPE, SIGXFSZ) gives the terminal back first.
	const bool klawiatura = tryb_klawiszy(true);
	std::cout << "Aby kontynuowac, nacisnij dowolny klawisz . . . " << std::flush;
	zauwaz();
	// Past a failed write nobody sees the prompt: no key is asked for.
	int blad = 0;
	if (klawiatura && std::cout) {
		errno = 0;
		if (czekaj_na_klawisz())
			odrzuc();
		else
			blad = errno;
	}
	if (klawiatura)
		tryb_klawiszy(false);
	std::cout << "\n" << std::flush;
	zauwaz();
	// A write that ended the run ends it here, before the failure would be
	// reported.
	nadrob();
	if (blad != 0)
		zglos(blad_odczytu, blad);
	return blad == 0;
}
