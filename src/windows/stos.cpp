// The recursion's thread, on a stack reserved whole and committed as it goes down.
#include "stos.h"
#include "ramka.h"
#include "konsola.h"
#include "wyjscie.h"

#include <cerrno>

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
	// A failed write's reason is in this thread's errno.
	zauwaz();
	return 0;
}

} // namespace

std::optional<bez_stosu> na_stosie(void (*f)(int), int n)
{
	zadanie z = {f, n};
	zejscie(true);
	// Reserved whole, committed page by page as the recursion goes down.
	HANDLE t = CreateThread(nullptr, static_cast<SIZE_T>(rezerwa_dla(n)), start, &z,
				STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
	if (t != nullptr) {
		// A handle of a thread just made: neither call can fail.
		WaitForSingleObject(t, INFINITE);
		CloseHandle(t);
	}
	zejscie(false);
	if (t != nullptr)
		return std::nullopt;
	// The main thread's stack is the runtime's, never grown for this.
	return bez_stosu{"watku", GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? ENOMEM : EAGAIN, 0,
			 0};
}
