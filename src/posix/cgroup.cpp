// The process's memory cgroups: /proc/self/cgroup names them, mountinfo
// mounts them, and under a cgroup namespace cgroup.procs finds them.
#include "posix/cgroup.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// mountinfo writes a blank, a tab, a line end and a backslash as \ and
// three octal digits.
std::string odkoduj(const std::string &s)
{
	std::string w;
	for (std::size_t i = 0; i < s.size(); i++) {
		const std::string kod = s.substr(i + 1, 3);
		if (s[i] == '\\' && kod.size() == 3 &&
		    kod.find_first_not_of("01234567") == std::string::npos) {
			w += static_cast<char>(std::stoi(kod, nullptr, 8));
			i += 3;
		} else {
			w += s[i];
		}
	}
	return w;
}

bool ma_pamiec(const std::string &lista)
{
	return ("," + lista + ",").find(",memory,") != std::string::npos;
}

// Whether a unified tree has the memory controller, as its root says.
bool ma_kontroler_pamieci(const std::string &gdzie)
{
	std::ifstream f(gdzie + "/cgroup.controllers");
	for (std::string k; f >> k;)
		if (k == "memory")
			return true;
	return false;
}

// A mount of a memory hierarchy: the cgroup it shows at its root, and where.
struct montaz {
	std::string zrodlo, gdzie;
	bool v2;
};

std::vector<montaz> montaze(const std::string &korzen)
{
	std::vector<montaz> m;
	std::ifstream mountinfo(korzen + "/proc/self/mountinfo");
	for (std::string linia; std::getline(mountinfo, linia);) {
		// ID PARENT MAJ:MIN ROOT MOUNTPOINT OPTIONS... - TYPE SOURCE SUPER
		std::istringstream l(linia);
		std::string pole, zrodlo, gdzie, typ, opcje;
		l >> pole >> pole >> pole >> zrodlo >> gdzie;
		while (l >> pole && pole != "-") {
		}
		l >> typ >> pole >> opcje;
		if (typ == "cgroup2" || (typ == "cgroup" && ma_pamiec(opcje)))
			m.push_back({odkoduj(zrodlo), korzen + odkoduj(gdzie), typ == "cgroup2"});
	}
	return m;
}

// Where the cgroup is not below the mount's root as the files say (a cgroup
// namespace shows it as /, the mount's root as /..): the folder below the
// mount whose cgroup.procs holds the process; none where none does.
std::optional<std::string> z_procs(const std::string &gdzie, const std::string &pid)
{
	namespace fs = std::filesystem;
	const auto ma = [&](const fs::path &d) {
		std::ifstream f(d / "cgroup.procs");
		for (std::string p; f >> p;)
			if (p == pid)
				return true;
		return false;
	};
	if (ma(gdzie))
		return "/";
	std::error_code e;
	for (fs::recursive_directory_iterator
		     i(gdzie, fs::directory_options::skip_permission_denied, e),
	     ostatni;
	     !e && i != ostatni; i.increment(e))
		if (i->is_directory(e) && ma(i->path()))
			return i->path().string().substr(gdzie.size());
	return std::nullopt;
}

// The folder at sciezka below the mount at gdzie, and each above it.
void galaz(std::vector<grupa> &w, const std::string &gdzie, std::string sciezka, bool v2)
{
	for (;;) {
		w.push_back({gdzie + (sciezka == "/" ? "" : sciezka), v2});
		const auto k = sciezka.rfind('/');
		if (sciezka.empty() || sciezka == "/" || k == std::string::npos)
			return;
		sciezka.erase(k == 0 ? 1 : k);
	}
}

} // namespace

std::optional<std::vector<grupa>> grupy(const std::string &korzen, const std::string &pid)
{
	const std::vector<montaz> m = montaze(korzen);
	std::vector<grupa> w;
	std::ifstream cgroup(korzen + "/proc/self/cgroup");
	// ID:CONTROLLERS:PATH; v2 has ID 0 and no controllers
	for (std::string c; std::getline(cgroup, c);) {
		const auto a = c.find(':'), b = c.find(':', a + 1);
		if (b == std::string::npos)
			continue;
		const std::string kontrolery = c.substr(a + 1, b - a - 1),
				  sciezka = c.substr(b + 1);
		const bool v2 = kontrolery.empty();
		if (!v2 && !ma_pamiec(kontrolery))
			continue;
		// A mount that shows a subtree holding the cgroup has it there.
		bool jest = false;
		for (const montaz &z : m) {
			const std::size_t d = z.zrodlo == "/" ? 0 : z.zrodlo.size();
			if (z.v2 == v2 && sciezka.compare(0, d, z.zrodlo, 0, d) == 0 &&
			    (sciezka.size() == d || sciezka[d] == '/')) {
				galaz(w, z.gdzie, d == sciezka.size() ? "/" : sciezka.substr(d),
				      v2);
				jest = true;
			}
		}
		// Otherwise, as under a namespace, a mount with the controller
		// finds it by its processes. One that does not says nothing of
		// the limit, unless none of the hierarchy's does.
		bool nieznana = false;
		for (const montaz &z : m) {
			if (jest || z.v2 != v2 || (v2 && !ma_kontroler_pamieci(z.gdzie)))
				continue;
			const auto znaleziona = z_procs(z.gdzie, pid);
			if (znaleziona)
				galaz(w, z.gdzie, *znaleziona, v2);
			nieznana |= !znaleziona;
			jest |= znaleziona.has_value();
		}
		if (nieznana && !jest)
			return std::nullopt;
	}
	return w;
}
