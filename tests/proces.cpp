/*
 * Starts a program in a child process and carries its stdin, stdout and stderr over three pipes in
 * one poll loop, so neither side blocks for good on a full pipe. The child sets up its
 * descriptors, cgroup and limits before wykonaj, which also undoes the ignored SIGPIPE it inherits
 * from uruchom. The loop ends when both outputs are closed, and only then is the child waited for.
 */
#include "proces.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

static std::vector<char *> wskazniki(std::vector<std::string> &s)
{
	std::vector<char *> w;
	for (auto &x : s)
		w.push_back(x.data());
	// execve needs the closing null; the pointers lead into s, which must outlive them unchanged.
	w.push_back(nullptr);
	return w;
}

std::vector<std::string> srodowisko(const std::vector<std::string> &dodane)
{
	std::vector<std::string> env;
	for (char **e = environ; *e; e++) {
		std::string_view v(*e);
		bool zastapione = false;
		// The name is compared with its '=', so PATH=/x replaces PATH=/bin but leaves PATHEXT=.exe
		// alone.
		for (auto &d : dodane)
			zastapione |= v.substr(0, v.find('=') + 1) == d.substr(0, d.find('=') + 1);
		if (!zastapione)
			env.emplace_back(v);
	}
	env.insert(env.end(), dodane.begin(), dodane.end());
	return env;
}

[[noreturn]] void wykonaj(std::vector<std::string> argv, std::vector<std::string> env)
{
	// Every signal at its default and none held back, whatever the tests
	// were started with (nohup, or & in a script, ignore some): only an
	// ignored one outlives the exec.
	for (int sig = 1; sig < NSIG; sig++) {
		struct sigaction a;
		if (sigaction(sig, nullptr, &a) == 0 && a.sa_handler == SIG_IGN)
			signal(sig, SIG_DFL);
	}
	sigset_t s;
	sigemptyset(&s);
	sigprocmask(SIG_SETMASK, &s, nullptr);
	rlimit bez_zrzutu = {0, 0};
	setrlimit(RLIMIT_CORE, &bez_zrzutu);
	auto a = wskazniki(argv);
	auto e = wskazniki(env);
	execve(a[0], a.data(), e.data());
	_exit(127);
}

std::vector<std::string> pod(const std::string &emulator, const std::string &program)
{
	std::vector<std::string> w;
	std::istringstream s(emulator);
	for (std::string slowo; s >> slowo;)
		w.push_back(slowo);
	w.push_back(program);
	return w;
}

wynik uruchom(const std::vector<std::string> &argv, const przebieg &o)
{
	signal(SIGPIPE, SIG_IGN); // a child that stops reading must not kill the tests
	int we[2], wy[2], bl[2];
	pion(pipe(we) == 0 && pipe(wy) == 0 && pipe(bl) == 0, "pipe");
	// Closed before the fork, so even the child's first write finds no reader.
	if (o.stdout_bez_czytelnika)
		close(wy[0]);
	auto env = srodowisko(o.srodowisko);
	pid_t pid = fork();
	pion(pid >= 0, "fork");
	if (pid == 0) {
		dup2(we[0], 0);
		if (o.stdout_zamkniete)
			close(1);
		else if (!o.stdout_do.empty())
			dup2(open(o.stdout_do.c_str(), O_WRONLY), 1);
		else
			dup2(wy[1], 1);
		dup2(bl[1], 2);
		// A write end of its own stdin left open here would keep the child from ever seeing the
		// end of input.
		for (int fd : {we[0], we[1], wy[0], wy[1], bl[0], bl[1]})
			if (fd > 2)
				close(fd);
		if (!o.cgroup.empty() &&
		    !(std::ofstream(o.cgroup + "/cgroup.procs") << getpid() << std::flush))
			_exit(126);
		// Set in the child alone, so the tests keep their own limits; 0 leaves one as inherited.
		for (auto [zasob, ile] : {std::pair{RLIMIT_AS, o.pamiec},
					  {RLIMIT_STACK, o.stos},
					  {RLIMIT_DATA, o.dane}}) {
			const rlimit r = {static_cast<rlim_t>(ile), static_cast<rlim_t>(ile)};
			if (ile > 0)
				setrlimit(zasob, &r);
		}
		wykonaj(argv, env);
	}
	// While the parent held these write ends, the reads below would never return 0.
	close(we[0]);
	close(wy[1]);
	close(bl[1]);
	if (!o.stdout_bez_czytelnika)
		fcntl(wy[0], F_SETFL, O_NONBLOCK);
	fcntl(bl[0], F_SETFL, O_NONBLOCK);
	fcntl(we[1], F_SETFL, O_NONBLOCK);

	wynik w;
	std::size_t wyslane = 0, przeczytane = 0;
	int in = we[1], out = o.stdout_bez_czytelnika ? -1 : wy[0], err = bl[0];
	if (o.wejscie.empty()) {
		close(in);
		in = -1;
	}
	char buf[1 << 16];
	while (out >= 0 || err >= 0) {
		// poll skips a negative descriptor and leaves its revents 0, so a closed stream needs no
		// case of its own.
		pollfd p[3] = {{in, POLLOUT, 0}, {out, POLLIN, 0}, {err, POLLIN, 0}};
		if (poll(p, 3, -1) < 0 && errno != EINTR)
			pion(false, "poll");
		if (in >= 0 && p[0].revents) {
			ssize_t r =
				write(in, o.wejscie.data() + wyslane, o.wejscie.size() - wyslane);
			if (r > 0)
				wyslane += static_cast<std::size_t>(r);
			if (r < 0 || wyslane == o.wejscie.size()) {
				close(in);
				in = -1;
			}
		}
		for (int i : {1, 2}) {
			int &fd = i == 1 ? out : err;
			if (fd < 0 || !p[i].revents)
				continue;
			ssize_t r = read(fd, buf, sizeof buf);
			if (r > 0) {
				std::string_view k(buf, static_cast<std::size_t>(r));
				if (i == 2)
					w.err += k;
				else if (o.ujscie)
					o.ujscie(k);
				else
					w.out += k;
				przeczytane += i == 1 ? k.size() : 0;
			}
			// The piece just read is kept whole: with a limit of 100, a first read of 4096 bytes
			// passes on all 4096, then closes the pipe.
			if (r == 0 || (r < 0 && errno != EAGAIN) ||
			    (i == 1 && o.stdout_do_bajtow && przeczytane >= o.stdout_do_bajtow)) {
				close(fd);
				fd = -1;
			}
		}
	}
	if (in >= 0)
		close(in);
	rusage u;
	// wait4 gives this child's own peak, where RUSAGE_CHILDREN would give the largest of all
	// children so far.
	pion(wait4(pid, &w.status, 0, &u) == pid, "wait4");
	w.rss_kb = u.ru_maxrss;
	return w;
}

int kod(const wynik &w)
{
	// SIGPIPE, 13, gives 141.
	return WIFEXITED(w.status) ? WEXITSTATUS(w.status) : 128 + WTERMSIG(w.status);
}
