// Waiting out a descriptor that another program made non-blocking.
#pragma once

// Waits until fd is ready for zdarzenie (POLLIN, POLLOUT) or has an error
// of its own to tell, which the next read or write then reports. False,
// with errno set, where the system refuses the wait itself.
bool doczekaj(int fd, short zdarzenie);
