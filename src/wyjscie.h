// Standard output's failure: noticed where it happens, reported once, with the system's reason.
#pragma once

// Where stdout has just failed for the first time, keeps errno as the reason.
void zauwaz();

// Flushes and closes stdout, at the end of the run; where it failed, says
// so and why on stderr, and false.
bool wypisane();
