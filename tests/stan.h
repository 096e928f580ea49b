// Another process's state as the system shows it, and the wait for one.
#pragma once

#include <sys/types.h>

// The state letter of /proc/pid/stat: T while stopped; '?' where the
// process is gone.
char stan(pid_t p);
// Whether a process is there and has not ended (a zombie has).
inline bool zyje(pid_t p)
{
	const char s = stan(p);
	return s != '?' && s != 'Z';
}
bool czekaj_na_stan(pid_t p, bool zatrzymany, int ms = 5000);
