// A console's control event, delivered to the program under test as the
// system delivers one: a thread of the system's control routine started in
// it (Wine's GenerateConsoleCtrlEvent reaches no program started by cmd).
#pragma once

#include <windows.h>

// CTRL_C_EVENT or CTRL_BREAK_EVENT to every rekurencja.exe running; false
// where none runs, or the routine or the thread cannot be had.
bool sygnal(DWORD zdarzenie);

// Waits (30 s at most on an idle machine, stretched) for the programs the last event went to to
// end: the milliseconds from its thread's start to the last one's end, or -1.
long po_zdarzeniu();
