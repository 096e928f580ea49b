#include "lancuch.h"

#include <cstdio>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "proces.h"

std::string pary(int x)
{
	std::string s;
	for (int n = x; n > 0; n--)
		s += std::to_string(n) + "_" + std::to_string(n - 1) + " ";
	return s;
}

static const char prompty[] = "Podaj od jakiej liczby x chcesz drukowac funkcje\n"
			      "x_x-1 x-1_x-2 ...\n";
static const char pauza[] = "Aby kontynuowac, nacisnij dowolny klawisz . . . \n";

std::string oczekiwane(const std::string &p)
{
	return prompty + p + pauza;
}

lancuch::lancuch(int x) : przed_(prompty), po_(pauza), n_(x) {}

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
	while (etap_ == 1 && blad.empty()) {
		if (n_ == 0) {
			etap_ = 2;
			break;
		}
		int d = std::snprintf(para, sizeof para, "%d_%d ", n_, n_ - 1);
		if (zostalo_.size() - i < static_cast<std::size_t>(d))
			break;
		if (zostalo_.compare(i, static_cast<std::size_t>(d), para) != 0)
			blad = "pair " + std::to_string(n_) + " differs: " + zostalo_.substr(i, 40);
		i += static_cast<std::size_t>(d);
		n_--;
	}
	zostalo_.erase(0, i);
}

bool lancuch::dobry() const
{
	return blad.empty() && etap_ == 2 && zostalo_ == po_;
}

std::vector<przypadek> przypadki(int najwiecej)
{
	const std::string powyzej = std::to_string(najwiecej + 1);
	const std::string za_duza = "jest za duza, najwiecej " + std::to_string(najwiecej);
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

void sprawdz(const przypadek &p, const wynik &w)
{
	SCOPED_TRACE(testing::PrintToString(p.wejscie));
	// A wrong bound prints millions of pairs: the start of it says enough.
	const std::string o = oczekiwane(pary(p.x));
	EXPECT_TRUE(w.out == o) << "stdout of " << w.out.size() << " bytes, not " << o.size()
				<< ": " << testing::PrintToString(w.out.substr(0, 300));
	if (p.blad.empty()) {
		EXPECT_EQ(w.err, "");
	} else {
		EXPECT_NE(w.err.find(p.blad), std::string::npos) << w.err;
		EXPECT_EQ(w.err.find('\n'), w.err.size() - 1) << "one line: " << w.err;
	}
	EXPECT_TRUE(WIFEXITED(w.status) && WEXITSTATUS(w.status) == 0) << w.status;
}
