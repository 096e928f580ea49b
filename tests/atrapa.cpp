/*
 * Builds a throwaway folder in which the project's check script can run against a stub make and a
 * given set of ctest entries. The constructor writes every file first; the two methods then only
 * return command lines, which start nothing themselves and need the object, whose folder they
 * name, still alive.
 */
#include "atrapa.h"

#include <fstream>

#include <sys/stat.h>

namespace {

std::string cytowany(const std::string &s)
{
	return "\"" + s + "\"";
}

} // namespace

atrapa::atrapa(const std::string &wpisy, const std::string &nieudany) : folder("atrapa")
{
	const std::string &f = folder.sciezka;
	mkdir((f + "/build").c_str(), 0700);
	mkdir((f + "/build/t").c_str(), 0700);
	mkdir((f + "/build/release").c_str(), 0700);
	// The step is the second argument: with "package" as nieudany, that step prints "package
	// nieudany" and exits 2, while others exit 0.
	std::ofstream(f + "/make") << "#!/bin/sh\n"
				      "# --no-print-directory STEP\n"
				      "[ \"$2\" != '"
				   << nieudany << "' ] || { echo \"$2 nieudany\"; exit 2; }\n";
	chmod((f + "/make").c_str(), 0755);
	// As the project's Makefile runs it: by exec.
	std::ofstream(f + "/Makefile")
		<< "check:\n\t@exec " << cytowany(skrypty + "sprawdz.sh") << " ./make 2 t\n";
	std::ofstream(f + "/build/release/zasoby.json")
		<< R"({"version": {"major": 1, "minor": 0}, "local": [{"procesory": [{"id": "0", "slots": 4}]}]})"
		<< "\n";
	// Each search starts again from the front, so the loop ends only if the inserted path holds no
	// LIMIT itself.
	std::string w = wpisy;
	for (std::size_t i; (i = w.find("LIMIT")) != std::string::npos;)
		w.replace(i, 5, "\"" + skrypty + "limit.sh\"");
	std::ofstream(f + "/build/t/CTestTestfile.cmake") << w;
}

std::vector<std::string> atrapa::sprawdz() const
{
	return {"/bin/sh", "-c", "cd \"$0\" && exec \"$1\" ./make 2 t", folder.sciezka,
		skrypty + "sprawdz.sh"};
}

// When piped, koniec waits for cat's end of file, so until all that holds make's output has closed
// it.
std::vector<std::string> atrapa::make(bool przez_potok) const
{
	return {"/bin/sh", "-c",
		// A handler, not an ignored SIGINT: make gets it at its default.
		std::string("trap : INT; cd \"$0\" && make --no-print-directory check") +
			(przez_potok ? " 2>&1 | cat" : "") + "; echo koniec; exec sleep 1000",
		folder.sciezka};
}
