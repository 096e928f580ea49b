#include "rekordy.h"

#include <algorithm>
#include <cstdio>

#include "zegar.h"

void pokaz(const std::string &tekst)
{
	DWORD ile;
	WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), tekst.data(), static_cast<DWORD>(tekst.size()),
		  &ile, nullptr);
}

HANDLE wejscie_konsoli()
{
	return CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
			   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
}

int czytaj(const char *gotowe)
{
	const HANDLE we = wejscie_konsoli();
	// What the plan writes after the run's end comes to this reader, the
	// next program, however late: read up to its end, and 300 ms more.
	// (A plan that never ends is cut off after a minute.)
	DWORD poczatek = GetTickCount(), ms = static_cast<DWORD>(rozciagnij(60000));
	bool zagrany = false;
	for (DWORD minelo; (minelo = GetTickCount() - poczatek) < ms;) {
		if (!zagrany && GetFileAttributesA(gotowe) != INVALID_FILE_ATTRIBUTES) {
			zagrany = true;
			poczatek = GetTickCount();
			ms = static_cast<DWORD>(rozciagnij(300));
			continue;
		}
		if (WaitForSingleObject(we, std::min<DWORD>(ms - minelo, 10)) != WAIT_OBJECT_0)
			continue;
		INPUT_RECORD r;
		DWORD ile;
		if (!ReadConsoleInputW(we, &r, 1, &ile) || ile != 1)
			break;
		char l[80];
		if (r.EventType == KEY_EVENT)
			std::snprintf(l, sizeof l, "zostalo: klawisz %s vk=%#x znak=%#x\r\n",
				      r.Event.KeyEvent.bKeyDown ? "wcisniety" : "puszczony",
				      r.Event.KeyEvent.wVirtualKeyCode,
				      r.Event.KeyEvent.uChar.UnicodeChar);
		else
			std::snprintf(l, sizeof l, "zostalo: zdarzenie %u\r\n", r.EventType);
		pokaz(l);
	}
	pokaz("przeczytano.\r\n");
	return 0;
}
