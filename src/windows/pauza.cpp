// A key in a console: one key event, and nothing left behind it.
#include "pauza.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include <windows.h>

#include "konsola.h"

namespace {

bool jeden_z(WORD vk, std::initializer_list<WORD> l)
{
	return std::find(l.begin(), l.end(), vk) != l.end();
}

bool modyfikator(WORD vk)
{
	return jeden_z(vk, {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LSHIFT, VK_RSHIFT, VK_LCONTROL,
			    VK_RCONTROL, VK_LMENU, VK_RMENU, VK_LWIN, VK_RWIN, VK_CAPITAL,
			    VK_NUMLOCK, VK_SCROLL});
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
		tryb_klawiszy(false);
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
	return jeden_z(k.wVirtualKeyCode, {VK_INSERT, VK_END, VK_DOWN, VK_NEXT, VK_LEFT, VK_CLEAR,
					   VK_RIGHT, VK_HOME, VK_UP, VK_PRIOR}) ||
	       (k.wVirtualKeyCode >= VK_NUMPAD0 && k.wVirtualKeyCode <= VK_NUMPAD9);
}

// A dead key types nothing itself: half a character, whose other half is
// the next key. Its record has no character, though it is one of the keys
// that type one whatever the layout (punctuation, accents: the OEM keys),
// with no Ctrl or Alt. (MapVirtualKeyW would say it of any key, but it
// lives in user32, which a console program does without.)
bool martwy(const KEY_EVENT_RECORD &k)
{
	constexpr DWORD ctrl_alt =
		LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;
	const WORD vk = k.wVirtualKeyCode;
	const bool oem = (vk >= VK_OEM_1 && vk <= VK_OEM_3) || (vk >= VK_OEM_4 && vk <= VK_OEM_8) ||
			 vk == VK_OEM_102;
	return k.uChar.UnicodeChar == 0 && !(k.dwControlKeyState & ctrl_alt) && oem;
}

// The keys down since the pause began, and a dead key's letter to come.
struct wcisniete {
	bool vk[256] = {};
	int ile = 0;
	bool polowa = false;

	void ustaw(WORD v, bool w)
	{
		ile += w - vk[v];
		vk[v] = w;
	}

	// Whether r completes a key press.
	bool zapisz(const INPUT_RECORD &r)
	{
		if (r.EventType == FOCUS_EVENT && !r.Event.FocusEvent.bSetFocus)
			*this = {}; // the releases go elsewhere
		if (r.EventType != KEY_EVENT)
			return false;
		const KEY_EVENT_RECORD &k = r.Event.KeyEvent;
		// Alt and keypad digits are one key, Alt, whose release brings
		// the character.
		const bool kod = cyfra_kodu(k);
		if (!k.bKeyDown) {
			if (!kod)
				ustaw(k.wVirtualKeyCode & 0xff, false);
			return false;
		}
		if (!klawisz(r))
			return false;
		ustaw(kod ? VK_MENU : k.wVirtualKeyCode & 0xff, true);
		polowa = martwy(k);
		return !polowa;
	}
};

wcisniete w;

} // namespace

// The console's input events, not characters: a key that gives no
// character (F5, an arrow) or one in any code page counts alike, and
// modifier keys alone, key releases, the mouse and resizing do not.
bool czekaj_na_klawisz()
{
	const HANDLE we = GetStdHandle(STD_INPUT_HANDLE);
	INPUT_RECORD r;
	DWORD ile;
	do {
		if (!ReadConsoleInputW(we, &r, 1, &ile))
			return false;
		if (ile == 1)
			przy_ctrl_c(r);
	} while (ile != 1 || !w.zapisz(r));
	return true;
}

// Every key pressed since, up to its release, its repeats with it, the rest
// of a paste, type-ahead. A release that never comes (the focus gone
// elsewhere with the key held) ends it all the same.
void odrzuc()
{
	const HANDLE we = GetStdHandle(STD_INPUT_HANDLE);
	INPUT_RECORD r;
	DWORD ile;
	const DWORD poczatek = GetTickCount();
	while (GetTickCount() - poczatek < najdluzej_do_puszczenia_ms) {
		const bool czeka = w.ile > 0 || w.polowa;
		if (WaitForSingleObject(we, czeka ? powtorka_ms : przerwa_ms) != WAIT_OBJECT_0)
			break;
		if (!ReadConsoleInputW(we, &r, 1, &ile))
			break;
		if (ile != 1)
			continue;
		przy_ctrl_c(r);
		w.zapisz(r);
	}
	FlushConsoleInputBuffer(we);
}
