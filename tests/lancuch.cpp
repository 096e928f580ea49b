// The replies every runner answers, the chain they must print, and how a
// run is held against it.
#include "lancuch.h"

#include <cstdio>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "opcje.h"
#include "proces.h"

// For x = 3 this gives "3_2 2_1 1_0 "; for zero or less the loop never runs and the string is
// empty.
std::string pary(int x)
{
	std::string s;
	for (int n = x; n > 0; n--)
		s += std::to_string(n) + "_" + std::to_string(n - 1) + " ";
	return s;
}

static const std::string pauza = prompt + "\n";

std::string oczekiwane(const std::string &p)
{
	return prompty + p + pauza;
}

lancuch::lancuch(int x) : przed_(prompty), po_(pauza), n_(x) {}

// A piece may end anywhere, even inside a number: it is joined to what the last call left over,
// whole items are compared and dropped, and the rest waits for the next call. The count given to
// the constructor must not be negative, as the pairs end only when n_ is exactly 0.
void lancuch::operator()(std::string_view k)
{
	zostalo_ += k;
	std::size_t i = 0;
	if (etap_ == 0 && zostalo_.size() >= przed_.size()) {
		if (zostalo_.compare(0, przed_.size(), przed_) != 0)
			blad = "prompts differ";
		i = przed_.size();
		etap_ = 1;
	}
	char para[32];
	// The first difference ends the comparing for good, so blad keeps naming the pair that went
	// wrong first.
	while (etap_ == 1 && blad.empty()) {
		if (n_ == 0) {
			etap_ = 2;
			break;
		}
		// The longest pair, "2147483647_2147483646 ", is 22 characters and its terminator, well
		// within the buffer.
		int d = std::snprintf(para, sizeof para, "%d_%d ", n_, n_ - 1);
		if (zostalo_.size() - i < static_cast<std::size_t>(d))
			break;
		if (zostalo_.compare(i, static_cast<std::size_t>(d), para) != 0)
			blad = "pair " + std::to_string(n_) + " differs: " + zostalo_.substr(i, 40);
		i += static_cast<std::size_t>(d);
		n_--;
	}
	// Erased once per piece rather than once per pair, which would move the remaining bytes each
	// time. In the tail stage i is 0, so everything gathers here for dobry.
	zostalo_.erase(0, i);
}

// Meant for after the last piece: output cut short leaves an earlier stage or a partial tail, and
// extra bytes make the tail unequal.
bool lancuch::dobry() const
{
	return blad.empty() && etap_ == 2 && zostalo_ == po_;
}

std::vector<przypadek> przypadki(int najwiecej)
{
	// najwiecej must be below INT_MAX, or this sum overflows.
	const std::string powyzej = std::to_string(najwiecej + 1);
	const std::string za_duza = "jest za duza, najwiecej " + std::to_string(najwiecej);
	// Refused replies have the count 0: the prompts and the pause are still expected, with no
	// pairs between. 2147483648 does not fit an int and is out of range, while 2147483647 fits and
	// is refused by the bound.
	return {{"3\n", 3, ""},
		{"1\n", 1, ""},
		{"2", 2, ""},
		{"10\n", 10, ""},
		{"0\n", 0, ""},
		{"-5\n", 0, ""},
		{"-2147483648\n", 0, ""},
		{"+7\n", 7, ""},
		{"  \n\n\t +7\n", 7, ""},
		{"007\n", 7, ""},
		{"12abc\n", 12, ""},
		{"4 5 6\n", 4, ""},
		{"abc\n", 0, "nie podano liczby"},
		{"", 0, "nie podano liczby"},
		{"-\n", 0, "nie podano liczby"},
		{"2147483648\n", 0, "poza zakresem"},
		{"-2147483649\n", 0, "poza zakresem"},
		{"99999999999999999999\n", 0, "poza zakresem"},
		{powyzej + "\n", 0, "liczba " + powyzej + " " + za_duza},
		{"2147483647\n", 0, "liczba 2147483647 " + za_duza}};
}

// stderr: one line holding blad, or nothing where blad is empty.
static void sprawdz_blad(const std::string &blad, const std::string &err)
{
	if (blad.empty()) {
		EXPECT_EQ(err, "");
	} else {
		EXPECT_NE(err.find(blad), std::string::npos) << err;
		// The first line end must also be the last byte. For an empty err both sides wrap to npos
		// and agree, so there the check above is the one that fails.
		EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
	}
}

void sprawdz(const przypadek &p, const wynik &w)
{
	SCOPED_TRACE(testing::PrintToString(p.wejscie));
	// A wrong bound prints millions of pairs: the start of it says enough.
	const std::string o = oczekiwane(pary(p.x));
	// Both from the first byte they differ at.
	std::size_t i = 0;
	while (i < w.out.size() && i < o.size() && w.out[i] == o[i])
		i++;
	// Shows up to 40 bytes before the difference. As i stops at the shorter string's end, od is
	// within both and substr cannot throw.
	const std::size_t od = i > 40 ? i - 40 : 0;
	EXPECT_TRUE(w.out == o) << "stdout of " << w.out.size() << " bytes, not " << o.size()
				<< "; from byte " << od << ":\n  is "
				<< testing::PrintToString(w.out.substr(od, 300)) << "\n  not "
				<< testing::PrintToString(o.substr(od, 300));
	sprawdz_blad(p.blad, w.err);
	// Status 0 is expected for refused replies too.
	EXPECT_TRUE(WIFEXITED(w.status) && WEXITSTATUS(w.status) == 0) << w.status;
}

std::vector<wywolanie> wywolania(int najwiecej, bool windows)
{
	const std::string pomoc = uzycie;
	// A row holds one text per stream, so the bound in the help gets a --help row of its own.
	const std::string granica = "Najwieksza liczba w tej wersji: " + std::to_string(najwiecej);
	const std::string wersja = "rekurencja " WERSJA "\n";
	std::vector<wywolanie> w = {
		{{"--help"}, 0, pomoc, ""},
		{{"--version"}, 0, wersja, ""},
		{{"--help"}, 0, granica, ""},
		// GNU's ways: a start of an option that says which, the first of
		// two, options before other arguments.
		{{"--hel"}, 0, pomoc, ""},
		{{"--v"}, 0, wersja, ""},
		{{"--version", "--help"}, 0, wersja, ""},
		{{"--help", "--version"}, 0, pomoc, ""},
		{{"7", "--help"}, 0, pomoc, ""},
		{{"--help=x"},
		 2,
		 "",
		 "opcja '--help' nie przyjmuje wartosci; zobacz 'rekurencja --help'\n"},
		{{"--version=1"}, 2, "", "'--version' nie przyjmuje wartosci"},
		{{"--pomoc"}, 2, "", "nieznana opcja '--pomoc'; zobacz 'rekurencja --help'\n"},
		{{"-h"}, 2, "", "nieznana opcja '-h'"},
		{{"--bogus", "--help"}, 2, "", "nieznana opcja '--bogus'"},
		{{"7"}, 2, "", "nieoczekiwany argument '7'; zobacz 'rekurencja --help'\n"},
		{{"--", "--help"}, 2, "", "nieoczekiwany argument '--help'"},
		{{"--"}, 0, "-", ""}};
	if (windows)
		w.push_back({{"/?"}, 0, pomoc, ""});
	else
		w.push_back({{"/?"}, 2, "", "nieoczekiwany argument '/?'"});
	return w;
}

void sprawdz(const wywolanie &w, const wynik &r)
{
	SCOPED_TRACE(testing::PrintToString(w));
	EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == w.status) << r.status;
	// The run had "3\n" on stdin, so the whole dialogue with three pairs is expected.
	if (w.out == "-") {
		EXPECT_EQ(r.out, oczekiwane(pary(3)));
		EXPECT_EQ(r.err, "");
		return;
	}
	if (w.out.empty()) {
		EXPECT_EQ(r.out, "");
	} else {
		EXPECT_NE(r.out.find(w.out), std::string::npos) << r.out;
		// "Podaj" opens the first prompt, so finding it means the program went on to ask for a
		// number.
		EXPECT_EQ(r.out.find("Podaj"), std::string::npos) << "the dialogue ran: " << r.out;
	}
	sprawdz_blad(w.err, r.err);
}
