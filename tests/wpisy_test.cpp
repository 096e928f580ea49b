// The entries' table: in each tree every test of a test program is run by
// one entry at most on each machine (an emulated processor of its own
// runs them again on purpose), and, where every tree is built, each by one
// at least. A disabled test is run by hand only.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>

#include "otoczenie.h"
#include "proces.h"

namespace {

// A GoogleTest pattern: * any run of characters, ? any one.
bool pasuje(const char *wzor, const char *nazwa)
{
	if (*wzor == '\0')
		return *nazwa == '\0';
	if (*wzor == '*')
		return pasuje(wzor + 1, nazwa) || (*nazwa && pasuje(wzor, nazwa + 1));
	return *nazwa && (*wzor == '?' || *wzor == *nazwa) && pasuje(wzor + 1, nazwa + 1);
}

bool ktorykolwiek(const std::string &wzory, const std::string &nazwa)
{
	std::size_t od = 0;
	for (std::size_t do_; od <= wzory.size(); od = do_ + 1) {
		do_ = std::min(wzory.find(':', od), wzory.size());
		if (pasuje(wzory.substr(od, do_ - od).c_str(), nazwa.c_str()))
			return true;
	}
	return false;
}

// POSITIVE[-NEGATIVE], as --gtest_filter takes it.
bool wybiera(const std::string &filtr, const std::string &nazwa)
{
	const auto minus = filtr.find('-');
	const std::string tak = filtr.substr(0, minus);
	return (tak.empty() || ktorykolwiek(tak, nazwa)) &&
	       (minus == std::string::npos || !ktorykolwiek(filtr.substr(minus + 1), nazwa));
}

// The tests a test program has, by their full names.
std::vector<std::string> testy_programu(const std::string &program)
{
	static std::map<std::string, std::vector<std::string>> znane;
	if (znane.count(program))
		return znane[program];
	const wynik w = uruchom({program, "--gtest_list_tests"});
	std::vector<std::string> testy;
	std::string zestaw;
	std::size_t od = 0;
	for (std::size_t do_; (do_ = w.out.find('\n', od)) != std::string::npos; od = do_ + 1) {
		const std::string l = w.out.substr(od, do_ - od);
		if (l.rfind("  ", 0) == 0)
			testy.push_back(zestaw + l.substr(2, l.find(' ', 2) - 2));
		else if (!l.empty())
			zestaw = l.substr(0, l.find(' '));
	}
	return znane[program] = testy;
}

struct wpis {
	std::string nazwa, program, filtr, maszyna;
};

// A tree's entries, as its ctest files declare them (read, not asked of
// ctest, whose every run rewrites the tree's log of the last tests): the
// test program each runs and its filter, where it runs one.
std::vector<wpis> wpisy(const std::string &drzewo)
{
	std::vector<wpis> w;
	const std::regex wpis_("add_test\\(\\[=\\[([^\\]]*)\\]=\\](.*)\\)"), slowo("\"([^\"]*)\"");
	for (const char *plik : {"/CTestTestfile.cmake", "/tests/CTestTestfile.cmake"}) {
		std::istringstream f(tresc(drzewo + plik));
		std::smatch m;
		for (std::string l; std::getline(f, l);) {
			if (!std::regex_search(l, m, wpis_))
				continue;
			const std::string nazwa = m[1], reszta = m[2];
			std::vector<std::string> slowa;
			for (std::sregex_iterator i(reszta.begin(), reszta.end(), slowo), e; i != e;
			     ++i)
				slowa.push_back((*i)[1]);
			std::string maszyna;
			for (std::size_t i = 1; i < slowa.size(); i++) {
				if (slowa[i].rfind("REKURENCJA_EMULATOR=", 0) == 0)
					maszyna = slowa[i].substr(20);
				if (slowa[i].rfind("--gtest_filter=", 0) == 0)
					w.push_back({nazwa, slowa[i - 1], slowa[i].substr(15),
						     maszyna});
			}
		}
	}
	return w;
}

TEST(Check, EachTestIsRunByOneEntryOfATree)
{
	std::vector<std::string> drzewa_;
	if (DIR *d = opendir(drzewa.c_str())) {
		while (const dirent *e = readdir(d))
			if (jest(drzewa + "/" + e->d_name + "/CTestTestfile.cmake") &&
			    std::string(e->d_name) != ".")
				drzewa_.push_back(e->d_name);
		closedir(d);
	}
	ASSERT_FALSE(drzewa_.empty()) << drzewa;
	std::set<std::string> wszystkie, wybrane;
	for (const std::string &drzewo : drzewa_) {
		std::map<std::string, std::vector<std::string>> ktore;
		for (const wpis &w : wpisy(drzewa + "/" + drzewo)) {
			for (const std::string &t : testy_programu(w.program)) {
				if (t.find("DISABLED_") != std::string::npos)
					continue;
				wszystkie.insert(t);
				if (wybiera(w.filtr, t))
					ktore[t + " " + w.maszyna].push_back(w.nazwa);
			}
		}
		for (const auto &[test, przez] : ktore) {
			wybrane.insert(test.substr(0, test.find(' ')));
			EXPECT_EQ(przez.size(), 1u) << drzewo << ": " << test << " run by "
						    << testing::PrintToString(przez);
		}
	}
	// Every tree of the presets built: then nothing is left unrun.
	const std::string presety = tresc(std::string(ZRODLA) + "/CMakePresets.json");
	std::string testowe = presety.substr(presety.find("\"testPresets\""));
	testowe = testowe.substr(0, testowe.find(']'));
	std::vector<std::string> brak;
	const std::regex nazwa("\"name\": \"([^\"]*)\"");
	for (std::sregex_iterator i(testowe.begin(), testowe.end(), nazwa), e; i != e; ++i)
		if (!jest(drzewa + "/" + (*i)[1].str() + "/CTestTestfile.cmake"))
			brak.push_back((*i)[1]);
	if (!brak.empty() && !pod_ci())
		GTEST_SKIP() << "not every tree built, so not every test is run: "
			     << testing::PrintToString(brak);
	EXPECT_TRUE(brak.empty()) << testing::PrintToString(brak);
	for (const std::string &t : wszystkie)
		EXPECT_TRUE(wybrane.count(t)) << t << " is run by no entry of any tree";
}

} // namespace
