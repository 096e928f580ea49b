// The terminal's mode, and what it takes to give it back.
#include "posix/tryb.h"

#include <atomic>
#include <cerrno>

#include <termios.h>
#include <unistd.h>

namespace {

termios dawny, surowy;
bool zastany = false;               // dawny is the mode this pause found
std::atomic<bool> ustawiony{false}; // the terminal is raw, set so by us

bool taki_sam(const termios &a, const termios &b)
{
	return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_cc[VMIN] == b.c_cc[VMIN] &&
	       a.c_cc[VTIME] == b.c_cc[VTIME];
}

} // namespace

bool na_przedzie()
{
	const pid_t p = tcgetpgrp(STDIN_FILENO);
	return p < 0 ? errno == ENOTTY : p == getpgrp();
}

bool w_tle()
{
	for (int fd = 0; fd < 3; fd++) {
		const pid_t p = tcgetpgrp(fd);
		if (p >= 0 && p != getpgrp())
			return true;
	}
	return false;
}

// A stop the program could not see (SIGSTOP) may have left its raw mode
// behind, which a shell such as dash does not put right: the mode found
// first is the one to give back.
void wez_tryb()
{
	termios t;
	if (!na_przedzie() || tcgetattr(STDIN_FILENO, &t) != 0)
		return;
	if (ustawiony && taki_sam(t, surowy))
		return;
	if (!zastany) {
		dawny = surowy = t;
		zastany = true;
		// Key by key, no echo, and Ctrl-S and Ctrl-Q keys like any other.
		surowy.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
		surowy.c_iflag &= ~static_cast<tcflag_t>(IXON);
		surowy.c_cc[VMIN] = 1;
		surowy.c_cc[VTIME] = 0;
	}
	// Marked before it is made: a fault meanwhile still gives it back (the
	// found mode put back on a terminal not yet changed changes nothing).
	ustawiony = true;
	ustawiony = tcsetattr(STDIN_FILENO, TCSANOW, &surowy) == 0;
}

void oddaj_tryb()
{
	// A terminal that fails it (hung up) has no mode left to give back.
	if (ustawiony && na_przedzie())
		tcsetattr(STDIN_FILENO, TCSANOW, &dawny);
	ustawiony = false;
}

void zapomnij()
{
	zastany = false;
}

void ratuj()
{
	if (ustawiony.load())
		tcsetattr(STDIN_FILENO, TCSANOW, &dawny);
}
