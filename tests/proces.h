// Runs the program as a user would: as a process on pipes.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "otoczenie.h"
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

wynik uruchom(const std::vector<std::string> &argv, const przebieg &o = {});

// A run's exit code, or 128 and the signal that ended it, as a shell's $?.
int kod(const wynik &w);

// The command line that runs program under an emulator given with its
// options ("qemu-arm-static -cpu arm1176"); "" runs it as it is.
std::vector<std::string> pod(const std::string &emulator, const std::string &program);

// For the other ways of starting it: the environment with these NAME=value
// added or replacing, and the child's last step, with the dispositions a
// shell gives a program.
std::vector<std::string> srodowisko(const std::vector<std::string> &dodane);
[[noreturn]] void wykonaj(std::vector<std::string> argv, std::vector<std::string> env);
