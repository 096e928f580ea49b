// What memory the process can still get: what the system can still commit.
#include "stos.h"

#include <windows.h>

bool starczy_pamieci(int n)
{
	// What can still be committed, in memory and the page file.
	MEMORYSTATUSEX m = {};
	m.dwLength = sizeof m;
	return !GlobalMemoryStatusEx(&m) || potrzeba(n) <= m.ullAvailPageFile;
}
