// A Windows console or pipe has no non-blocking mode to be left in: the
// runtime's streams serve as they are. Its word for a failed write is
// mended where the system's says more.
#include "strumienie.h"
#include "windows/strumienie.h"

#include <cerrno>

#include <fcntl.h>
#include <io.h>

#include <windows.h>

void strumienie() {}

int powod_bledu()
{
	// The runtime's EINVAL for a write whose arguments are sound: on a
	// pipe, its reader has gone.
	const bool potok = GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_PIPE;
	return errno == EINVAL && potok ? EPIPE : errno;
}

namespace {

// Refused, the writes go on, and the caller ends the process all the same.
DWORD WINAPI na_nic(void *)
{
	const int nic = _open("NUL", _O_RDONLY);
	if (nic >= 0)
		_dup2(nic, 1);
	return 0;
}

} // namespace

bool zatrzymaj_zapisy(DWORD ms)
{
	// On a thread of its own: the C library's _dup2 waits for stdout's
	// lock, which a write blocked on a full pipe holds while it is blocked.
	const HANDLE t = CreateThread(nullptr, 0, na_nic, nullptr, 0, nullptr);
	const bool zrobione = t && WaitForSingleObject(t, ms) == WAIT_OBJECT_0;
	if (t)
		CloseHandle(t);
	return zrobione;
}
