// What memory and address space the process can still get.
#include "pamiec.h"

#include <windows.h>

std::vector<granica> granice()
{
	MEMORYSTATUSEX m = {};
	m.dwLength = sizeof m;
	if (!GlobalMemoryStatusEx(&m))
		return {};
	// What can still be committed, in memory and the page file, and the
	// free part of the process's address space, which the reserve takes.
	return {{"system", m.ullAvailPageFile, false},
		{"przestrzen adresowa procesu", m.ullAvailVirtual, true}};
}
