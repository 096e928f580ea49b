// A failed write to stdout fails the run, and says why.
#include "wyjscie.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "konsola.h"

namespace {

int powod = 0;

} // namespace

void zauwaz()
{
	if (!std::cout && powod == 0)
		powod = errno;
}

bool wypisane()
{
	// A stream that fails only now has the flush's own reason in errno.
	const bool dotad = std::cout.good();
	if (std::cout.flush())
		return true;
	if (dotad)
		zauwaz();
	przed_bledem();
	std::cerr << "rekurencja: blad zapisu na standardowe wyjscie";
	if (powod != 0)
		std::cerr << ": " << std::strerror(powod);
	std::cerr << "\n";
	return false;
}
