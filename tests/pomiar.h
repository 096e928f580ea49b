// Deep runs, and what one level of the recursion really takes, held against
// what the build reckons and what its machine code shows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "proces.h"

// What a build reckons one level of the recursion takes, what its memory
// check reckons a level, and what it reserves for one, as its probe program
// (argv) prints them, with the largest count it carries out; zeros when it
// cannot say.
struct poziomy {
	double poziom = 0, sprawdzany = 0, rezerwa = 0;
	int najwiecej = 0;
};
poziomy zapytaj(const std::vector<std::string> &argv, const przebieg &o = {});

// A deep run of the program argv, its pairs checked as they stream, with
// its main stack limited to stos bytes where that is given; its peak
// resident memory in kB.
long gleboko(const std::vector<std::string> &argv, int x, long stos = 0);

// 32 or 64: the class of an ELF or PE program file, 0 for neither.
int bity(const std::string &plik);

// The stack one level of the recursion takes in the program file, as its
// machine code shows it: how far the stack pointer moves from the entry of
// rekurencja to its call of itself, with the return address. 0 where
// objdump finds no such call.
int ramka_w_kodzie(const std::string &objdump, const std::string &plik);
// The function looked for there, as the linker names it: a static
// function of one int (with the underscore 32-bit Windows puts first).
inline const std::string funkcja = "rekurencja";
inline const std::string symbol_rekurencji =
	"_*ZL" + std::to_string(funkcja.size()) + funkcja + "i";

// szczyt(x) runs the build with the count x, checks it, and gives its peak
// resident memory in kB; a level takes (peak at 2n - peak at n) / n. That
// must match what the frame in the machine code implies (with the address
// sanitizer's shadow, an eighth more, where cien), and what the build
// reckons and reserves must hold it without reckoning much more.
void pomiar_poziomu(const poziomy &p, int ramka, bool cien, int n,
		    const std::function<long(int)> &szczyt);
