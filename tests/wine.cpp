// The Windows builds under Wine: their prefixes and servers, the paths and
// the steps to the prompt and the pause in a console.
#include "wine.h"

#include <map>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lancuch.h"
#include "przerwanie.h"

void PrintTo(const pod_wine &b, std::ostream *o)
{
	*o << b.nazwa;
}

const pod_wine wine32 = {.nazwa = "win32",
			 .loader = "/usr/lib/wine/wine",
			 .mingw = "i686",
			 .najwiecej = najwiecej_dla(32),
			 .gleboko = najwiecej_dla(32),
			 .emulowany = true};
const pod_wine wine64 = {.nazwa = "win64",
			 .loader = "/usr/lib/wine/wine64",
			 .mingw = "x86_64",
			 .najwiecej = najwiecej_dla(64),
			 .gleboko = 300000,
			 .emulowany = false};

namespace {

const char wineserver[] = "/usr/lib/wine/wineserver";

// The prefixes set up, their servers running, and each one's holder (a
// cmd keeping its desktop open, reading a pipe that ends with the tests).
struct gotowy {
	pod_wine b;
	pid_t pid;
	int fd;
};
std::map<std::string, gotowy> gotowe;

// A desktop with no program on it is closed a second later, with its
// explorer; under load, the 32-bit tests then paid a new one's start (over
// 10 s) at every test. In a session of its own: no terminal hangs it up.
gotowy trzymaj(const pod_wine &b)
{
	int p[2];
	pion(pipe2(p, O_CLOEXEC) == 0, "pipe2");
	const auto env = srodowisko(srodowisko_wine(b));
	const pid_t pid = fork();
	pion(pid >= 0, "fork");
	if (pid == 0) {
		setsid();
		dup2(p[0], STDIN_FILENO);
		dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
		dup2(STDOUT_FILENO, STDERR_FILENO);
		wykonaj({b.loader, "cmd"}, env);
	}
	close(p[0]);
	return {b, pid, p[1]};
}

// A server's start and Wine's services take seconds, under qemu most: one
// for all of a test program's suites, stopped as the program ends.
class serwery : public testing::Environment {
	void TearDown() override
	{
		for (const auto &[nazwa, g] : gotowe) {
			close(g.fd);
			uruchom({wineserver, "-k"}, przebieg_wine(g.b));
			uruchom({wineserver, "-w"}, przebieg_wine(g.b));
			waitpid(g.pid, nullptr, 0);
		}
	}
};
const testing::Environment *const serwery_ = testing::AddGlobalTestEnvironment(new serwery);

} // namespace

std::vector<std::string> srodowisko_wine(const pod_wine &b)
{
	// Wine's server keeps its socket folder in TMPDIR: in the build tree,
	// so that nothing of it is left in /tmp.
	return {std::string("WINEPREFIX=") + WINE_PREFIX + b.nazwa,
		std::string("TMPDIR=") + WINE_PREFIX + "tmp", std::string("WINEARCH=") + b.nazwa,
		"WINEDEBUG=-all",
		// No Gecko or Mono, and no menu entries written for the user.
		"WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d", "DISPLAY="};
}

przebieg przebieg_wine(const pod_wine &b, std::string wejscie)
{
	przebieg o(std::move(wejscie));
	o.srodowisko = srodowisko_wine(b);
	return o;
}

void przygotuj(const pod_wine &b)
{
	POTRZEBNE(b.loader);
	POTRZEBNE(wineserver);
	if (b.emulowany)
		POTRZEBNE("/proc/sys/fs/binfmt_misc/qemu-i386");
	POTRZEBNE(drzewa + "/" + b.nazwa + "/rekurencja.exe");
	if (gotowe.count(b.nazwa))
		return;
	// Stopped, the tests leave no server or Wine service running, also
	// one stopped while the prefix is set up. In a session of its own:
	// the stop that reaches the entry's process group a moment later must
	// not end this kill.
	przy_przerwaniu([b] { uruchom({"/usr/bin/setsid", wineserver, "-k"}, przebieg_wine(b)); });
	// The server (it starts only in the prefix's folder) and Wine's own
	// services started away from our pipes: a run then starts in a fraction
	// of a second, and its output ends when it does. A server left by a
	// program cut short ends by itself after ten idle minutes.
	uruchom({"/bin/sh", "-c",
		 "exec </dev/null >/dev/null 2>&1; mkdir -p \"$WINEPREFIX\" \"$TMPDIR\" && "
		 "\"$0\" -p600 && \"$1\" wineboot --init",
		 wineserver, b.loader},
		przebieg_wine(b));
	gotowe.emplace(b.nazwa, trzymaj(b));
}

void do_odpowiedzi(terminal &t)
{
	ASSERT_TRUE(t.czekaj_na(przed_odpowiedzia, 60000)) << t.ekran;
	// Wine's console reads the terminal raw; typed before that, Enter
	// would reach it as a line feed.
	ASSERT_TRUE(t.surowy()) << "Wine made no console of the terminal";
}

std::string nie_uruchomiony(terminal &t)
{
	const char nie_ma[] = "Can't recognize";
	t.czekaj_az(
		[&] {
			return t.ekran.find(przed_odpowiedzia) != std::string::npos ||
			       t.ekran.find(nie_ma) != std::string::npos;
		},
		60000);
	if (t.ekran.find(przed_odpowiedzia) != std::string::npos ||
	    t.ekran.find(nie_ma) == std::string::npos)
		return "";
	std::string w = "cmd did not find the program (9009): ";
	return w += t.ekran.substr(t.ekran.find(nie_ma), 200);
}

void do_pauzy_w_konsoli(terminal &t)
{
	t.pisz("3\r");
	ASSERT_TRUE(t.czekaj_na("1_0 ", 60000)) << t.ekran;
	// The prompt whole, but for its closing blank, which Wine's console
	// draws as a cursor move.
	const std::string widoczny = prompt.substr(0, prompt.find_last_not_of(' ') + 1);
	ASSERT_TRUE(t.czekaj_na("1_0 " + widoczny, 10000)) << t.ekran;
}

std::string w_oknach(std::string sciezka)
{
	for (char &c : sciezka)
		c = c == '/' ? '\\' : c;
	return "Z:" + sciezka;
}

std::string w_cudzyslowie(const std::string &sciezka)
{
	// Appended, not added up: GCC 12 takes "x" + s + "x" for an overlap.
	std::string w = "\"";
	w += w_oknach(sciezka);
	return w += '"';
}
