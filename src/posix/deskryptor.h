// A descriptor as another program may leave it: made non-blocking, or a
// terminal taken away.
#pragma once

// After a read or write on fd that failed: where it failed only because fd
// is non-blocking and not ready (EAGAIN), waits until it is ready for
// zdarzenie (POLLIN, POLLOUT) or has an error of its own to tell, which the
// call tried again then reports, and true. False where the call failed for
// another reason, errno as it left it, or where the system refuses the
// wait itself, errno saying why.
bool doczekaj(int fd, short zdarzenie);

// After a read on fd that found the end of input: whether fd is a terminal
// that was revoked (as at a logout) or hung up, which answers no question
// any more (EIO) and whose reads end so where SIGHUP is ignored. errno is
// then EIO, the reason to give for the read; for a true end of input (a
// pipe's, Ctrl-D at a terminal) it is as before.
bool zerwany(int fd);
