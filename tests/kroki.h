// Steps at a pseudo-terminal that many tests take: the program up to its
// pause, a shell's job stopped and brought back, the terminal compared.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include <sched.h>
#include <sys/types.h>
#include <termios.h>

#include "lancuch.h"
#include "proces.h"
#include "terminal.h"

// The program as typed at a shell: quoted, as its path may hold a blank.
inline const std::string polecenie = "'" + program + "'";

// Interactive shells with job control, as Ctrl-Z is met at a keyboard,
// with the prompt "# " for every user (terminal.cpp sets PS1).
inline const std::vector<std::string> bash = {"/bin/bash", "--norc", "--noprofile", "--noediting",
					      "-i"};
// dash, unlike bash, leaves the terminal as a resumed job left it.
inline const std::vector<std::string> dash = {"/bin/dash", "-i"};

// Waits until the program is at its pause, raw, with its prompt shown.
// The pause takes the terminal raw just before the prompt: once raw, the
// prompt is there at once or never, so a changed prompt fails in seconds.
bool w_pauzie(terminal &t, int ms = 10000);
// Waits, from od on, for the last pair, and then for the pause's prompt
// right behind it: where a pause in the terminal's own mode, or one in the
// background, shows no raw mode to wait for, a changed prompt fails in
// seconds too.
bool po_parach(terminal &t, int ms = 10000, std::size_t od = 0);

// Starts the program, answers and waits at the pause; *przed gets the
// terminal's settings as the program found them.
void do_pauzy(terminal &t, const std::string &odpowiedz, termios *przed = nullptr);

// Where in the run a test steps in: at the reply, in the output, at the
// pause; and a table's row name for it, with dopisek where the row's flag
// is set.
enum class chwila { odpowiedz, wyjscie, pauza };
std::string nazwa_chwili(chwila c, bool flaga, const char *dopisek);
// The names of a table's rows over (chwila, flag), for INSTANTIATE_TEST_SUITE_P.
inline auto nazwy_chwil(const char *dopisek)
{
	return [dopisek](const auto &i) {
		return nazwa_chwili(std::get<0>(i.param), std::get<1>(i.param), dopisek);
	};
}

// The sanitizer's own handlers of the faults' signals (and of abort),
// which report and exit, left out: the program's handle them.
inline const std::string bez_sanitizera =
	"ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0";

// The settings the program must leave: compared field by field.
void jak_przedtem(const termios &a, const termios &b);
bool gotowany(const termios &t);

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

// Whether the key just typed came as no key at all: a loaded machine held
// its pieces back as long as the pause's own gap, or longer than the pause
// drops anything. Such a try shows nothing of the program, and is made
// again (ponawiaj): the evidence, "" where the key came on time.
std::string wstrzymany(const terminal &t);

// The library a test preloads to hold a race window open, at a path with
// no blank (LD_PRELOAD splits at blanks): a link in a folder of its own in
// the build tree, named from the test's folder (the program's too), where
// the path of the build tree itself may hold a blank.
struct zwloka {
	zwloka();
	tymczasowy folder{"zwloka"};
	std::string sciezka;
};

// The state letter of /proc/pid/stat: T while stopped; '?' where the
// process is gone.
char stan(pid_t p);
// Whether a process is there and has not ended (a zombie has).
inline bool zyje(pid_t p)
{
	const char s = stan(p);
	return s != '?' && s != 'Z';
}
bool czekaj_na_stan(pid_t p, bool zatrzymany, int ms = 5000);

// Sender and program on different processors, where two are there, so that
// a signal lands while the program is in the middle of its work; undone at
// the end of the scope.
struct przypiete {
	explicit przypiete(pid_t program);
	~przypiete();
	cpu_set_t stare;
};
