// The terminal's mode: taken for the pause, given back as found. Only the thread that holds the
// console's lock calls these, the fault's handler excepted (ratuj).
#pragma once

// Whether the terminal is this process's to change: it has it in the
// foreground, or it is not its controlling terminal at all, where no job
// control can stop it.
bool na_przedzie();
// Whether a standard stream's terminal has another process group in the
// foreground, where a read or write raises SIGTTIN or SIGTTOU: stdout may
// be the terminal where stdin is a file or a pipe.
bool w_tle();

// The pause's mode, key by key and without echo, where the terminal is
// ours. The mode to give back is the one found the first time since
// zapomnij(), whatever stops came between.
void wez_tryb();
// The mode found, where the terminal is still ours to give it back.
void oddaj_tryb();
// The pause is over: the next one takes the mode as it finds it then.
void zapomnij();

// The mode given back from a fault's handler: only calls safe there.
void ratuj();
