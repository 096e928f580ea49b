// The standard streams on their descriptors. Programs that share a
// terminal or a pipe may switch it to non-blocking at any moment (some
// runtimes do so to what they inherit) and leave it so: EAGAIN is then no
// error, only a wait. The file status flags are never changed here, so
// they are always as the other program left them.
#include "strumienie.h"

#include <cerrno>
#include <ios>
#include <iostream>
#include <new>
#include <streambuf>

#include <poll.h>
#include <unistd.h>

#include "posix/deskryptor.h"

namespace {

class plik : public std::streambuf {
      public:
	plik(int fd, char *bufor, std::size_t rozmiar) : fd_(fd), bufor_(bufor), rozmiar_(rozmiar)
	{
		if (fd != STDIN_FILENO)
			setp(bufor_, bufor_ + rozmiar_);
	}

      protected:
	int_type underflow() override
	{
		for (;;) {
			const ssize_t r = read(fd_, bufor_, rozmiar_);
			if (r > 0) {
				setg(bufor_, bufor_, bufor_ + r);
				return traits_type::to_int_type(*gptr());
			}
			if (r == 0 && !zerwany(fd_))
				return traits_type::eof();
			if (r == 0)
				throw std::ios_base::failure("read");
			if (errno == EINTR || doczekaj(fd_, POLLIN))
				continue;
			// The stream marks itself bad for a buffer that throws,
			// and only eof for one that returns it: a failed read is
			// no end of input. errno keeps the reason.
			throw std::ios_base::failure("read");
		}
	}

	int_type overflow(int_type c) override
	{
		if (sync() != 0)
			return traits_type::eof();
		if (!traits_type::eq_int_type(c, traits_type::eof()))
			sputc(traits_type::to_char_type(c));
		return traits_type::not_eof(c);
	}

	int sync() override
	{
		const char *p = pbase();
		while (p < pptr()) {
			const ssize_t r = write(fd_, p, static_cast<std::size_t>(pptr() - p));
			if (r >= 0)
				p += r;
			else if (errno != EINTR && !doczekaj(fd_, POLLOUT))
				return -1;
		}
		setp(bufor_, bufor_ + rozmiar_);
		return 0;
	}

      private:
	int fd_;
	char *bufor_;
	std::size_t rozmiar_;
};

// Never destroyed: the streams are flushed at exit after every static
// object of ours is gone.
alignas(plik) unsigned char miejsce[3][sizeof(plik)];
char bufor_we[8192], bufor_wy[8192], bufor_bl[512];

} // namespace

void strumienie()
{
	std::cin.rdbuf(new (miejsce[0]) plik(STDIN_FILENO, bufor_we, sizeof bufor_we));
	std::cout.rdbuf(new (miejsce[1]) plik(STDOUT_FILENO, bufor_wy, sizeof bufor_wy));
	std::cerr.rdbuf(new (miejsce[2]) plik(STDERR_FILENO, bufor_bl, sizeof bufor_bl));
}

int powod_bledu()
{
	return errno;
}
