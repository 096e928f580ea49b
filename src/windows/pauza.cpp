// The pause in a console: one key event, and nothing left behind it.
#include "pauza.h"

#include <iostream>

#include <windows.h>

#include "konsola.h"

namespace {

bool modyfikator(WORD vk)
{
	switch (vk) {
	case VK_SHIFT:
	case VK_CONTROL:
	case VK_MENU:
	case VK_LSHIFT:
	case VK_RSHIFT:
	case VK_LCONTROL:
	case VK_RCONTROL:
	case VK_LMENU:
	case VK_RMENU:
	case VK_LWIN:
	case VK_RWIN:
	case VK_CAPITAL:
	case VK_NUMLOCK:
	case VK_SCROLL:
		return true;
	default:
		return false;
	}
}

// The console's input events, not characters: a key that gives no
// character (F5, an arrow) or one in any code page counts alike, and
// modifier keys alone, key releases, the mouse and resizing do not.
void czekaj_na_klawisz(HANDLE we)
{
	INPUT_RECORD r;
	DWORD ile;
	for (;;) {
		if (!ReadConsoleInputW(we, &r, 1, &ile))
			return;
		if (ile == 1 && r.EventType == KEY_EVENT && r.Event.KeyEvent.bKeyDown &&
		    !modyfikator(r.Event.KeyEvent.wVirtualKeyCode))
			break;
	}
	// Ctrl-C comes as a key only where the console was told not to handle
	// it; it still ends the run the way the console would have.
	if (r.Event.KeyEvent.uChar.UnicodeChar == 3)
		ExitProcess(STATUS_CONTROL_C_EXIT);
	// That key's release and repeats, the rest of a paste, type-ahead:
	// none of it is meant for the next program.
	FlushConsoleInputBuffer(we);
}

} // namespace

void pauza()
{
	std::cout << "Aby kontynuowac, nacisnij dowolny klawisz . . . " << std::flush;
	if (surowo(true)) {
		czekaj_na_klawisz(GetStdHandle(STD_INPUT_HANDLE));
		surowo(false);
	}
	std::cout << "\n";
}
