// The program at a keyboard: a pseudo-terminal of its own.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>
#include <termios.h>

// What the keyboard sends, as the terminal passes it on: pieces, each in
// one write, przerwa ms apart (0: 5 to 20 ms, as under load).
struct klawisz {
	const char *nazwa;
	std::vector<std::string> kawalki;
	int przerwa = 0;
};

// A key's bytes one by one.
std::vector<std::string> po_bajcie(std::string_view bajty);

inline void PrintTo(const klawisz &k, std::ostream *o)
{
	*o << k.nazwa;
}

// How the program is started on the terminal: as the leader of a session
// of its own that it controls; as a job a shell started, in a process
// group of its own in the terminal's foreground, under a leader that only
// waits for it (dziecko() is then the program); or in a session of its own
// with the terminal on stdin, 1 and 2 but not its controlling one, as an
// automatic grader may start it; or as a job in the foreground that its
// shell later leaves in the background and goes (porzuc()): its process
// group orphaned, where a read of the terminal fails with EIO, and
// "kod=N" shown on the terminal as it ends; or as a job whose shell passes
// the terminal's hang-up on to it 300 ms late, as a busy shell does.
enum class sesja { lider, zadanie, bez_sterowania, porzucony, zadanie_pozny_hup };

// A program in a pseudo-terminal of its own.
class terminal {
      public:
	// srodowisko: NAME=value, added to the program's environment;
	// nieblokujacy: the terminal's open file left O_NONBLOCK, as another
	// program may leave it
	explicit terminal(const std::vector<std::string> &argv,
			  const std::vector<std::string> &srodowisko = {},
			  bool nieblokujacy = false, sesja jak = sesja::lider);
	~terminal();
	// All of it, however long the program takes to read it.
	void pisz(std::string_view bajty);
	// A key's pieces on their schedule; luka_ms is then the longest
	// gap there really was between two of them, and calosc_ms the time
	// from the first to the last, which a loaded machine may stretch past
	// what the key was to show.
	void pisz(const klawisz &k);
	int luka_ms = 0, calosc_ms = 0;
	// Reads the screen until it holds tekst, from position od on; false on
	// a timeout, or at once once the program has ended without it. Every
	// wait here is of ms on an idle machine, stretched (rozciagnij) as the
	// machine runs slower.
	bool czekaj_na(std::string_view tekst, int ms = 10000, std::size_t od = 0);
	// Reads the screen until warunek holds (a file, the process's state),
	// as czekaj_na does.
	bool czekaj_az(const std::function<bool()> &warunek, int ms = 10000);
	// Waits for the end; -1 when it is still running after ms.
	int koniec(int ms = 10000);
	termios ustawienia() const;
	// The file status flags of the open file the program has as 0, 1 and 2:
	// now, and as they were before it started.
	int flagi() const;
	int zastane_flagi = 0;
	// Waits until the terminal is out of canonical mode.
	bool surowy(int ms = 10000) const;
	// What is left in the terminal's input for the next program.
	std::string reszta();
	// The first child of the process started, as the program under a shell.
	pid_t dziecko() const;
	// Hangs up, as a closed terminal window does: the master side closed.
	void rozlacz();
	// Takes the terminal away, as a login manager does at a logout
	// (vhangup): every open file of it hung up. Only root may; false for
	// another user.
	bool odwolaj();
	// Another program switches the terminal's open file, the one the
	// program has as 0, 1 and 2, to non-blocking or back.
	void nieblokujacy(bool tak);
	// sesja::porzucony: the job's shell takes the terminal back and goes;
	// the program's pid.
	pid_t porzuc();
	std::string ekran; // everything it showed
	pid_t pid = -1;

      private:
	void czytaj(int ms);
	// Whether the process started has ended (then status_ says how).
	bool skonczony();
	bool skonczony_ = false;
	int status_ = -1;
	int master_ = -1, slave_ = -1;
};
