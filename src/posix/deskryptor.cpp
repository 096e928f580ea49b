// A descriptor as another program may leave it: its failed calls told
// apart from the program's own.
#include "posix/deskryptor.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

bool zerwany(int fd)
{
	const int blad = errno;
	if (!isatty(fd) && errno == EIO)
		return true;
	errno = blad;
	return false;
}

bool doczekaj(int fd, short zdarzenie)
{
	if (errno != EAGAIN && errno != EWOULDBLOCK)
		return false;
	pollfd p = {fd, zdarzenie, 0};
	int n;
	while ((n = poll(&p, 1, -1)) < 0 && errno == EINTR) {
	}
	return n > 0;
}
