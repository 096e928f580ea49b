#include "rekordy.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

DWORD rozciagnij(DWORD ms)
{
	char z[16] = {};
	const DWORD n = GetEnvironmentVariableA("REKURENCJA_ZWOLNIENIE", z, sizeof z);
	const unsigned long procent = n > 0 && n < sizeof z ? std::strtoul(z, nullptr, 10) : 100;
	return procent > 100 ? static_cast<DWORD>(ms * procent / 100) : ms;
}

void pokaz(const std::string &tekst)
{
	DWORD ile;
	WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), tekst.data(), static_cast<DWORD>(tekst.size()),
		  &ile, nullptr);
}

HANDLE konsola()
{
	return CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
			   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
}

int czytaj(const char *gotowe)
{
	const HANDLE we = konsola();
	// What the plan writes after the run's end comes to this reader, the
	// next program, however late: read up to its end, and 300 ms more.
	// (A plan that never ends is cut off after a minute.)
	DWORD poczatek = GetTickCount(), ms = rozciagnij(60000);
	bool zagrany = false;
	for (DWORD minelo; (minelo = GetTickCount() - poczatek) < ms;) {
		if (!zagrany && GetFileAttributesA(gotowe) != INVALID_FILE_ATTRIBUTES) {
			zagrany = true;
			poczatek = GetTickCount();
			ms = rozciagnij(300);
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
