// The Windows builds under Wine on pipes: the native program's replies,
// byte for byte but for the line ends, and its deep counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include <sys/wait.h>

#include "lancuch.h"
#include "pomiar.h"
#include "proces.h"
#include "wine.h"

namespace {

class Wine : public WineTest<pod_wine> {
      protected:
	// Runs a program of this build on pipes, with these arguments; stdout
	// after checking that every line end is CRLF, with them made LF, unless
	// it goes to ujscie; stderr with its CRLF made LF.
	wynik run(const std::string &wejscie, const std::string &program = "",
		  std::function<void(std::string_view)> ujscie = {},
		  const std::vector<std::string> &argumenty = {})
	{
		przebieg o = przebieg_wine(GetParam(), wejscie);
		std::string lf;
		bool cr = false;
		o.ujscie = [&](std::string_view k) {
			std::string kawalek;
			for (char c : k) {
				if (cr && c != '\n')
					kawalek += '\r';
				EXPECT_TRUE(c != '\n' || cr) << "a line end without CR";
				cr = c == '\r';
				if (!cr)
					kawalek += c;
			}
			if (ujscie)
				ujscie(kawalek);
			else
				lf += kawalek;
		};
		std::vector<std::string> argv = {GetParam().loader,
						 program.empty() ? exe() : program};
		argv.insert(argv.end(), argumenty.begin(), argumenty.end());
		wynik w = uruchom(argv, o);
		w.out = lf;
		for (auto i = w.err.find("\r\n"); i != std::string::npos; i = w.err.find("\r\n", i))
			w.err.erase(i, 1);
		return w;
	}
};

TEST_P(Wine, RepliesGiveTheSameOutputAsTheNativeProgram)
{
	for (const auto &t : przypadki(GetParam().najwiecej))
		sprawdz(t, run(t.wejscie));
}

TEST_P(Wine, OptionsAnswerAndEndOrRefuseInOneLine)
{
	for (const auto &w : wywolania(GetParam().najwiecej, true))
		sprawdz(w, run("3\n", "", {}, w.argumenty));
}

TEST_P(Wine, CountsDeeperThanTheMainThreadStackPrintWhole)
{
	// 2 MiB hold some tens of thousands of levels: the plain program dies.
	const wynik zwykly = run("300000\n", exe("bench/zwykly_rekurencja.exe"));
	EXPECT_NE(zwykly.status, 0);
	EXPECT_LT(zwykly.out.size(), oczekiwane(pary(300000)).size());
	// Ours carries out the count, in the 32-bit build its whole bound.
	const int x = GetParam().gleboko;
	lancuch l(x);
	const wynik w = run(std::to_string(x) + "\n", "", std::ref(l));
	EXPECT_TRUE(l.dobry()) << x << ": " << l.blad;
	EXPECT_EQ(w.err, "");
	EXPECT_EQ(w.status, 0);
}

TEST_P(Wine, ALevelTakesWhatItsFrameImpliesAndTheBuildReckonsIt)
{
	const pod_wine &b = GetParam();
	const poziomy p = zapytaj({b.loader, exe("poziom.exe")}, przebieg_wine(b));
	ASSERT_GT(p.poziom, 0);
	const std::string objdump = std::string("/usr/bin/") + b.mingw + "-w64-mingw32-objdump";
	POTRZEBNE(objdump);
	// The peak of the whole process: what a level adds shows as it grows.
	const int n = static_cast<int>(std::min(b.najwiecej / 2.0, 160e6 / p.poziom));
	pomiar_poziomu(p, ramka_w_kodzie(objdump, exe()), false, n, [this](int x) {
		lancuch l(x);
		const wynik w = run(std::to_string(x) + "\n", "", std::ref(l));
		EXPECT_TRUE(l.dobry()) << x << ": " << l.blad;
		return w.rss_kb;
	});
}

// A pipe whose reader goes before the output ends: exit 1, and the
// reason is the one the Linux build gives.
TEST_P(Wine, APipeWhoseReaderHasGoneEndsTheRunWithItsReason)
{
	przebieg o = przebieg_wine(GetParam(), "300000\n");
	o.stdout_do_bajtow = 100;
	const wynik w = uruchom({GetParam().loader, exe()}, o);
	EXPECT_TRUE(WIFEXITED(w.status) && WEXITSTATUS(w.status) == 1) << w.status << w.err;
	EXPECT_NE(w.err.find("rekurencja: blad zapisu na standardowe wyjscie: Broken pipe"),
		  std::string::npos)
		<< w.err;
}

INSTANTIATE_TEST_SUITE_P(Windows, Wine, testing::Values(wine32, wine64), nazwy_wine());

} // namespace
