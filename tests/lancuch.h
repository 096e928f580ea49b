// What the program prints: the dialogue around the pairs, and the pairs checked as they stream.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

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

// The largest count a build carries out, as the tests state it: its stack
// must fit the address space of a 32-bit or a 64-bit program.
constexpr int granica(int bity)
{
	return bity == 64 ? 100000000 : 10000000;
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
