// The console: Ctrl-C and Ctrl-Break end the run as a console program's do,
// from the start; at the pause Ctrl-C is read in turn with the other keys.
#include "konsola.h"

#include <windows.h>

namespace {

DWORD dawny;
bool zmieniony = false;

// As the system's own handler does, never as a success, wherever that
// handler says otherwise.
BOOL WINAPI przerwij(DWORD zdarzenie)
{
	if (zdarzenie != CTRL_C_EVENT && zdarzenie != CTRL_BREAK_EVENT)
		return FALSE;
	ExitProcess(STATUS_CONTROL_C_EXIT);
}

} // namespace

void konsola()
{
	SetConsoleCtrlHandler(przerwij, TRUE);
}

// A console's input is read as key events in any mode. At the pause the
// console does not turn Ctrl-C into a signal of its own: that signal's
// thread could lose the race with a key typed just after it, and the run
// end as a success; read in order, Ctrl-C is the key that ends it.
bool surowo(bool wlacz)
{
	const HANDLE we = GetStdHandle(STD_INPUT_HANDLE);
	if (!wlacz) {
		if (zmieniony)
			SetConsoleMode(we, dawny);
		zmieniony = false;
		return true;
	}
	if (!GetConsoleMode(we, &dawny))
		return false;
	zmieniony = SetConsoleMode(we, dawny & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT));
	return true;
}
