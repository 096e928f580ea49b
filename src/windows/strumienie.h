// stdout stopped from a Ctrl-C's thread, whatever the recursion is doing.
#pragma once

#include <windows.h>

// Every write to stdout fails from now on (the recursion goes no deeper);
// whether that was done within ms, which a write blocked on a full pipe
// (a reader that stopped reading) prevents for as long as it is blocked.
bool zatrzymaj_zapisy(DWORD ms);
