// Waiting out a descriptor that another program made non-blocking.
#pragma once

// After a read or write on fd that failed: where it failed only because fd
// is non-blocking and not ready (EAGAIN), waits until it is ready for
// zdarzenie (POLLIN, POLLOUT) or has an error of its own to tell, which the
// call tried again then reports, and true. False where the call failed for
// another reason, errno as it left it, or where the system refuses the
// wait itself, errno saying why.
bool doczekaj(int fd, short zdarzenie);
