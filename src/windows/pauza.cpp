// A key in a console: one key event, and nothing left behind it.
#include "pauza.h"

#include <algorithm>
#include <cstdlib>

#include <windows.h>

#include "konsola.h"
#include "windows/klawisze.h"

namespace {

// Ctrl-C ends the run as the console would have, the first key or any
// key after it.
void przy_ctrl_c(const INPUT_RECORD &r)
{
	if (klawisz(r) && r.Event.KeyEvent.bKeyDown && r.Event.KeyEvent.uChar.UnicodeChar == 3) {
		tryb_klawiszy(false);
		std::exit(static_cast<int>(STATUS_CONTROL_C_EXIT));
	}
}

wcisniete w;

// The console's records, read many at a time (a paste brings thousands);
// those after the key are the drain's.
INPUT_RECORD rekordy[512];
DWORD ile_rekordow = 0, nastepny = 0;

// The next record, read when none is left; false where the read fails.
bool nastepny_rekord(HANDLE we, INPUT_RECORD &r)
{
	while (nastepny == ile_rekordow) {
		nastepny = 0;
		if (!ReadConsoleInputW(we, rekordy, 512, &ile_rekordow)) {
			ile_rekordow = 0;
			return false;
		}
	}
	r = rekordy[nastepny++];
	return true;
}

} // namespace

// The console's input events, not characters: a key that gives no
// character (F5, an arrow) or one in any code page counts alike, and
// modifier keys alone, key releases, the mouse and resizing do not.
bool czekaj_na_klawisz()
{
	const HANDLE we = GetStdHandle(STD_INPUT_HANDLE);
	INPUT_RECORD r;
	do {
		if (!nastepny_rekord(we, r))
			return false;
		przy_ctrl_c(r);
	} while (!w.zapisz(r));
	return true;
}

// Every key pressed since, up to its release, its repeats with it, the rest
// of a paste, type-ahead. A release that never comes (the focus gone
// elsewhere with the key held) ends it all the same; events that are no
// key (the mouse, the window resized) never make it wait longer.
void odrzuc()
{
	const HANDLE we = GetStdHandle(STD_INPUT_HANDLE);
	const DWORD poczatek = GetTickCount();
	DWORD ostatni = poczatek; // the last key event
	for (;;) {
		const DWORD teraz = GetTickCount(), czekaj = w.czekaj();
		if (teraz - poczatek >= najdluzej_do_puszczenia_ms)
			break;
		const DWORD zostalo = najdluzej_do_puszczenia_ms - (teraz - poczatek);
		const DWORD minelo = teraz - ostatni;
		if (czekaj != INFINITE && minelo >= czekaj)
			break;
		const DWORD ile = czekaj == INFINITE ? zostalo : std::min(zostalo, czekaj - minelo);
		INPUT_RECORD r;
		if (nastepny == ile_rekordow && WaitForSingleObject(we, ile) != WAIT_OBJECT_0)
			break;
		if (!nastepny_rekord(we, r))
			break;
		przy_ctrl_c(r);
		w.zapisz(r);
		if (r.EventType == KEY_EVENT)
			ostatni = GetTickCount();
	}
	FlushConsoleInputBuffer(we);
	nastepny = ile_rekordow = 0;
}
