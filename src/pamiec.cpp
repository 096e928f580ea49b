// The memory check on any host: the bound a count breaks, and the largest
// count that breaks none.
#include "pamiec.h"
#include "ramka.h"

std::optional<odmowa> za_malo(int n, const std::vector<granica> &granice)
{
	std::optional<odmowa> o;
	for (const granica &g : granice) {
		const auto ile = [&](int k) { return g.przestrzen ? przestrzen(k) : potrzeba(k); };
		if (ile(n) <= g.zostalo)
			continue;
		// What a run needs grows with the count: the largest that fits
		// is found by halving.
		int od = 0, po = n - 1;
		while (od < po) {
			const int s = od + (po - od + 1) / 2;
			if (ile(s) <= g.zostalo)
				od = s;
			else
				po = s - 1;
		}
		if (!o || od < o->miesci)
			o = odmowa{g, ile(n), od};
	}
	return o;
}

std::optional<odmowa> za_malo(int n)
{
	return za_malo(n, granice());
}
