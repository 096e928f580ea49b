// A failed write to stdout, or its close, fails the run, and says why.
#include "wyjscie.h"

#include <cerrno>
#include <cstdio>
#include <iostream>

#include "komunikat.h"
#include "konsola.h"
#include "strumienie.h"

namespace {

int powod = 0;

} // namespace

void zauwaz()
{
	if (!std::cout && powod == 0)
		powod = powod_bledu();
}

bool wypisane()
{
	// A stream that fails only now has the flush's own reason in errno.
	const bool dotad = std::cout.good();
	bool dobrze = static_cast<bool>(std::cout.flush());
	if (!dobrze && dotad)
		zauwaz();
	// The streams write to the descriptor itself: closed, it may still
	// report a write it could not finish. One closed before the run has
	// failed every write already.
	if (dobrze && std::fclose(stdout) != 0 && errno != EBADF) {
		powod = errno;
		dobrze = false;
	}
	if (dobrze)
		return true;
	przed_bledem();
	zglos("blad zapisu na standardowe wyjscie", powod);
	return false;
}
