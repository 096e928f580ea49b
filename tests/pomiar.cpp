#include "pomiar.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "lancuch.h"

long gleboko(const std::vector<std::string> &argv, int x, long stos)
{
	lancuch l(x);
	przebieg o(std::to_string(x) + "\n");
	o.ujscie = std::ref(l);
	o.stos = stos;
	const wynik w = uruchom(argv, o);
	EXPECT_TRUE(l.dobry()) << x << ": " << l.blad;
	EXPECT_EQ(w.err, "");
	EXPECT_EQ(w.status, 0);
	return w.rss_kb;
}

int bity(const std::string &plik)
{
	std::ifstream f(plik, std::ios::binary);
	std::string b(4096, '\0');
	f.read(b.data(), static_cast<std::streamsize>(b.size()));
	b.resize(static_cast<std::size_t>(f.gcount()));
	if (b.compare(0, 4, "\177ELF") == 0 && b.size() > 4)
		return b[4] == 1 ? 32 : b[4] == 2 ? 64 : 0;
	// MZ, then at 0x3c the offset of "PE\0\0", whose optional header's
	// magic is 0x10b for PE32 and 0x20b for PE32+.
	if (b.compare(0, 2, "MZ") != 0 || b.size() < 0x40)
		return 0;
	const std::size_t pe =
		static_cast<unsigned char>(b[0x3c]) | static_cast<unsigned char>(b[0x3d]) << 8;
	if (pe + 26 > b.size() || b.compare(pe, 4, std::string("PE\0\0", 4)) != 0)
		return 0;
	const int magic = static_cast<unsigned char>(b[pe + 24]) |
			  static_cast<unsigned char>(b[pe + 25]) << 8;
	return magic == 0x10b ? 32 : magic == 0x20b ? 64 : 0;
}

int ramka_w_kodzie(const std::string &objdump, const std::string &plik)
{
	const wynik w = uruchom({objdump, "-d", "--no-show-raw-insn", plik});
	if (w.status != 0)
		return 0;
	const std::regex poczatek("^[0-9a-f]+ <" + symbol_rekurencji + ">:$");
	// Instructions that move the stack pointer in a prologue, x86 (AT&T),
	// ARM and AArch64, jumps and returns, and the call of the function itself.
	const std::regex wpis("^ *([0-9a-f]+):\t(\\S+)\\s*(.*)$");
	const std::regex x86_sp("\\$0x([0-9a-f]+),%[re]sp");
	const std::regex arm_sp("^sp, (?:sp, )?#(?:0x)?([0-9a-f]+)");
	const std::regex pre("\\[sp, #-([0-9]+)\\]!");
	const std::regex cel("^([0-9a-f]+) <");
	const std::regex skok("^(j[a-z]+|b|b\\.?[a-z]{2}|cbn?z|tbn?z)$");
	const std::regex powrot("^(ret[lq]?|pop \\{.*pc\\}|bx lr)$");
	const std::regex wlasna("<" + symbol_rekurencji + ">");
	const int slowo = bity(plik) / 8;
	// push and pop: a word, or on ARM four bytes a register listed.
	const auto rejestry = [&](const std::string &arg) {
		return arg[0] == '{' ? 4 * (std::count(arg.begin(), arg.end(), ',') + 1) : slowo;
	};
	std::istringstream s(w.out);
	bool w_niej = false, po_wywolaniu = false, martwy = false;
	long sp = 0;
	std::map<std::string, long> cele; // where a jump goes: the stack there
	std::smatch m;
	for (std::string l; std::getline(s, l);) {
		if (!w_niej) {
			w_niej = std::regex_match(l, poczatek);
			continue;
		}
		if (l.empty() || !std::regex_match(l, m, wpis))
			break;
		const std::string adres = m[1], op = m[2], arg = m[3];
		std::smatch a;
		// Past a return, the code goes on where a jump lands, with the
		// stack as it was at the jump.
		if (const auto c = cele.find(adres); c != cele.end()) {
			sp = c->second;
			martwy = false;
		}
		if (martwy)
			continue;
		// The linker's veneer for a Cortex-A53 erratum runs the instruction
		// moved there and comes back to the next one: no jump away.
		if (op == "b" && arg.find("<e843419@") != std::string::npos)
			continue;
		if (std::regex_match(op, skok) && std::regex_search(arg, a, cel)) {
			cele.emplace(a[1], sp);
			martwy = op == "jmp" || op == "b";
			continue;
		}
		if (std::regex_match(op + (arg.empty() ? "" : " " + arg), powrot)) {
			martwy = true;
			continue;
		}
		const bool wywolanie = op == "call" || op == "calll" || op == "callq";
		if (wywolanie && std::regex_search(arg, wlasna))
			return static_cast<int>(-sp + slowo); // and the return address
		// A 32-bit Windows method pops its arguments itself; the caller
		// then takes the room back at once, and the level stays as it was.
		const bool odzyskane = po_wywolaniu && slowo == 4 && op == "sub";
		po_wywolaniu = wywolanie;
		if (odzyskane)
			continue;
		if (op == "bl" && std::regex_search(arg, wlasna))
			return static_cast<int>(-sp); // the link register holds it
		if (op == "push" || op == "pushl" || op == "pushq") {
			sp -= rejestry(arg);
		} else if (op == "vpush") {
			sp -= 8 * (std::count(arg.begin(), arg.end(), ',') + 1);
		} else if (op == "pop" || op == "popl" || op == "popq") {
			sp += rejestry(arg);
		} else if ((op == "sub" || op == "add") && std::regex_search(arg, a, x86_sp)) {
			sp += (op == "sub" ? -1 : 1) * std::stol(a[1], nullptr, 16);
		} else if ((op == "sub" || op == "add") && std::regex_search(arg, a, arm_sp)) {
			const bool hex = arg.find("#0x") != std::string::npos;
			sp += (op == "sub" ? -1 : 1) * std::stol(a[1], nullptr, hex ? 16 : 10);
		} else if (std::regex_search(arg, a, pre)) {
			sp -= std::stol(a[1]);
		}
	}
	return 0;
}

void pomiar_poziomu(const poziomy &p, int ramka, bool cien, int n,
		    const std::function<long(int)> &szczyt)
{
	ASSERT_GT(ramka, 0) << "no frame found in the machine code: no function "
			    << symbol_rekurencji << " that calls itself";
	const double kod = cien ? ramka * 9.0 / 8 : ramka;
	const long maly = szczyt(n), duzy = szczyt(2 * n);
	const double bajty = (duzy - maly) * 1024.0 / n;
	testing::Test::RecordProperty("stack_bytes_per_level", std::to_string(bajty));
	EXPECT_NEAR(bajty, kod, kod * 0.05)
		<< "a level takes other than its frame of " << ramka << " bytes";
	EXPECT_LE(bajty, p.sprawdzany) << "more than the memory check reckons";
	EXPECT_LE(bajty, p.rezerwa) << "more than the reserve holds";
	EXPECT_LE(p.sprawdzany, kod * 1.05) << "the memory check reckons far more than needed";
}

poziomy zapytaj(const std::vector<std::string> &argv, const przebieg &o)
{
	poziomy p;
	std::istringstream(uruchom(argv, o).out) >> p.poziom >> p.sprawdzany >> p.rezerwa >>
		p.najwiecej;
	return p;
}
