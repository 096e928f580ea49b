// The pause in a console: one key event, and nothing left behind it.
#include "pauza.h"

#include <cstdlib>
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

bool klawisz(const INPUT_RECORD &r)
{
	return r.EventType == KEY_EVENT && !modyfikator(r.Event.KeyEvent.wVirtualKeyCode);
}

// Ctrl-C ends the run as the console would have, the first key or any
// key after it.
void przy_ctrl_c(const INPUT_RECORD &r)
{
	if (klawisz(r) && r.Event.KeyEvent.bKeyDown && r.Event.KeyEvent.uChar.UnicodeChar == 3) {
		surowo(false);
		std::exit(static_cast<int>(STATUS_CONTROL_C_EXIT));
	}
}

// The console's input events, not characters: a key that gives no
// character (F5, an arrow) or one in any code page counts alike, and
// modifier keys alone, key releases, the mouse and resizing do not.
void czekaj_na_klawisz(HANDLE we)
{
	INPUT_RECORD r;
	DWORD ile;
	do
		if (!ReadConsoleInputW(we, &r, 1, &ile))
			return;
	while (ile != 1 || !klawisz(r) || !r.Event.KeyEvent.bKeyDown);
	przy_ctrl_c(r);
	// That key's repeats up to its release, the rest of a paste,
	// type-ahead: none of it is meant for the next program. What comes
	// with gaps under 100 ms is still coming; after a second, no more.
	const WORD vk = r.Event.KeyEvent.wVirtualKeyCode;
	bool puszczony = false;
	const DWORD poczatek = GetTickCount();
	while (GetTickCount() - poczatek < 1000) {
		if (WaitForSingleObject(we, 100) != WAIT_OBJECT_0) {
			if (puszczony)
				break;
			continue;
		}
		if (!ReadConsoleInputW(we, &r, 1, &ile))
			break;
		if (ile != 1)
			continue;
		przy_ctrl_c(r);
		if (klawisz(r) && !r.Event.KeyEvent.bKeyDown &&
		    r.Event.KeyEvent.wVirtualKeyCode == vk)
			puszczony = true;
	}
	FlushConsoleInputBuffer(we);
}

} // namespace

void pauza()
{
	// Key by key before the prompt shows: whatever is typed once it
	// shows, Ctrl-C too, is read in the order it was typed.
	const bool klawiatura = surowo(true);
	std::cout << "Aby kontynuowac, nacisnij dowolny klawisz . . . " << std::flush;
	if (klawiatura) {
		czekaj_na_klawisz(GetStdHandle(STD_INPUT_HANDLE));
		surowo(false);
	}
	std::cout << "\n";
}
