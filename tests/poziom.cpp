// Prints what this build reckons a level of the recursion takes, what its
// memory check reckons a level with all that comes with it, and what it
// reserves for one: the tests hold them against what a level really takes.
// Last, the largest count it carries out.
#include <cstdio>

#include "ramka.h"

int main()
{
	const int n = 1000000;
	std::printf("%zu %.3f %zu %d\n", poziom,
		    static_cast<double>(potrzeba(2 * n) - potrzeba(n)) / n, rezerwa, najwiecej);
}
