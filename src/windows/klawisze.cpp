// Which console key records end the pause and which belong to the key
// that did: modifiers, Alt codes, dead keys, the Windows keys.
#include "windows/klawisze.h"

#include <algorithm>
#include <initializer_list>

#include "pauza.h"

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

// The keys that never type a character, in any layout: function keys,
// arrows, the editing and system keys; and a record of no key at all.
bool bez_znaku(WORD vk)
{
	return (vk >= VK_BACK && vk <= VK_HELP) || (vk >= VK_LWIN && vk <= VK_SLEEP) ||
	       (vk >= VK_F1 && vk <= VK_F24) || (vk >= VK_BROWSER_BACK && vk <= VK_LAUNCH_APP2) ||
	       vk == VK_PROCESSKEY || vk >= VK_ATTN || vk == 0;
}

// A dead key types nothing itself: half a character, whose other half is
// the next key, whose record brings it. Its own record has no character:
// any other key with none is taken for one, with AltGr (Ctrl and Alt),
// Shift or no modifier, never with Ctrl or Alt alone (Ctrl-2 types NUL);
// the second of two such keys is taken for a whole one (wcisniete::zapisz).
// (MapVirtualKeyW would say it of any key, but it lives in user32, which
// a console program does without.)
bool martwy(const KEY_EVENT_RECORD &k)
{
	const bool ctrl = k.dwControlKeyState & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED);
	const bool alt = k.dwControlKeyState & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED);
	return k.uChar.UnicodeChar == 0 && !bez_znaku(k.wVirtualKeyCode) && ctrl == alt;
}

} // namespace

bool klawisz(const INPUT_RECORD &r)
{
	return r.EventType == KEY_EVENT && !modyfikator(r.Event.KeyEvent.wVirtualKeyCode);
}

void wcisniete::ustaw(WORD v, bool w)
{
	ile += w - vk[v];
	vk[v] = w;
	if (w)
		ostatni = v;
}

bool wcisniete::zapisz(const INPUT_RECORD &r)
{
	if (r.EventType == FOCUS_EVENT && !r.Event.FocusEvent.bSetFocus)
		*this = {}; // the releases go elsewhere
	if (r.EventType != KEY_EVENT)
		return false;
	const KEY_EVENT_RECORD &k = r.Event.KeyEvent;
	// Alt and keypad digits are one key, Alt, whose release brings the
	// character, however slowly the digits come.
	const bool cyfra = cyfra_kodu(k);
	if (!k.bKeyDown) {
		if (!cyfra)
			ustaw(k.wVirtualKeyCode & 0xff, false);
		kod = kod && vk[VK_MENU];
		return false;
	}
	ustaw(cyfra ? VK_MENU : k.wVirtualKeyCode & 0xff, true);
	if (!klawisz(r))
		return false;
	kod = kod || cyfra;
	// A dead key's next key brings a character: a second key with none
	// shows the first was no dead key (AltGr with a letter it has nothing
	// for), and with a Windows key down it is a shortcut.
	polowa = !polowa && !cyfra && !vk[VK_LWIN] && !vk[VK_RWIN] && martwy(k);
	return !polowa;
}

DWORD wcisniete::czekaj() const
{
	if (kod || (ile > 0 && !vk[ostatni]))
		return INFINITE;
	return ile > 0 || polowa ? powtorka_ms : przerwa_ms;
}
