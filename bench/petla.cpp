// Reference: the same dialogue and stream settings, the recursion replaced by a loop.
#include <iostream>
#include <string_view>

using namespace std::literals;

int main()
{
	std::ios::sync_with_stdio(false);
	std::cout << "Podaj od jakiej liczby x chcesz drukowac funkcje\n";
	std::cout << "x_x-1 x-1_x-2 ...\n";
	int x = 0;
	std::cin >> x;
	for (int n = x; n > 0; n--)
		std::cout << n << "_"sv << n - 1 << " "sv;
	std::cout << "Aby kontynuowac, nacisnij dowolny klawisz . . . \n";
	return 0;
}
