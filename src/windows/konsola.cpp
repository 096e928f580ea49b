// The console: Ctrl-C and Ctrl-Break end the run as a console program's do, from the start.
#include "konsola.h"

#include <windows.h>

namespace {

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

// A console's input is read as key events in any mode: nothing to switch.
bool surowo(bool wlacz)
{
	DWORD tryb;
	return !wlacz || GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &tryb);
}
