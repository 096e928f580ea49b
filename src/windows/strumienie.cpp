// A Windows console or pipe has no non-blocking mode to be left in: the
// runtime's streams serve as they are. Its word for a failed write is
// mended where the system's says more.
#include "strumienie.h"

#include <cerrno>

#include <windows.h>

void strumienie() {}

int powod_bledu()
{
	// The runtime's EINVAL for a write whose arguments are sound: on a
	// pipe, its reader has gone.
	const bool potok = GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_PIPE;
	return errno == EINVAL && potok ? EPIPE : errno;
}
