// Steps at a pseudo-terminal that many tests take: the program up to its
// pause, the moments a test steps in at, the terminal compared after.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include <termios.h>

#include "lancuch.h"
#include "proces.h"
#include "terminal.h"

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
enum class chwila { odpowiedz, zejscie, pauza };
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

// Whether the key just typed came as no key at all: a loaded machine held
// its pieces back as long as the pause's own gap, or longer than the pause
// drops anything. Such a try shows nothing of the program, and is made
// again (ponawiaj): the evidence, "" where the key came on time.
std::string wstrzymany(const terminal &t);
