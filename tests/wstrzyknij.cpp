// A test instrument for the Windows builds: writes a schedule of input
// records into its console, as a keyboard, a mouse and the window would,
// once a file says to start; or reads and shows what is left there.
//   wstrzyknij PLAN START      waits for the file START, then plays PLAN,
//                              shows how late its writes came at most,
//                              and makes the file PLAN.zagrany
//   wstrzyknij --czytaj PLAN   shows the records that come until PLAN is
//                              played
// PLAN has a record a line: the milliseconds since the one before (0: in
// the same write), a letter and its fields, numbers in C notation:
//   k DOWN VK SCAN CHAR STATE   a key event
//   f SET                       focus gained (1) or lost (0)
//   m X Y                       the mouse moved
//   r COLUMNS ROWS              the buffer resized
//   u ID                        a menu event
//   p TEXT                      TEXT and a line end on stdout, as a marker
//   c EVENT                     a control event to the program (0: Ctrl-C,
//                               1: Ctrl-Break), as the system sends it
//   w                           waits for the end of the program the last
//                               event reached, and shows how long after
//                               the event it came
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>

#include "rekordy.h"
#include "sterowanie.h"
#include "zegar.h"

namespace {

unsigned long liczba(std::istringstream &s)
{
	std::string t;
	s >> t;
	return std::strtoul(t.c_str(), nullptr, 0);
}

// One record of the plan; false for a marker, printed here.
bool rekord(const std::string &linia, INPUT_RECORD &r)
{
	std::istringstream s(linia);
	std::string typ;
	s >> typ >> typ;
	r = {};
	if (typ == "k") {
		r.EventType = KEY_EVENT;
		auto &k = r.Event.KeyEvent;
		k.bKeyDown = liczba(s) != 0;
		k.wRepeatCount = 1;
		k.wVirtualKeyCode = static_cast<WORD>(liczba(s));
		k.wVirtualScanCode = static_cast<WORD>(liczba(s));
		k.uChar.UnicodeChar = static_cast<WCHAR>(liczba(s));
		k.dwControlKeyState = liczba(s);
	} else if (typ == "f") {
		r.EventType = FOCUS_EVENT;
		r.Event.FocusEvent.bSetFocus = liczba(s) != 0;
	} else if (typ == "m") {
		r.EventType = MOUSE_EVENT;
		r.Event.MouseEvent.dwMousePosition.X = static_cast<SHORT>(liczba(s));
		r.Event.MouseEvent.dwMousePosition.Y = static_cast<SHORT>(liczba(s));
		r.Event.MouseEvent.dwEventFlags = MOUSE_MOVED;
	} else if (typ == "r") {
		r.EventType = WINDOW_BUFFER_SIZE_EVENT;
		r.Event.WindowBufferSizeEvent.dwSize.X = static_cast<SHORT>(liczba(s));
		r.Event.WindowBufferSizeEvent.dwSize.Y = static_cast<SHORT>(liczba(s));
	} else if (typ == "u") {
		r.EventType = MENU_EVENT;
		r.Event.MenuEvent.dwCommandId = static_cast<UINT>(liczba(s));
	} else if (typ == "c") {
		if (!sygnal(liczba(s)))
			pokaz("nie wyslano zdarzenia\r\n");
		return false;
	} else if (typ == "w") {
		if (const long ms = po_zdarzeniu(); ms >= 0)
			pokaz("koniec " + std::to_string(ms) + " ms po zdarzeniu\r\n");
		return false;
	} else {
		std::string tekst;
		std::getline(s >> std::ws, tekst);
		pokaz(tekst + "\r\n");
		return false;
	}
	return true;
}

int graj(const char *plan, const char *start)
{
	std::vector<std::string> linie;
	std::ifstream f(plan);
	for (std::string l; std::getline(f, l);)
		if (!l.empty())
			linie.push_back(l);
	for (const DWORD od = GetTickCount();
	     GetFileAttributesA(start) == INVALID_FILE_ATTRIBUTES;) {
		if (GetTickCount() - od >= static_cast<DWORD>(rozciagnij(120000)))
			return 2;
		Sleep(10);
	}
	const HANDLE we = wejscie_konsoli();
	// Times from the start, not from the write before: no drift.
	const DWORD poczatek = GetTickCount();
	DWORD kiedy = 0, spoznienie = 0;
	std::vector<INPUT_RECORD> razem;
	for (std::size_t i = 0; i < linie.size(); i++) {
		kiedy += std::strtoul(linie[i].c_str(), nullptr, 10);
		const DWORD teraz = GetTickCount() - poczatek;
		if (kiedy > teraz)
			Sleep(kiedy - teraz);
		INPUT_RECORD r;
		if (rekord(linie[i], r))
			razem.push_back(r);
		// Records 0 ms apart go in one write.
		if (!razem.empty() && (i + 1 == linie.size() ||
				       std::strtoul(linie[i + 1].c_str(), nullptr, 10) != 0)) {
			DWORD ile;
			if (!WriteConsoleInputW(we, razem.data(), static_cast<DWORD>(razem.size()),
						&ile))
				return 3;
			razem.clear();
			spoznienie = std::max(spoznienie, GetTickCount() - poczatek - kiedy);
		}
	}
	// A machine that held this program back wrote the records further apart
	// than planned: the test may then try again.
	pokaz("spoznienie " + std::to_string(spoznienie) + " ms\r\n");
	return 0;
}

} // namespace

int main(int argc, char **argv)
{
	if (argc == 3 && std::strcmp(argv[1], "--czytaj") == 0)
		return czytaj((std::string(argv[2]) + ".zagrany").c_str());
	if (argc == 3) {
		// Made however the plan ends, so that the reader ends too.
		const int kod = graj(argv[1], argv[2]);
		std::ofstream(std::string(argv[1]) + ".zagrany");
		return kod;
	}
	std::fprintf(stderr, "uzycie: wstrzyknij PLAN START | --czytaj PLAN\n");
	return 2;
}
