// Key records as a console gives them: which end the pause, and which
// belong to the key that did (its release, its repeats, a dead key's
// letter, an Alt code's digits).
#pragma once

#include <windows.h>

// A key that may end the pause: a key event, and no modifier alone.
bool klawisz(const INPUT_RECORD &r);

// The keys down since the pause began (modifiers too: their releases
// belong to the key pressed with them), the last one pressed (the one a
// keyboard repeats), an Alt code under way, and a dead key's letter to
// come.
struct wcisniete {
	bool vk[256] = {};
	int ile = 0;
	WORD ostatni = 0;
	bool kod = false;
	bool polowa = false;

	// Whether r completes a key press.
	bool zapisz(const INPUT_RECORD &r);
	// How long to wait for what comes on behind the key: an Alt code, and
	// a key held that no longer repeats (another was pressed after it),
	// until the release; the last key while down, or a dead key's letter,
	// for its repeats; else a moment's quiet.
	DWORD czekaj() const;

      private:
	void ustaw(WORD v, bool w);
};
