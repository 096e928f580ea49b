// A test instrument: runs a program on a system that refuses it something,
// as a tight container or a sandbox does.
//   odmowy watki PROGRAM [ARGS...]     no thread can be made, as where a
//                                      pids limit is reached
//   odmowy sygnal N PROGRAM [ARGS...]  no handler can be set for signal N
//   odmowy zapytanie N PROGRAM [...]   not even signal N's action asked
//   odmowy blokuj N PROGRAM [...]      signal N held back (blocked), as a
//                                      parent may leave it
// A seccomp filter fails every clone that would make a thread with EAGAIN
// (and clone3, which the C library then replaces with clone, with ENOSYS),
// or every rt_sigaction that sets signal N's action with EINVAL (or, for
// zapytanie, every one of signal N's); all else, processes and the look at
// an action too, is let through.
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#if defined(__x86_64__)
#define ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define ARCH AUDIT_ARCH_AARCH64
#endif

namespace {

#ifdef ARCH
constexpr __u32 pole(std::size_t o)
{
	return static_cast<__u32>(o);
}

// The low half of an argument: the flags, a signal's number.
constexpr __u32 argument(int i)
{
	return pole(offsetof(seccomp_data, args) + 8 * static_cast<std::size_t>(i));
}

const sock_filter naglowek[] = {
	BPF_STMT(BPF_LD | BPF_W | BPF_ABS, pole(offsetof(seccomp_data, arch))),
	BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ARCH, 1, 0),
	BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
	BPF_STMT(BPF_LD | BPF_W | BPF_ABS, pole(offsetof(seccomp_data, nr))),
};

bool filtr(const sock_filter *reszta, std::size_t ile)
{
	sock_filter f[32];
	std::memcpy(f, naglowek, sizeof naglowek);
	std::memcpy(f + 4, reszta, ile * sizeof *reszta);
	sock_fprog p = {static_cast<unsigned short>(4 + ile), f};
	return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
	       prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &p) == 0;
}
#endif

} // namespace

int main(int argc, char **argv)
{
	if (argc >= 4 && std::strcmp(argv[1], "blokuj") == 0) {
		sigset_t s;
		sigemptyset(&s);
		sigaddset(&s, std::atoi(argv[2]));
		sigprocmask(SIG_BLOCK, &s, nullptr);
		execv(argv[3], argv + 3);
		std::perror("odmowy: execv");
		return 127;
	}
	const bool watki = argc >= 3 && std::strcmp(argv[1], "watki") == 0;
	const bool zapytanie = argc >= 4 && std::strcmp(argv[1], "zapytanie") == 0;
	const bool sygnal = zapytanie || (argc >= 4 && std::strcmp(argv[1], "sygnal") == 0);
	if (!watki && !sygnal) {
		std::fprintf(stderr,
			     "odmowy watki|sygnal N|zapytanie N|blokuj N PROGRAM [ARGS...]\n");
		return 2;
	}
#ifdef ARCH
	const __u32 n = sygnal ? static_cast<__u32>(std::atoi(argv[2])) : 0;
	const sock_filter bez_watkow[] = {
		BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone3, 0, 1),
		BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
		BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone, 0, 3),
		BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argument(0)),
		BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 0, 1),
		BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAGAIN),
		BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
	};
	const sock_filter bez_sygnalu[] = {
		BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_rt_sigaction, 0, 5),
		BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argument(0)),
		BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, n, 0, 3),
		// The new action's address: a look at the action has none, and
		// is let through but for zapytanie.
		BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argument(1)),
		BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, zapytanie ? ~0u : 0u, 1, 0),
		BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
		BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
	};
	const bool jest = watki ? filtr(bez_watkow, sizeof bez_watkow / sizeof *bez_watkow)
				: filtr(bez_sygnalu, sizeof bez_sygnalu / sizeof *bez_sygnalu);
	if (!jest) {
		std::perror("odmowy: seccomp");
		return 77;
	}
#else
	std::fprintf(stderr, "odmowy: no filter for this machine\n");
	return 77;
#endif
	char **program = argv + (watki ? 2 : 3);
	execv(program[0], program);
	std::perror("odmowy: execv");
	return 127;
}
