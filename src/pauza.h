// The pause: its prompt, and one key when someone is at a keyboard; what
// both hosts do alike is in pauza.cpp, how each takes a key in its own
// folder.
#pragma once

// Shows the pause prompt and, when stdin is a keyboard and the prompt could
// be shown, waits for one key. False, said on stderr, where reading the
// key failed.
bool pauza();

// Input that comes on after the key with gaps shorter than this is still
// the key (its bytes, its release, its repeats) or the paste it began.
constexpr int przerwa_ms = 100;
// A key held down repeats within this.
constexpr int powtorka_ms = 1100;
// However long it comes on, the pause ends after this: where the keyboard
// tells no release (a terminal), a held key's repeats end it after a
// second; where it does (a console), a held key is waited for a minute.
constexpr int najdluzej_ms = 1000, najdluzej_do_puszczenia_ms = 60000;

// The host's part. Waits for one key press; false where none can come,
// with errno set where a read failed.
bool czekaj_na_klawisz();
// Drops what comes on behind the key, none of it meant for the next program.
void odrzuc();
