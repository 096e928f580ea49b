/*
 * Repeats a try while it leaves evidence in the string, and returns at the first that leaves none
 * or fails fatally, with its count, from 1.
 */
#include "ponow.h"

#include <iostream>

#include <gtest/gtest.h>

int ponawiaj(const proba &p)
{
	std::string wstrzymanie;
	for (int n = 1; n <= proby_najwiecej; n++) {
		wstrzymanie.clear();
		p(wstrzymanie);
		if (wstrzymanie.empty() || testing::Test::HasFatalFailure())
			return n;
		std::cout << "[ ponownie ] try " << n << " held back: " << wstrzymanie << "\n";
	}
	ADD_FAILURE() << "the machine held every one of " << proby_najwiecej
		      << " tries back, the last: " << wstrzymanie;
	return proby_najwiecej;
}
