// A make check of its own in a folder, run by the project's own scripts
// (tests/sprawdz.sh and the rest): a make that builds nothing, and one
// tree, t, whose ctest entries a test gives.
#pragma once

#include <string>
#include <vector>

#include "proces.h"

// The check's scripts, as the project has them.
inline const std::string skrypty = std::string(ZRODLA) + "/tests/";

struct atrapa {
	// wpisy: the tree's CTestTestfile.cmake, where LIMIT stands for
	// tests/limit.sh (quoted); nieudany: the step of the make that fails
	// ("package", or t for the tree's build), "" for none.
	explicit atrapa(const std::string &wpisy, const std::string &nieudany = "");
	tymczasowy folder;
	// tests/sprawdz.sh run in the folder, as make check runs it; and make
	// check itself, from a Makefile of the folder's own, by a shell that
	// stays, as at a terminal (its end would hang the terminal up, which
	// ends what is left by itself), and shows "koniec" once make is done;
	// make's output to the terminal or piped to a reader (make check | tee).
	std::vector<std::string> sprawdz() const;
	std::vector<std::string> make(bool przez_potok = false) const;
};
