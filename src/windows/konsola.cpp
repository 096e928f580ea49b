// The console: Ctrl-C and Ctrl-Break end the run as a console program's do,
// from the start; at the pause Ctrl-C is read in turn with the other keys.
#include "konsola.h"
#include "komunikat.h"

#include <cstdlib>

#include <windows.h>

#include "windows/strumienie.h"

namespace {

// The input mode the pause found, and whether it may have changed it:
// marked before the change, so that an end from the handler's thread at
// any moment puts it back.
DWORD dawny;
volatile LONG zmieniony = FALSE;

// Who may end the process. Ctrl-C comes on a thread of its own, and ending
// the process from there while the main thread reads the console, or
// while it ends the process too, can hang it: at the pause Ctrl-C goes to
// the pause, which reads it as a key, and at the end only one of the two
// ends the process. The recursion's thread is never ended in the descent
// (ended as it grows its stack, it can leave the system's memory lock
// held): it stops at its next write, and the thread waiting for it ends
// the process once it is back up. At the pause Ctrl-C (or Ctrl-Break) is a
// key record the handler writes (przerwana until it is written): one that
// came before the pause's end ends the run there, no record left behind.
// Once main is done (zamyka), a Ctrl-C still seen ends the run at once.
enum : LONG { biegnie, schodzi, w_pauzie, przerwana, zapisana, konczy, zamyka };
volatile LONG stan = biegnie;

// Ended from the handler's thread, while main may be anywhere, inside the
// C library's locks too: with no library's detach, which would wait for a
// lock of main's for ever (a POSIX signal's own end, unflushed, is alike).
void zakoncz()
{
	if (zmieniony)
		SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), dawny);
	TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
}

// As the system's own handler does, never as a success, wherever that
// handler says otherwise.
BOOL WINAPI przerwij(DWORD zdarzenie)
{
	if (zdarzenie != CTRL_C_EVENT && zdarzenie != CTRL_BREAK_EVENT)
		return FALSE;
	if (InterlockedCompareExchange(&stan, konczy, schodzi) == schodzi) {
		// Back up at once, and the thread that waits for it ends the run;
		// where a write keeps stdout's lock (blocked on a full pipe, so
		// not growing the stack), or never returns, ended here.
		if (zatrzymaj_zapisy(100))
			Sleep(2000);
		zakoncz();
	}
	LONG s;
	// The pause may end meanwhile: then the run is ended as at any time.
	while ((s = InterlockedCompareExchange(&stan, konczy, biegnie)) == w_pauzie &&
	       InterlockedCompareExchange(&stan, przerwana, w_pauzie) != w_pauzie) {
	}
	if (s == biegnie || s == zamyka)
		zakoncz();
	if (s == w_pauzie) {
		INPUT_RECORD r{};
		r.EventType = KEY_EVENT;
		r.Event.KeyEvent.bKeyDown = TRUE;
		r.Event.KeyEvent.wRepeatCount = 1;
		r.Event.KeyEvent.wVirtualKeyCode = 'C';
		r.Event.KeyEvent.uChar.UnicodeChar = 3;
		r.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
		DWORD ile;
		// A console that takes no key leaves it to this thread.
		if (!WriteConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), &r, 1, &ile))
			zakoncz();
		InterlockedExchange(&stan, zapisana);
	}
	// The process ends another way, this thread with it.
	Sleep(INFINITE);
	return TRUE;
}

// The end of main: after a Ctrl-C that is already ending the process,
// it waits for that.
void przy_koncu()
{
	if (InterlockedCompareExchange(&stan, zamyka, biegnie) != biegnie)
		Sleep(INFINITE);
}

} // namespace

void konsola()
{
	// Refused, Ctrl-C ends the run as the system's own handler ends it,
	// from a thread of its own at any moment: said, not hidden.
	if (!SetConsoleCtrlHandler(przerwij, TRUE) || std::atexit(przy_koncu) != 0)
		zglos("nie mozna przejac Ctrl-C");
}

// A console's input is read as key events in any mode. At the pause the
// console does not turn Ctrl-C into a signal of its own: that signal's
// thread could lose the race with a key typed just after it, and the run
// end as a success; read in order, Ctrl-C is the key that ends it.
bool tryb_klawiszy(bool wlacz)
{
	const HANDLE we = GetStdHandle(STD_INPUT_HANDLE);
	if (!wlacz) {
		// A Ctrl-C that came before this: its record, once written (a
		// second at most), is dropped, and the run ends as it asks.
		const bool przerwano =
			InterlockedCompareExchange(&stan, biegnie, w_pauzie) != w_pauzie;
		for (int i = 0; przerwano && i < 100 && stan != zapisana; i++)
			Sleep(10);
		if (przerwano)
			FlushConsoleInputBuffer(we);
		if (zmieniony)
			SetConsoleMode(we, dawny);
		InterlockedExchange(&zmieniony, FALSE);
		if (przerwano)
			ExitProcess(STATUS_CONTROL_C_EXIT);
		return true;
	}
	if (!GetConsoleMode(we, &dawny))
		return false;
	InterlockedExchange(&zmieniony, TRUE);
	if (!SetConsoleMode(we, dawny & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT)))
		InterlockedExchange(&zmieniony, FALSE);
	// A Ctrl-C already ending the process ends this thread with it.
	if (InterlockedCompareExchange(&stan, w_pauzie, biegnie) != biegnie)
		Sleep(INFINITE);
	return true;
}

// Ctrl-C is taken on a thread of its own: nothing waits here.
void nadrob() {}

// A console closed ends the process by its own event.
void przed_bledem() {}

void zejscie(bool tak)
{
	if (tak)
		InterlockedCompareExchange(&stan, schodzi, biegnie);
	else if (InterlockedCompareExchange(&stan, biegnie, schodzi) == konczy)
		ExitProcess(STATUS_CONTROL_C_EXIT);
}
