// Windows side of the host layer.
#include "host.h"

#include <iostream>

#include <conio.h>
#include <windows.h>

namespace {

struct zadanie {
	void (*f)(int);
	int n;
};

DWORD WINAPI start(LPVOID p)
{
	auto *z = static_cast<zadanie *>(p);
	z->f(z->n);
	return 0;
}

} // namespace

bool na_stosie(void (*f)(int), int n)
{
	zadanie z = {f, n};
	// Reserved whole, committed page by page as the recursion goes down.
	HANDLE t = CreateThread(nullptr, static_cast<SIZE_T>(n) * poziom + zapas, start, &z,
				STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
	if (t == nullptr)
		return false;
	WaitForSingleObject(t, INFINITE);
	CloseHandle(t);
	return true;
}

void pauza()
{
	std::cout << "Aby kontynuowac, nacisnij dowolny klawisz . . . " << std::flush;
	DWORD tryb;
	if (GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &tryb)) {
		// No echo; modifiers alone give nothing; a special key comes
		// as two codes, the second read here so it is not left over.
		const int c = _getch();
		if (c == 0 || c == 0xe0)
			_getch();
	}
	std::cout << "\n";
}
