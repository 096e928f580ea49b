// Reference: the plain textbook program, without its pause.
#include <iostream>

using namespace std;

void rekurencja(int n)
{
	if (n <= 0)
		return;
	cout << n << "_" << n - 1 << " ";
	rekurencja(n - 1);
}

int main()
{
	cout << "Podaj od jakiej liczby x chcesz drukowac funkcje" << endl;
	cout << "x_x-1 x-1_x-2 ..." << endl;
	int x;
	cin >> x;
	rekurencja(x);
	return 0;
}
