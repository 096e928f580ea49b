// A control event sent into the program as the system sends one, and the
// wait for its end.
#include "sterowanie.h"

#include "zegar.h"

#include <cwchar>

#include <tlhelp32.h>

namespace {

// The programs the last event went to, and when its threads were started.
HANDLE programy[8];
DWORD ile_programow = 0, kiedy = 0;

// A thread at the routine in the process pid, given the event.
bool w_procesie(DWORD pid, LPTHREAD_START_ROUTINE f, DWORD zdarzenie)
{
	const HANDLE p = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION |
					     PROCESS_VM_OPERATION | PROCESS_VM_WRITE |
					     PROCESS_VM_READ | SYNCHRONIZE,
				     FALSE, pid);
	if (!p)
		return false;
	const HANDLE t = CreateRemoteThread(
		p, nullptr, 0, f, reinterpret_cast<void *>(static_cast<ULONG_PTR>(zdarzenie)), 0,
		nullptr);
	kiedy = GetTickCount();
	if (t)
		CloseHandle(t);
	if (t && ile_programow < 8)
		programy[ile_programow++] = p;
	else
		CloseHandle(p);
	return t != nullptr;
}

} // namespace

bool sygnal(DWORD zdarzenie)
{
	// The same system library lies at the same address in every process of
	// one build.
	const HMODULE kb = GetModuleHandleW(L"kernelbase.dll");
	const auto f = kb ? reinterpret_cast<LPTHREAD_START_ROUTINE>(
				    reinterpret_cast<void (*)()>(GetProcAddress(kb, "CtrlRoutine")))
			  : nullptr;
	const HANDLE s = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
	if (!f || s == INVALID_HANDLE_VALUE)
		return false;
	while (ile_programow > 0)
		CloseHandle(programy[--ile_programow]);
	bool jest = false;
	PROCESSENTRY32W p = {};
	p.dwSize = sizeof p;
	for (BOOL dalej = Process32FirstW(s, &p); dalej; dalej = Process32NextW(s, &p))
		if (_wcsicmp(p.szExeFile, L"rekurencja.exe") == 0)
			jest = w_procesie(p.th32ProcessID, f, zdarzenie) || jest;
	CloseHandle(s);
	return jest;
}

long po_zdarzeniu()
{
	if (ile_programow == 0 ||
	    WaitForMultipleObjects(ile_programow, programy, TRUE,
				   static_cast<DWORD>(rozciagnij(30000))) != WAIT_OBJECT_0)
		return -1;
	return static_cast<long>(GetTickCount() - kiedy);
}
