// rekurencja: asks for x and prints x_x-1 x-1_x-2 ... 1_0,
// one pair per call of a function that calls itself.
#include <cerrno>
#include <climits>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "komunikat.h"
#include "konsola.h"
#include "opcje.h"
#include "pamiec.h"
#include "pauza.h"
#include "ramka.h"
#include "stos.h"
#include "strumienie.h"
#include "wyjscie.h"

using namespace std::literals;

constexpr unsigned long long mib = 1 << 20;

static void rekurencja(int n)
{
	// Past a failed write nothing more can be shown: no deeper.
	if (n <= 0 || !std::cout)
		return;
	// As string_views the texts hand back the stream their call returns:
	// a level keeps only n, and its frame stays at the 16-byte minimum.
	std::cout << n << "_"sv << n - 1 << " "sv;
	rekurencja(n - 1);
}

// The second line of a refusal: what can be run instead.
static void najwieksza(int n)
{
	zglos("najwieksza liczba, ktora teraz przejdzie: " + std::to_string(n));
}

int main(int argc, char **argv)
{
	// --help and --version, before anything else is touched.
	if (const auto status = opcje(argc, argv))
		return *status;
	konsola();
	// cin stays tied to cout: both prompt lines show before the read.
	std::ios::sync_with_stdio(false);
	strumienie();
	std::cout << "Podaj od jakiej liczby x chcesz drukowac funkcje\n";
	std::cout << "x_x-1 x-1_x-2 ...\n";

	int x = 0;
	if (!(std::cin >> x)) {
		przed_bledem();
		// A read the system failed is no reply at all.
		if (std::cin.bad()) {
			zglos(blad_odczytu, errno);
			return 1;
		}
		// A failed read leaves 0, or INT_MAX / INT_MIN for a number
		// out of range; neither may reach the printer.
		zglos(x == INT_MAX || x == INT_MIN ? "liczba poza zakresem, przyjeto 0"
						   : "nie podano liczby calkowitej, przyjeto 0");
		x = 0;
	} else if (x > najwiecej) {
		zglos("liczba " + std::to_string(x) + " jest za duza, najwiecej " +
		      std::to_string(najwiecej));
		x = 0;
	}
	// The prompts are written as the reply is read: where they could not
	// be, the reason is kept before the checks below change errno.
	zauwaz();
	if (const auto o = x > 0 ? za_malo(x) : std::nullopt) {
		zglos("za malo pamieci na " + std::to_string(x) + " wywolan: potrzeba " +
		      std::to_string((o->potrzeba + mib - 1) / mib) + " MiB, a " + o->g.nazwa +
		      " pozwala na " + std::to_string(o->g.zostalo / mib) + " MiB");
		najwieksza(o->miesci);
	} else if (const auto b = x > 0 ? na_stosie(rekurencja, x) : std::nullopt) {
		std::string stos = "system nie dal " + std::string(b->czego) + " na " +
				   std::to_string(x) + " wywolan (" + std::strerror(b->blad) + ")";
		if (b->glowny > 0)
			stos += ", a stos programu (" + std::to_string(b->glowny >> 10) +
				" KiB) miesci " + std::to_string(b->miesci);
		zglos(stos);
		najwieksza(b->miesci);
	}

	// A key that could not be read is said once, as is a failed stdout.
	if (!pauza())
		return 1;
	return wypisane() ? 0 : 1;
}
