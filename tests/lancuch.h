// What the program prints: the dialogue around the pairs, and the pairs checked as they stream.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ramka.h"

// The two prompt lines, and the pause's prompt, as the program writes them;
// the last line before the reply is read, which a test waits for.
inline const std::string przed_odpowiedzia = "x_x-1 x-1_x-2 ...";
inline const std::string prompty =
	"Podaj od jakiej liczby x chcesz drukowac funkcje\n" + przed_odpowiedzia + "\n";
inline const std::string prompt = "Aby kontynuowac, nacisnij dowolny klawisz . . . ";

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

// The largest count a build carries out, for a 32-bit or a 64-bit program
// whatever the test program itself is: its stack must fit the address space.
constexpr int najwiecej_dla(int bity)
{
	return bity == 64 ? najwiecej_64 : najwiecej_32;
}

// A reply and what it must give: the count printed, and what stderr must
// hold: one line with this text in it, or nothing at all where it is empty.
struct przypadek {
	std::string wejscie;
	int x;
	std::string blad;
};

inline void PrintTo(const przypadek &p, std::ostream *o)
{
	*o << '"';
	for (char c : p.wejscie)
		*o << (c == '\n' ? "\\n" : c == '\t' ? "\\t" : std::string(1, c));
	*o << '"';
}

// The replies every build is run with, for one whose bound is najwiecej.
std::vector<przypadek> przypadki(int najwiecej);

struct wynik;
// Whether a run's stdout, stderr and exit status are what the reply must
// give; out is stdout with LF line ends.
void sprawdz(const przypadek &p, const wynik &w);

// Arguments and what they must give: exit status, and a text that stdout
// or stderr must hold; the other stream must stay empty. Nothing waits for
// input, and no prompt is shown, except after a lone "--".
struct wywolanie {
	std::vector<std::string> argumenty;
	int status;
	std::string out, err; // held, where not empty; out "-" for the dialogue
};

inline void PrintTo(const wywolanie &w, std::ostream *o)
{
	for (const auto &a : w.argumenty)
		*o << a << ' ';
}

// The command lines every build is run with, for one whose bound is
// najwiecej; windows: with /? as well.
std::vector<wywolanie> wywolania(int najwiecej, bool windows);
// Whether a run of the program with w's arguments and "3\n" on stdin is
// what w must give; out is stdout with LF line ends.
void sprawdz(const wywolanie &w, const wynik &r);
