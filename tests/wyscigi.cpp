/*
 * Sets up a signal race: a preload path without blanks for the delaying library, and sender and
 * program pinned to separate processors.
 */
#include "wyscigi.h"

#include <filesystem>
#include <stdexcept>

#include <unistd.h>

zwloka::zwloka()
{
	const std::string lacze = folder.sciezka + "/libzwloka.so";
	pion(symlink(z_otoczenia("REKURENCJA_ZWLOKA", ZWLOKA).c_str(), lacze.c_str()) == 0,
	     "symlink");
	// The link's own path, not its target's: that may hold a blank.
	sciezka = "./" + std::filesystem::path(lacze)
				 .lexically_relative(std::filesystem::current_path())
				 .string();
	if (sciezka.find(' ') != std::string::npos)
		throw std::runtime_error("LD_PRELOAD cannot name " + sciezka);
}

przypiete::przypiete(pid_t program)
{
	sched_getaffinity(0, sizeof stare, &stare);
	if (CPU_COUNT(&stare) < 2)
		return;
	// Takes the two lowest permitted processors: from {2, 5, 7} the caller gets 2, the program 5.
	int cpu[2], n = 0;
	for (int i = 0; i < CPU_SETSIZE && n < 2; i++)
		if (CPU_ISSET(i, &stare))
			cpu[n++] = i;
	cpu_set_t s;
	CPU_ZERO(&s);
	CPU_SET(cpu[0], &s);
	sched_setaffinity(0, sizeof s, &s);
	CPU_ZERO(&s);
	CPU_SET(cpu[1], &s);
	sched_setaffinity(program, sizeof s, &s);
}

// Restores the calling thread alone; the program keeps its single processor.
przypiete::~przypiete()
{
	sched_setaffinity(0, sizeof stare, &stare);
}
