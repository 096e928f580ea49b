// A run typed at an interactive shell with job control, as Ctrl-Z is met
// at a keyboard: the job started, stopped, brought back and ended.
#pragma once

#include <string>
#include <vector>

#include <termios.h>

#include "otoczenie.h"
#include "terminal.h"

// The program as typed at a shell: quoted, as its path may hold a blank.
inline const std::string polecenie = "'" + program + "'";

// Interactive shells with job control, as Ctrl-Z is met at a keyboard,
// with the prompt "# " for every user (terminal.cpp sets PS1).
inline const std::vector<std::string> bash = {"/bin/bash", "--norc", "--noprofile", "--noediting",
					      "-i"};
// dash, unlike bash, leaves the terminal as a resumed job left it.
inline const std::vector<std::string> dash = {"/bin/dash", "-i"};

// Starts a command line in the shell up to the program's pause; the
// terminal's settings as the program found them.
termios w_powloce(terminal &t, const std::string &linia, const std::string &odpowiedz);
// Ctrl-Z, and the shell reports the job stopped.
void zatrzymaj(terminal &t);
// A key at the pause, and the program's last line end: what is typed
// before that is dropped with the key.
void nacisnij(terminal &t);
// fg once the shell waits at its prompt after reporting the stop, and the
// pause raw again once the shell has named the job it resumes.
void na_przod(terminal &t);
// The shell goes on after the program and ends cleanly.
void wyjdz(terminal &t);
// A stopped job brought back with fg and ended with a key: exit 0, the
// terminal as it was found (przed), and the shell goes on.
void dokoncz(terminal &t, const termios &przed);
