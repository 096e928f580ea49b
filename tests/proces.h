// Runs the program as a user would: as a process on pipes.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "zegar.h"

struct przebieg {
	przebieg(std::string w = {}) : wejscie(std::move(w)) {}
	std::string wejscie; // all of stdin
	// stdout as it comes; when empty, it is kept in wynik::out
	std::function<void(std::string_view)> ujscie;
	std::string stdout_do;               // a file to write stdout to instead, like /dev/full
	bool stdout_zamkniete = false;       // run with fd 1 closed
	bool stdout_bez_czytelnika = false;  // a pipe whose reading end is gone
	std::size_t stdout_do_bajtow = 0;    // the reader goes after this many bytes
	std::vector<std::string> srodowisko; // NAME=value, added or replacing
	long pamiec = 0, stos = 0, dane = 0; // limits on address space, main stack, data; bytes
	std::string cgroup;                  // a cgroup folder to run in
};

struct wynik {
	std::string out, err;
	int status = -1; // as from waitpid
	long rss_kb = 0; // peak resident memory of the process
};

// The tests' own folder for what they make, in the build tree (TMPDIR, as
// the test program sets it): an entry killed before its destructors ran
// leaves nothing outside the build tree.
std::string smietnik();

// A fresh folder in gdzie, removed with all it holds when it goes out of
// scope, also when a test stops early.
struct tymczasowy {
	explicit tymczasowy(const std::string &nazwa, const std::string &gdzie = smietnik());
	~tymczasowy();
	tymczasowy(const tymczasowy &) = delete;
	tymczasowy &operator=(const tymczasowy &) = delete;
	std::string sciezka;
};

// Under CI what a test needs must be there: it fails rather than skips.
bool pod_ci();

// A variable of the environment, or inaczej where it is unset: how a
// tree's test entries name the programs under test (REKURENCJA_PROGRAM and
// the rest) to a test program built in another tree.
std::string z_otoczenia(const char *nazwa, const char *inaczej = "");

// The program under test: this tree's, or the one the entry names.
inline const std::string program = z_otoczenia("REKURENCJA_PROGRAM", PROGRAM);

wynik uruchom(const std::vector<std::string> &argv, const przebieg &o = {});

// A run's exit code, or 128 and the signal that ended it, as a shell's $?.
int kod(const wynik &w);

// The command line that runs program under an emulator given with its
// options ("qemu-arm-static -cpu arm1176"); "" runs it as it is.
std::vector<std::string> pod(const std::string &emulator, const std::string &program);

// What a build reckons one level of the recursion takes, what its memory
// check reckons a level, and what it reserves for one, as its probe program
// (argv) prints them, with the largest count it carries out; zeros when it
// cannot say.
struct poziomy {
	double poziom = 0, sprawdzany = 0, rezerwa = 0;
	int najwiecej = 0;
};
poziomy zapytaj(const std::vector<std::string> &argv, const przebieg &o = {});

// For the other ways of starting it: the environment with these NAME=value
// added or replacing, and the child's last step, with the dispositions a
// shell gives a program.
std::vector<std::string> srodowisko(const std::vector<std::string> &dodane);
[[noreturn]] void wykonaj(std::vector<std::string> argv, std::vector<std::string> env);
// Throws with errno's text when ok is false.
void pion(bool ok, const char *co);
