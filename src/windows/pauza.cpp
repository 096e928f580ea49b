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

// A keypad digit typed with Alt held: part of a character's code, which
// comes with the Alt key's release. The keypad's keys are not enhanced,
// whether Num Lock makes them digits or arrows.
bool cyfra_kodu(const KEY_EVENT_RECORD &k)
{
	if (!(k.dwControlKeyState & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) ||
	    (k.dwControlKeyState & ENHANCED_KEY))
		return false;
	switch (k.wVirtualKeyCode) {
	case VK_INSERT:
	case VK_END:
	case VK_DOWN:
	case VK_NEXT:
	case VK_LEFT:
	case VK_CLEAR:
	case VK_RIGHT:
	case VK_HOME:
	case VK_UP:
	case VK_PRIOR:
		return true;
	default:
		return k.wVirtualKeyCode >= VK_NUMPAD0 && k.wVirtualKeyCode <= VK_NUMPAD9;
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
	// That key up to its release, its repeats with it, the rest of a
	// paste, type-ahead: none of it is meant for the next program. For a
	// character typed as Alt and keypad digits, the key is Alt. Held, a
	// key repeats within a second; released, nothing of it comes after a
	// tenth. A release that never comes (the focus gone elsewhere with the
	// key held) ends it all the same; a minute is the most.
	const WORD vk = cyfra_kodu(r.Event.KeyEvent) ? VK_MENU : r.Event.KeyEvent.wVirtualKeyCode;
	bool puszczony = false;
	const DWORD poczatek = GetTickCount();
	while (GetTickCount() - poczatek < 60000) {
		if (WaitForSingleObject(we, puszczony ? 100 : 1100) != WAIT_OBJECT_0)
			break;
		if (!ReadConsoleInputW(we, &r, 1, &ile))
			break;
		if (ile != 1)
			continue;
		przy_ctrl_c(r);
		if (r.EventType == KEY_EVENT && !r.Event.KeyEvent.bKeyDown &&
		    r.Event.KeyEvent.wVirtualKeyCode == vk)
			puszczony = true;
		if (r.EventType == FOCUS_EVENT && !r.Event.FocusEvent.bSetFocus)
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
