// The command line, as GNU programs take it: --help and --version (or an
// unambiguous start of either) answer on stdout and end the run; the first
// of them wins; anything else is one line on stderr and status 2.
#include "opcje.h"

#include <iostream>
#include <string>

#include "stos.h"
#include "wyjscie.h"

namespace {

bool opcja(const std::string &a, const std::string &nazwa)
{
	return a.size() > 2 && nazwa.compare(0, a.size(), a) == 0;
}

int zle(const std::string &komunikat)
{
	std::cerr << "rekurencja: " << komunikat << "; zobacz 'rekurencja --help'\n";
	return 2;
}

int wypisz(const std::string &tekst)
{
	std::cout << tekst;
	return wypisane() ? 0 : 1;
}

std::string pomoc()
{
	return "Uzycie: rekurencja [--help | --version]\n"
	       "Pyta o liczbe calkowita x i wypisuje pary x_x-1 x-1_x-2 ... 1_0,\n"
	       "po jednej na kazde wywolanie funkcji, ktora wywoluje sama siebie.\n"
	       "\n"
	       "Najwieksza liczba w tej wersji: " +
	       std::to_string(najwiecej) +
	       "; wieksza, albo taka, na ktora\n"
	       "zabrakloby pamieci, jest odrzucana z komunikatem, bez par. Komunikat\n"
	       "o pamieci podaje, ile jej potrzeba, co ja ogranicza i ile pozwala,\n"
	       "oraz najwieksza liczbe, ktora teraz przejdzie.\n"
	       "Na koncu program czeka na jeden klawisz, gdy wejscie jest terminalem.\n"
	       "\n"
	       "  --help     pokazuje ten tekst i konczy\n"
	       "  --version  pokazuje wersje i konczy\n"
	       "\n"
	       "Kod wyjscia: 0 po kazdym przebiegu do konca, takze dla odpowiedzi\n"
	       "bez liczby; 1, gdy nie mozna pisac na standardowe wyjscie albo\n"
	       "czytac ze standardowego wejscia (komunikat podaje powod); 2 dla\n"
	       "blednych argumentow.\n";
}

} // namespace

int opcje(int argc, char **argv)
{
	// Options first, in order, wherever they stand; after "--" none.
	bool opcje_jeszcze = true, argument = false;
	std::string pierwszy;
	for (int i = 1; i < argc; i++) {
		const std::string a = argv[i];
		if (opcje_jeszcze && a == "--") {
			opcje_jeszcze = false;
			continue;
		}
#ifdef _WIN32
		if (opcje_jeszcze && a == "/?")
			return wypisz(pomoc());
#endif
		if (!opcje_jeszcze || a.size() < 2 || a[0] != '-') {
			if (!argument)
				pierwszy = a;
			argument = true;
			continue;
		}
		const auto rowna = a.find('=');
		const std::string nazwa = a.substr(0, rowna);
		const bool help = opcja(nazwa, "--help");
		if (help || opcja(nazwa, "--version")) {
			if (rowna != std::string::npos)
				return zle(std::string("opcja '") +
					   (help ? "--help" : "--version") +
					   "' nie przyjmuje wartosci");
			return wypisz(
				help ? pomoc()
				     : "rekurencja " WERSJA "\n"
				       "Licencja MIT: <https://opensource.org/licenses/MIT>.\n");
		}
		return zle("nieznana opcja '" + a + "'");
	}
	return argument ? zle("nieoczekiwany argument '" + pierwszy + "'") : -1;
}
