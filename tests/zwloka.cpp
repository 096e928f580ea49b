// Loaded into the program by a test: holds the moment after the terminal is
// given back (its first switch to canonical mode) open for ZWLOKA_MS and
// marks it on stderr, so that a test can send a signal into it.
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <termios.h>
#include <unistd.h>

extern "C" int tcsetattr(int fd, int kiedy, const termios *t)
{
	using funkcja = int (*)(int, int, const termios *);
	static funkcja prawdziwa = [] {
		funkcja f;
		void *p = dlsym(RTLD_NEXT, "tcsetattr");
		std::memcpy(&f, &p, sizeof f);
		return f;
	}();
	static bool bylo = false;
	const int r = prawdziwa(fd, kiedy, t);
	const char *ms = std::getenv("ZWLOKA_MS");
	if (ms && !bylo && (t->c_lflag & ICANON)) {
		bylo = true;
		if (write(STDERR_FILENO, "[zwloka]", 8) == 8)
			usleep(static_cast<useconds_t>(std::atoi(ms)) * 1000);
	}
	return r;
}
