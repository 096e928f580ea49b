// What the program prints: the dialogue around the pairs, and the pairs checked as they stream.
#pragma once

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

// A reply and what it must give: the count printed, and a part of the
// message on stderr ("" where any will do).
struct przypadek {
	std::string wejscie;
	int x;
	std::string blad;
};

// The replies every build is run with, for one whose bound is najwiecej.
std::vector<przypadek> przypadki(int najwiecej);
