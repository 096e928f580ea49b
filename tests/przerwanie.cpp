/*
 * Turns a stop signal into an orderly end. The signals are blocked before the watcher thread
 * starts, so it and later threads inherit the mask and sigwait can collect them. Steps registered
 * from other threads reach the watcher through one mutex-guarded list.
 */
#include "przerwanie.h"

#include "zegar.h"

#include <csignal>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <pthread.h>
#include <unistd.h>

namespace {

std::mutex straz;
std::vector<std::function<void()>> kroki;

sigset_t stopy()
{
	sigset_t s;
	sigemptyset(&s);
	for (const int sig : {SIGINT, SIGTERM, SIGHUP})
		sigaddset(&s, sig);
	return s;
}

// Every live process below this one, read from /proc.
std::vector<pid_t> potomkowie()
{
	std::multimap<pid_t, pid_t> dzieci;
	if (DIR *d = opendir("/proc")) {
		while (const dirent *e = readdir(d)) {
			std::ifstream f(std::string("/proc/") + e->d_name + "/stat");
			std::string l;
			// The command name may itself hold spaces or parentheses, so fields are counted from
			// the last ") ".
			if (!std::getline(f, l) || l.rfind(") ") == std::string::npos)
				continue;
			char stan = 0;
			long rodzic = 0;
			std::sscanf(l.c_str() + l.rfind(") ") + 2, "%c %ld", &stan, &rodzic);
			// A zombie can't be killed again; listing it would keep the wait in czuwaj from
			// finishing early.
			if (stan != 'Z')
				dzieci.emplace(static_cast<pid_t>(rodzic), std::stoi(l));
		}
		closedir(d);
	}
	std::vector<pid_t> wszystkie = {getpid()};
	// By index, since push_back may reallocate while the list grows.
	for (std::size_t i = 0; i < wszystkie.size(); i++) {
		const auto [od, do_] = dzieci.equal_range(wszystkie[i]);
		for (auto j = od; j != do_; ++j)
			wszystkie.push_back(j->second);
	}
	wszystkie.erase(wszystkie.begin());
	return wszystkie;
}

void czuwaj()
{
	const sigset_t s = stopy();
	int sig = 0;
	while (sigwait(&s, &sig) != 0) {
	}
	{
		// Held throughout the steps: one that calls przy_przerwaniu would deadlock.
		const std::lock_guard<std::mutex> z(straz);
		for (const auto &k : kroki)
			k();
	}
	// Again until none is left: a process the tests started just as the
	// others went, and one that takes a moment to go.
	doczekaj(
		[] {
			const auto p = potomkowie();
			for (const pid_t d : p)
				kill(d, SIGKILL);
			return p.empty();
		},
		5000, 10000);
	signal(sig, SIG_DFL);
	sigset_t ten;
	sigemptyset(&ten);
	sigaddset(&ten, sig);
	// raise targets this thread, so unblocking here suffices.
	pthread_sigmask(SIG_UNBLOCK, &ten, nullptr);
	raise(sig);
	// Reached only if raise returns: SIGINT (2) gives 130.
	_exit(128 + sig);
}

} // namespace

void czuwaj_nad_przerwaniem()
{
	const sigset_t s = stopy();
	pthread_sigmask(SIG_BLOCK, &s, nullptr);
	std::thread(czuwaj).detach();
}

void przy_przerwaniu(std::function<void()> krok)
{
	const std::lock_guard<std::mutex> z(straz);
	kroki.push_back(std::move(krok));
}
