// The memory check: the bounds the host sets on what a run may take, and
// which of them a count breaks.
#pragma once

#include <optional>
#include <vector>

// A bound on what a run may take, as the host sets it now.
struct granica {
	const char *nazwa;          // what sets it, as a refusal names it
	unsigned long long zostalo; // bytes still to be had under it
	bool przestrzen;            // of address space, which the reserve takes, not memory
};

// Every bound the host sets now.
std::vector<granica> granice();

// A count refused: the tightest bound it breaks, what it needs under that
// bound, and the largest count that breaks none.
struct odmowa {
	granica g;
	unsigned long long potrzeba;
	int miesci;
};

// Why n levels cannot be run under the bounds g; none where they can.
std::optional<odmowa> za_malo(int n, const std::vector<granica> &g);

// The same under the bounds the host sets now.
std::optional<odmowa> za_malo(int n);
