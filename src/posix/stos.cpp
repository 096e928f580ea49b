// The recursion's thread, on a stack of its own whose pages are committed ahead of it.
#include "stos.h"
#include "ramka.h"
#include "konsola.h"
#include "wyjscie.h"

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <csignal>

#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

struct zadanie {
	void (*f)(int);
	int n;
	std::atomic<bool> gotowe{false};
};

// A signal taken on this thread (a failed write's, or job control's for a
// write from the background) is handled here, not below the deepest level.
char na_sygnaly[1 << 16];

void *start(void *p)
{
	auto *z = static_cast<zadanie *>(p);
	const stack_t s = {na_sygnaly, 0, sizeof na_sygnaly};
	stack_t dawny;
	// Refused, a handler runs on the thread's own stack, in the room its
	// reserve keeps below the deepest level.
	const bool wlasny = sigaltstack(&s, &dawny) == 0;
	z->f(z->n);
	// A failed write's reason is in this thread's errno.
	zauwaz();
	// The thread's own again, which a sanitizer frees as the thread ends;
	// the one it had cannot be refused.
	if (wlasny)
		sigaltstack(&dawny, nullptr);
	z->gotowe.store(true, std::memory_order_relaxed);
	return nullptr;
}

// While the recursion goes down, the other core commits the pages it is
// about to reach, top down, ahead of it: the kernel's zeroing of fresh
// pages is then off its path. Only what the count takes, never the whole
// reserve; it writes nothing, so it may meet the recursion harmlessly.
// Where the kernel cannot (before Linux 5.14) it does nothing.
void zawczasu(char *wierzch, std::size_t ile, const std::atomic<bool> &gotowe)
{
#ifdef MADV_POPULATE_WRITE
	constexpr std::size_t krok = 2 << 20;
	for (std::size_t zrobione = 0; zrobione < ile && !gotowe.load(std::memory_order_relaxed);) {
		const std::size_t k = std::min(krok, ile - zrobione);
		if (madvise(wierzch - zrobione - k, k, MADV_POPULATE_WRITE) != 0)
			return;
		zrobione += k;
	}
#else
	(void)wierzch, (void)ile, (void)gotowe;
#endif
}

// Where no thread can be had, a count whose levels fit well within the main
// thread's stack (half its limit, less room for the stream calls below the
// deepest level; the rest for what lies above) runs there.
std::optional<bez_stosu> na_glownym(void (*f)(int), int n, const char *czego, int blad)
{
	rlimit r;
	if (getrlimit(RLIMIT_STACK, &r) != 0)
		return bez_stosu{czego, blad, 0, 0};
	const unsigned long long stos = r.rlim_cur == RLIM_INFINITY ? 8 << 20 : r.rlim_cur;
	constexpr unsigned long long na_wywolania = 64 << 10;
	const unsigned long long miejsce = stos / 2 > na_wywolania ? stos / 2 - na_wywolania : 0;
	if (static_cast<unsigned long long>(n) * ramka > miejsce)
		return bez_stosu{czego, blad, stos, static_cast<int>(miejsce / ramka)};
	f(n);
	zauwaz();
	return std::nullopt;
}

} // namespace

std::optional<bez_stosu> na_stosie(void (*f)(int), int n)
{
	const std::size_t strona = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
	const std::size_t stos = (rezerwa_dla(n) + strona - 1) / strona * strona;
	int flagi = MAP_PRIVATE | MAP_ANONYMOUS;
#ifdef MAP_NORESERVE
	flagi |= MAP_NORESERVE; // address space now, memory as the stack grows
#endif
#ifdef MAP_STACK
	flagi |= MAP_STACK;
#endif
	void *p = mmap(nullptr, strona + stos, PROT_READ | PROT_WRITE, flagi, -1, 0);
	if (p == MAP_FAILED)
		return na_glownym(f, n, "pamieci na stos", errno);
	char *const dno = static_cast<char *>(p) + strona;
#ifdef MADV_HUGEPAGE
	// Large pages: a deep recursion takes a fault per 2 MiB, not per 4 KiB
	// (a hint: refused, the pages are small).
	madvise(dno, stos, MADV_HUGEPAGE);
#endif
	pthread_attr_t a;
	// A guard page below, so that an overflow faults instead of writing
	// on: without it, no thread.
	int blad = mprotect(p, strona, PROT_NONE) == 0 ? pthread_attr_init(&a) : errno;
	if (blad == 0) {
		zadanie z = {f, n};
		pthread_t t;
		zejscie(true);
		if ((blad = pthread_attr_setstack(&a, dno, stos)) == 0 &&
		    (blad = pthread_create(&t, &a, start, &z)) == 0) {
			const std::size_t ile = (stos_dla(n) + strona - 1) / strona * strona;
			zawczasu(dno + stos, std::min(ile, stos), z.gotowe);
			// A joinable thread of this process's: it cannot fail.
			pthread_join(t, nullptr);
		}
		zejscie(false);
		// An attribute object made above: it cannot fail.
		pthread_attr_destroy(&a);
	}
	// The whole of a mapping made above: it cannot fail.
	munmap(p, strona + stos);
	if (blad == 0)
		return std::nullopt;
	return na_glownym(f, n, "watku", blad);
}
