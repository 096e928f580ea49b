// A pseudo-terminal with the program in it: keys typed in pieces, the
// screen read, the ways a shell starts a job, a hang-up and a revoke.
#include "terminal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "proces.h"

// The program as a shell runs a foreground job; the leader waits for it and
// ends as it ended, as a shell's $? tells it. Given zwloka_ms, the leader
// takes the terminal's hang-up itself and passes it on to the job that
// much later, as a busy shell does.
[[noreturn]] static void jako_zadanie(const std::vector<std::string> &argv,
				      const std::vector<std::string> &env, int zwloka_ms = 0)
{
	sigset_t hup;
	sigemptyset(&hup);
	sigaddset(&hup, SIGHUP);
	if (zwloka_ms > 0)
		sigprocmask(SIG_BLOCK, &hup, nullptr);
	const pid_t p = fork();
	if (p == 0) {
		sigprocmask(SIG_UNBLOCK, &hup, nullptr);
		setpgid(0, 0);
		// Taken from the background: SIGTTOU held back meanwhile.
		sigset_t s, stare;
		sigemptyset(&s);
		sigaddset(&s, SIGTTOU);
		sigprocmask(SIG_BLOCK, &s, &stare);
		tcsetpgrp(STDIN_FILENO, getpgrp());
		sigprocmask(SIG_SETMASK, &stare, nullptr);
		wykonaj(argv, env);
	}
	int sig;
	if (p > 0 && zwloka_ms > 0 && sigwait(&hup, &sig) == 0) {
		usleep(static_cast<useconds_t>(zwloka_ms) * 1000);
		kill(-p, SIGHUP);
	}
	int status = 0;
	while (p > 0 && waitpid(p, &status, 0) < 0 && errno == EINTR) {
	}
	_exit(p < 0 ? 127 : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status));
}

// A shell that starts the program as a foreground job and, told so
// (SIGUSR1), takes the terminal back and ends, leaving the job's group
// with no parent in the session: orphaned, in the background. The leader
// above stays, so the terminal is not hung up.
[[noreturn]] static void porzucany(const std::vector<std::string> &argv,
				   const std::vector<std::string> &env)
{
	sigset_t s;
	sigemptyset(&s);
	sigaddset(&s, SIGTTOU);
	sigaddset(&s, SIGUSR1);
	sigprocmask(SIG_BLOCK, &s, nullptr);
	if (fork() == 0) {
		const pid_t p = fork();
		if (p == 0) {
			setpgid(0, 0);
			tcsetpgrp(STDIN_FILENO, getpgrp());
			sigprocmask(SIG_UNBLOCK, &s, nullptr);
			// The status shown as it ends: once orphaned, nobody waits.
			std::vector<std::string> sh = {"/bin/sh", "-c",
						       "\"$0\" \"$@\"; echo kod=$?"};
			sh.insert(sh.end(), argv.begin(), argv.end());
			wykonaj(sh, env);
		}
		setpgid(p, p);
		int sig;
		sigdelset(&s, SIGTTOU);
		sigwait(&s, &sig);
		tcsetpgrp(STDIN_FILENO, getpgrp());
		_exit(0);
	}
	for (;;)
		if (wait(nullptr) < 0)
			pause();
}

terminal::terminal(const std::vector<std::string> &argv, const std::vector<std::string> &dodane,
		   bool nieblokujacy, sesja jak)
{
	pion(openpty(&master_, &slave_, nullptr, nullptr, nullptr) == 0, "openpty");
	if (nieblokujacy)
		pion(fcntl(slave_, F_SETFL, fcntl(slave_, F_GETFL) | O_NONBLOCK) == 0, "fcntl");
	zastane_flagi = flagi();
	// Shells prompt with "# " whoever runs them.
	std::vector<std::string> zmienne = {"TERM=dumb", "LC_ALL=C", "PS1=# "};
	zmienne.insert(zmienne.end(), dodane.begin(), dodane.end());
	auto env = srodowisko(zmienne);
	pid = fork();
	pion(pid >= 0, "fork");
	if (pid == 0) {
		// The test program holds its stops for a thread of its own: a
		// shell's part played here gets them as a shell would.
		sigset_t s;
		sigemptyset(&s);
		sigprocmask(SIG_SETMASK, &s, nullptr);
		setsid();
		if (jak != sesja::bez_sterowania)
			ioctl(slave_, TIOCSCTTY, 0);
		for (int fd = 0; fd < 3; fd++)
			dup2(slave_, fd);
		close(master_);
		close(slave_);
		if (jak == sesja::zadanie)
			jako_zadanie(argv, env);
		if (jak == sesja::zadanie_pozny_hup)
			jako_zadanie(argv, env, 300);
		if (jak == sesja::porzucony)
			porzucany(argv, env);
		wykonaj(argv, env);
	}
	fcntl(master_, F_SETFL, O_NONBLOCK);
}

terminal::~terminal()
{
	if (!skonczony_ && pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
		const pid_t d = dziecko();
		if (d > 0)
			kill(d, SIGKILL);
		kill(pid, SIGKILL);
		waitpid(pid, nullptr, 0);
	}
	close(master_);
	close(slave_);
}

bool terminal::odwolaj()
{
	return ioctl(slave_, TIOCVHANGUP) == 0;
}

void terminal::rozlacz()
{
	close(master_);
	master_ = -1;
}

static pid_t pierwsze_dziecko(pid_t rodzic)
{
	const std::string p = "/proc/" + std::to_string(rodzic) + "/task/" + std::to_string(rodzic);
	std::ifstream f(p + "/children");
	pid_t d = -1;
	f >> d;
	return d;
}

void terminal::nieblokujacy(bool tak)
{
	const int f = flagi();
	pion(fcntl(slave_, F_SETFL, tak ? f | O_NONBLOCK : f & ~O_NONBLOCK) == 0, "fcntl");
}

pid_t terminal::porzuc()
{
	// The shell, its job's shell, and the program that job runs.
	const pid_t d = dziecko();
	const pid_t p = pierwsze_dziecko(pierwsze_dziecko(d));
	pion(p > 0 && kill(d, SIGUSR1) == 0, "kill");
	// Gone once its leader has waited for it.
	for (const termin t(10000); kill(d, 0) == 0 && !t.minal();)
		czytaj(10);
	return p;
}

std::vector<std::string> po_bajcie(std::string_view bajty)
{
	std::vector<std::string> w;
	for (char c : bajty)
		w.emplace_back(1, c);
	return w;
}

void terminal::pisz(std::string_view b)
{
	// The program may be writing too: its output is read meanwhile, so that
	// neither side waits on the other.
	for (const termin t(10000); !b.empty() && !t.minal();) {
		const ssize_t r = write(master_, b.data(), b.size());
		if (r > 0) {
			b.remove_prefix(static_cast<std::size_t>(r));
			continue;
		}
		pion(r < 0 && errno == EAGAIN, "write");
		czytaj(1);
	}
	pion(b.empty(), "write: the program takes no more input");
}

void terminal::pisz(const klawisz &k)
{
	using namespace std::chrono;
	luka_ms = 0;
	const auto start = steady_clock::now();
	auto poprzedni = start;
	for (std::size_t i = 0; i < k.kawalki.size(); i++) {
		if (i > 0) {
			usleep(static_cast<useconds_t>(k.przerwa > 0 ? k.przerwa * 1000
								     : 5000 + i * 7000 % 16000));
			const auto teraz = steady_clock::now();
			luka_ms = std::max(
				luka_ms,
				static_cast<int>(
					duration_cast<milliseconds>(teraz - poprzedni).count()));
		}
		pisz(k.kawalki[i]);
		poprzedni = steady_clock::now();
	}
	calosc_ms = static_cast<int>(duration_cast<milliseconds>(poprzedni - start).count());
}

pid_t terminal::dziecko() const
{
	return pierwsze_dziecko(pid);
}

void terminal::czytaj(int ms)
{
	pollfd p = {master_, POLLIN, 0};
	if (poll(&p, 1, ms) != 1)
		return;
	char buf[4096];
	ssize_t r;
	while ((r = read(master_, buf, sizeof buf)) > 0)
		ekran.append(buf, static_cast<std::size_t>(r));
}

bool terminal::skonczony()
{
	// pid stays as it was: a test's kill(t.pid) must never become kill(-1).
	if (!skonczony_ && pid > 0 && waitpid(pid, &status_, WNOHANG) == pid) {
		skonczony_ = true;
		czytaj(0);
	}
	return skonczony_;
}

bool terminal::czekaj_na(std::string_view tekst, int ms, std::size_t od)
{
	return czekaj_az([&] { return ekran.find(tekst, od) != std::string::npos; }, ms);
}

bool terminal::czekaj_az(const std::function<bool()> &warunek, int ms)
{
	// A program that has ended shows nothing more: no use waiting on.
	for (const termin t(ms); !t.minal() && !skonczony();) {
		if (warunek())
			return true;
		czytaj(10);
	}
	return warunek();
}

int terminal::koniec(int ms)
{
	for (const termin t(ms);;) {
		if (skonczony())
			return status_;
		if (t.minal())
			return -1;
		czytaj(10);
	}
}

termios terminal::ustawienia() const
{
	termios t{};
	pion(tcgetattr(slave_, &t) == 0, "tcgetattr");
	return t;
}

int terminal::flagi() const
{
	const int f = fcntl(slave_, F_GETFL);
	pion(f >= 0, "fcntl");
	return f;
}

bool terminal::surowy(int ms) const
{
	return doczekaj([this] { return !(ustawienia().c_lflag & ICANON); }, ms, 10000);
}

std::string terminal::reszta()
{
	// Raw, so that an unfinished line counts too.
	termios t = ustawienia();
	cfmakeraw(&t);
	t.c_cc[VMIN] = 0;
	t.c_cc[VTIME] = 0;
	tcsetattr(slave_, TCSANOW, &t);
	std::string s;
	char buf[256];
	ssize_t r;
	while ((r = read(slave_, buf, sizeof buf)) > 0)
		s.append(buf, static_cast<std::size_t>(r));
	return s;
}
