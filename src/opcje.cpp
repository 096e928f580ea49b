// The command line, as GNU programs take it: --help and --version (or an
// unambiguous start of either) answer on stdout and end the run; the first
// of them wins; anything else is one line on stderr and status 2.
#include "opcje.h"

#include <iostream>

#include "komunikat.h"
#include "ramka.h"
#include "wyjscie.h"

namespace {

struct opcja {
	const char *nazwa;
	prosba co;
};
const opcja dlugie[] = {{"--help", prosba::pomoc}, {"--version", prosba::wersja}};

wybor zle(std::string tekst)
{
	return {prosba::blad, std::move(tekst)};
}

// A long option by its name or the start of just one name.
wybor dluga(const std::string &a)
{
	const auto rowna = a.find('=');
	const std::string nazwa = a.substr(0, rowna);
	const opcja *jest = nullptr;
	int ile = 0;
	for (const opcja &o : dlugie) {
		if (nazwa == o.nazwa) {
			jest = &o, ile = 1;
			break;
		}
		if (nazwa.size() > 2 && std::string(o.nazwa).compare(0, nazwa.size(), nazwa) == 0)
			jest = &o, ile++;
	}
	if (ile == 0)
		return zle("nieznana opcja '" + a + "'");
	if (ile > 1)
		return zle("niejednoznaczna opcja '" + a + "'");
	if (rowna != std::string::npos)
		return zle(std::string("opcja '") + jest->nazwa + "' nie przyjmuje wartosci");
	return {jest->co, {}};
}

std::string pomoc()
{
	return std::string(uzycie) +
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

wybor rozbierz(int argc, const char *const *argv)
{
	// Options first, in order, wherever they stand; after "--" none.
	bool opcje_jeszcze = true;
	const char *argument = nullptr;
	for (int i = 1; i < argc; i++) {
		const std::string a = argv[i];
		if (opcje_jeszcze && a == "--") {
			opcje_jeszcze = false;
			continue;
		}
#ifdef _WIN32
		if (opcje_jeszcze && a == "/?")
			return {prosba::pomoc, {}};
#endif
		if (opcje_jeszcze && a.size() >= 2 && a[0] == '-')
			return a[1] == '-' ? dluga(a) : zle("nieznana opcja '" + a + "'");
		if (!argument)
			argument = argv[i];
	}
	if (argument)
		return zle(std::string("nieoczekiwany argument '") + argument + "'");
	return {};
}

std::optional<int> opcje(int argc, const char *const *argv)
{
	const wybor w = rozbierz(argc, argv);
	switch (w.co) {
	case prosba::dialog:
		return std::nullopt;
	case prosba::blad:
		zglos(w.blad + "; zobacz 'rekurencja --help'");
		return 2;
	case prosba::pomoc:
		std::cout << pomoc();
		break;
	case prosba::wersja:
		std::cout << "rekurencja " WERSJA "\n"
			     "Licencja MIT: <https://opensource.org/licenses/MIT>.\n";
		break;
	}
	return wypisane() ? 0 : 1;
}
