// The command line: --help and --version, and nothing else.
#pragma once

// With arguments, answers them and gives the exit status: 0 after --help
// or --version, 2 for anything else. -1 where there are none to answer
// (none at all, or only "--"), and the dialogue runs.
int opcje(int argc, char **argv);
