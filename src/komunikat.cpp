/*
 * Writes diagnostics to stderr in pieces.
 */
#include "komunikat.h"

#include <cstring>
#include <iostream>

void zglos(const std::string &tekst, int blad)
{
	std::cerr << "rekurencja: " << tekst;
	// For 0, strerror would still return text.
	if (blad != 0)
		std::cerr << ": " << std::strerror(blad);
	std::cerr << "\n";
}
