// A test instrument: runs a program on a system that refuses it threads,
// as a container whose pids limit is reached does.
//   bez_watkow PROGRAM [ARGS...]
// A seccomp filter fails every clone that would make a thread with EAGAIN
// (and clone3, which the C library then replaces with clone, with ENOSYS);
// processes, and everything else, are let through.
#include <cerrno>
#include <cstddef>
#include <cstdio>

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

#ifdef ARCH
constexpr __u32 pole(std::size_t o)
{
	return static_cast<__u32>(o);
}
#endif

int main(int argc, char **argv)
{
	if (argc < 2) {
		std::fprintf(stderr, "bez_watkow PROGRAM [ARGS...]\n");
		return 2;
	}
#ifdef ARCH
	sock_filter f[] = {
		BPF_STMT(BPF_LD | BPF_W | BPF_ABS, pole(offsetof(seccomp_data, arch))),
		BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ARCH, 1, 0),
		BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
		BPF_STMT(BPF_LD | BPF_W | BPF_ABS, pole(offsetof(seccomp_data, nr))),
		BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone3, 0, 1),
		BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
		BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone, 0, 3),
		// The flags, clone's first argument: its low half on either machine.
		BPF_STMT(BPF_LD | BPF_W | BPF_ABS, pole(offsetof(seccomp_data, args[0]))),
		BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 0, 1),
		BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAGAIN),
		BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
	};
	sock_fprog p = {static_cast<unsigned short>(sizeof f / sizeof f[0]), f};
	if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
	    prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &p) != 0) {
		std::perror("bez_watkow: seccomp");
		return 77;
	}
#else
	std::fprintf(stderr, "bez_watkow: no filter for this machine\n");
	return 77;
#endif
	execv(argv[1], argv + 1);
	std::perror("bez_watkow: execv");
	return 127;
}
