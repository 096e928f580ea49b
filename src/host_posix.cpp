// POSIX side of the host layer.
#include "host.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <poll.h>
#include <pthread.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct zadanie {
	void (*f)(int);
	int n;
	std::atomic<bool> koniec{false};
};

void *start(void *p)
{
	auto *z = static_cast<zadanie *>(p);
	z->f(z->n);
	z->koniec.store(true, std::memory_order_relaxed);
	return nullptr;
}

// While the recursion goes down, the other core commits the pages it is
// about to reach, top down, ahead of it: the kernel's zeroing of fresh
// pages is then off its path. Only what the count takes, never the whole
// reserve; it writes nothing, so it may meet the recursion harmlessly.
// Where the kernel cannot (before Linux 5.14) it does nothing.
void zawczasu(char *wierzch, std::size_t ile, const std::atomic<bool> &koniec)
{
#ifdef MADV_POPULATE_WRITE
	constexpr std::size_t krok = 2 << 20;
	for (std::size_t zrobione = 0; zrobione < ile && !koniec.load(std::memory_order_relaxed);) {
		const std::size_t k = std::min(krok, ile - zrobione);
		if (madvise(wierzch - zrobione - k, k, MADV_POPULATE_WRITE) != 0)
			return;
		zrobione += k;
	}
#else
	(void)wierzch, (void)ile, (void)koniec;
#endif
}

termios dawny, surowy;
const int sygnaly[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
struct sigaction dawne_akcje[sizeof sygnaly / sizeof *sygnaly];

extern "C" void przerwij(int sig);

void lap(int sig)
{
	struct sigaction a = {};
	a.sa_handler = przerwij;
	sigemptyset(&a.sa_mask);
	sigaction(sig, &a, nullptr);
}

// No signal may leave the terminal raw: the terminal is restored, the
// signal takes its usual course, and after a stop the pause goes on.
extern "C" void przerwij(int sig)
{
	const int blad = errno;
	// Even from the background, as after Ctrl-Z and a kill: there the
	// terminal would otherwise stop the process with SIGTTOU once more.
	sigset_t s;
	sigemptyset(&s);
	sigaddset(&s, SIGTTOU);
	pthread_sigmask(SIG_BLOCK, &s, nullptr);
	tcsetattr(STDIN_FILENO, TCSANOW, &dawny);
	pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
	signal(sig, SIG_DFL);
	sigemptyset(&s);
	sigaddset(&s, sig);
	pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
	raise(sig);
	lap(sig);
	tcsetattr(STDIN_FILENO, TCSANOW, &surowy);
	errno = blad;
}

// The terminal's mode and the handlers change together, with the signals
// held back, so that no handler ever finds one without the other.
void surowo(bool wlacz)
{
	sigset_t s, stare;
	sigemptyset(&s);
	for (int sig : sygnaly)
		sigaddset(&s, sig);
	pthread_sigmask(SIG_BLOCK, &s, &stare);
	for (std::size_t i = 0; i < sizeof sygnaly / sizeof *sygnaly; i++) {
		if (!wlacz)
			sigaction(sygnaly[i], &dawne_akcje[i], nullptr);
		else if (sigaction(sygnaly[i], nullptr, &dawne_akcje[i]) == 0 &&
			 dawne_akcje[i].sa_handler != SIG_IGN)
			lap(sygnaly[i]);
	}
	tcsetattr(STDIN_FILENO, TCSANOW, wlacz ? &surowy : &dawny);
	pthread_sigmask(SIG_SETMASK, &stare, nullptr);
}

// The bytes of one key come together; a pause means the key has ended.
bool nastepny(unsigned char &c)
{
	pollfd p = {STDIN_FILENO, POLLIN, 0};
	return poll(&p, 1, 50) == 1 && read(STDIN_FILENO, &c, 1) == 1;
}

// Consumes what is left of a key that began with c, so that none of it
// is left for the next program: escape sequences and UTF-8 letters.
void dokoncz(unsigned char c)
{
	if (c == 0x1b) {
		if (!nastepny(c))
			return; // Esc alone
		// Alt with a key that is itself a sequence, as Alt+Up: ESC ESC [ A
		if (c == 0x1b && !nastepny(c))
			return;
		if (c == '[' || c == 'O') {
			// CSI or SS3: parameter bytes 0x30-0x3f, intermediate bytes
			// 0x20-0x2f, one final byte; the console's F1 is ESC [ [ A
			const bool csi = c == '[';
			if (!nastepny(c))
				return;
			if (csi && c == '[') {
				nastepny(c);
				return;
			}
			while (c >= 0x20 && c <= 0x3f && nastepny(c)) {
			}
			return;
		}
		// Alt with a key: that key may itself be several bytes
	}
	int reszta = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
	while (reszta-- > 0 && nastepny(c)) {
	}
}

void czekaj_na_klawisz()
{
	unsigned char c;
	ssize_t r;
	do
		r = read(STDIN_FILENO, &c, 1);
	while (r < 0 && errno == EINTR);
	if (r == 1)
		dokoncz(c);
}

} // namespace

namespace {

using bajty = std::uint64_t;
constexpr bajty bez_granicy = UINT64_MAX;

// A number from a file: a size, or "max" for none.
bajty z_pliku(const std::string &plik)
{
	std::ifstream f(plik);
	std::string s;
	char *koniec = nullptr;
	const bajty b = f >> s ? std::strtoull(s.c_str(), &koniec, 10) : 0;
	return koniec && *koniec == '\0' && koniec != s.c_str() ? b : bez_granicy;
}

// What the memory cgroup (v1 or v2) of the process still allows: each
// cgroup on its path up to the root has a limit and what it uses already.
bajty w_cgroup()
{
	bajty zostalo = bez_granicy;
	std::ifstream mountinfo("/proc/self/mountinfo");
	for (std::string linia; std::getline(mountinfo, linia);) {
		// ID PARENT MAJ:MIN ROOT MOUNTPOINT OPTIONS... - TYPE SOURCE SUPER
		std::istringstream l(linia);
		std::string pole, korzen, gdzie, typ, zrodlo, opcje;
		l >> pole >> pole >> pole >> korzen >> gdzie;
		while (l >> pole && pole != "-") {
		}
		l >> typ >> zrodlo >> opcje;
		const bool v2 = typ == "cgroup2";
		if (!v2 &&
		    !(typ == "cgroup" && ("," + opcje + ",").find(",memory,") != std::string::npos))
			continue;
		const std::string granica = v2 ? "/memory.max" : "/memory.limit_in_bytes";
		const std::string uzyte = v2 ? "/memory.current" : "/memory.usage_in_bytes";
		std::ifstream cgroup("/proc/self/cgroup");
		for (std::string c; std::getline(cgroup, c);) {
			// ID:CONTROLLERS:PATH; v2 has ID 0 and no controllers
			const auto a = c.find(':'), b = c.find(':', a + 1);
			const std::string kontrolery = c.substr(a + 1, b - a - 1);
			std::string sciezka = c.substr(b + 1);
			if (v2 ? !kontrolery.empty()
			       : ("," + kontrolery + ",").find(",memory,") == std::string::npos)
				continue;
			if (korzen != "/" && sciezka.compare(0, korzen.size(), korzen) == 0)
				sciezka.erase(0, korzen.size());
			for (;;) {
				const std::string d = gdzie + (sciezka == "/" ? "" : sciezka);
				const bajty g = z_pliku(d + granica), u = z_pliku(d + uzyte);
				if (g != bez_granicy && u != bez_granicy)
					zostalo = std::min(zostalo, g > u ? g - u : 0);
				const auto k = sciezka.rfind('/');
				if (sciezka.empty() || sciezka == "/" || k == std::string::npos)
					break;
				sciezka.erase(k == 0 ? 1 : k);
			}
		}
	}
	return zostalo;
}

// What the system still has: memory it can give without swapping, and swap.
bajty w_systemie()
{
	std::ifstream f("/proc/meminfo");
	bajty kb = 0, ile;
	bool jest = false;
	for (std::string nazwa; f >> nazwa >> ile && f.ignore(64, '\n');) {
		if (nazwa == "MemAvailable:" || nazwa == "SwapFree:") {
			kb += ile;
			jest |= nazwa == "MemAvailable:";
		}
	}
	return jest ? kb * 1024 : bez_granicy;
}

} // namespace

bool starczy_pamieci(int n)
{
	return potrzeba(n) <= std::min(w_cgroup(), w_systemie());
}

bool na_stosie(void (*f)(int), int n)
{
	const std::size_t strona = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
	const std::size_t stos =
		(static_cast<std::size_t>(n) * rezerwa + zapas + strona - 1) / strona * strona;
	int flagi = MAP_PRIVATE | MAP_ANONYMOUS;
#ifdef MAP_NORESERVE
	flagi |= MAP_NORESERVE; // address space now, memory as the stack grows
#endif
#ifdef MAP_STACK
	flagi |= MAP_STACK;
#endif
	void *p = mmap(nullptr, strona + stos, PROT_READ | PROT_WRITE, flagi, -1, 0);
	if (p == MAP_FAILED)
		return false;
	// A guard page below, so that an overflow faults instead of writing on.
	mprotect(p, strona, PROT_NONE);
#ifdef MADV_HUGEPAGE
	// Large pages: a deep recursion takes a fault per 2 MiB, not per 4 KiB.
	madvise(static_cast<char *>(p) + strona, stos, MADV_HUGEPAGE);
#endif

	char *const dno = static_cast<char *>(p) + strona;
	pthread_attr_t a;
	pthread_attr_init(&a);
	pthread_attr_setstack(&a, dno, stos);
	zadanie z = {f, n};
	pthread_t t;
	const int blad = pthread_create(&t, &a, start, &z);
	pthread_attr_destroy(&a);
	if (blad == 0) {
		const std::size_t ile = (potrzeba(n) + strona - 1) / strona * strona;
		zawczasu(dno + stos, std::min(ile, stos), z.koniec);
		pthread_join(t, nullptr);
	}
	munmap(p, strona + stos);
	return blad == 0;
}

void pauza()
{
	// The prompt before the terminal is touched: a write that ends the run
	// (SIGPIPE, SIGXFSZ) then leaves it as it was.
	std::cout << "Aby kontynuowac, nacisnij dowolny klawisz . . . " << std::flush;
	if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &dawny) == 0) {
		surowy = dawny;
		surowy.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
		surowy.c_cc[VMIN] = 1;
		surowy.c_cc[VTIME] = 0;
		surowo(true);
		czekaj_na_klawisz();
		surowo(false);
	}
	std::cout << "\n";
}
