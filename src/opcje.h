// The command line: --help and --version, and nothing else.
#pragma once

#include <optional>
#include <string>

// The first line of --help.
inline constexpr char uzycie[] = "Uzycie: rekurencja [--help | --version]\n";

// What a command line asks for.
enum class prosba { dialog, pomoc, wersja, blad };

struct wybor {
	prosba co = prosba::dialog;
	std::string blad; // what is wrong with the command line, for prosba::blad
};

// The arguments, read as GNU programs read them, and nothing done yet.
wybor rozbierz(int argc, const char *const *argv);

// Answers the command line: the exit status where the run ends there (0
// after --help or --version, 2 for anything else), none where there is
// nothing to answer (no arguments, or only "--") and the dialogue runs.
std::optional<int> opcje(int argc, const char *const *argv);
