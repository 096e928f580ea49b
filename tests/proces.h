// Runs the program as a user would: as a process on pipes, or in a pseudo-terminal.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>
#include <termios.h>

struct opcje {
	opcje(std::string w = {}) : wejscie(std::move(w)) {}
	std::string wejscie; // all of stdin
	// stdout as it comes; when empty, it is kept in wynik::out
	std::function<void(std::string_view)> ujscie;
	std::string stdout_do;               // a file to write stdout to instead, like /dev/full
	bool stdout_zamkniete = false;       // run with fd 1 closed
	bool stdout_bez_czytelnika = false;  // a pipe whose reading end is gone
	std::vector<std::string> srodowisko; // NAME=value, added or replacing
	long pamiec = 0, stos = 0;           // limits on address space and main stack, bytes
	std::string cgroup;                  // a cgroup folder to run in
};

struct wynik {
	std::string out, err;
	int status = -1; // as from waitpid
	long rss_kb = 0; // peak resident memory of the process
};

// A fresh folder under /tmp, removed with all it holds when it goes out of
// scope, also when a test stops early.
struct tymczasowy {
	explicit tymczasowy(const std::string &nazwa);
	~tymczasowy();
	tymczasowy(const tymczasowy &) = delete;
	tymczasowy &operator=(const tymczasowy &) = delete;
	std::string sciezka;
};

// Under CI what a test needs must be there: it fails rather than skips.
bool pod_ci();

wynik uruchom(const std::vector<std::string> &argv, const opcje &o = {});

// The program's stdout for a reply, up to the pairs and after them.
std::string oczekiwane(const std::string &pary);
// The pairs x_x-1 ... 1_0, each with its blank.
std::string pary(int x);

// Checks a stream of pairs piece by piece, for outputs too long to keep.
class lancuch {
      public:
	explicit lancuch(int x);
	void operator()(std::string_view kawalek);
	// Whole and right: prompts, every pair in order, the pause prompt.
	bool dobry() const;
	std::string blad;

      private:
	std::string zostalo_; // unconsumed bytes
	std::string przed_, po_;
	int n_;
	int etap_ = 0; // 0: prompts, 1: pairs, 2: tail
};

// A key as a terminal sends it.
struct klawisz {
	const char *nazwa, *bajty;
};

inline void PrintTo(const klawisz &k, std::ostream *o)
{
	*o << k.nazwa;
}

// A program in a pseudo-terminal of its own, the controlling one.
class terminal {
      public:
	// srodowisko: NAME=value, added to the program's environment
	explicit terminal(const std::vector<std::string> &argv,
			  const std::vector<std::string> &srodowisko = {});
	~terminal();
	void pisz(std::string_view bajty);
	// Reads the screen until it holds tekst; false on a timeout.
	bool czekaj_na(std::string_view tekst, int ms = 10000);
	// Waits for the end; -1 when it is still running after ms.
	int koniec(int ms = 10000);
	termios ustawienia() const;
	// Waits until the terminal is out of canonical mode.
	bool surowy(int ms = 10000) const;
	// What is left in the terminal's input for the next program.
	std::string reszta();
	std::string ekran; // everything it showed
	pid_t pid = -1;

      private:
	void czytaj(int ms);
	int master_ = -1, slave_ = -1;
};
