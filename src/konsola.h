// The console the dialogue runs on: made ready first, left as it was found on every way out.
#pragma once

// Called first: the console waits for the reply and takes the output as a
// keyboard and screen do, until the process ends, whichever way it ends.
void konsola();

// A keyboard on stdin switched to one key at a time and back. False, with
// nothing changed, where stdin is no keyboard.
bool tryb_klawiszy(bool wlacz);

// Acts now on what came meanwhile (on a POSIX host, a signal): where that
// ends the run, it ends here, with the console as it was found.
void nadrob();

// Before a read or write error is reported: where it follows from what
// came first (a terminal hung up, and its SIGHUP), the run ends by that.
void przed_bledem();

// Around the recursion's descent, called by the thread that waits for it:
// an interrupt meanwhile stops the descent and ends the run once it is back
// up (on Windows; a POSIX signal's default action is the kernel's).
void zejscie(bool tak);
