// What the race tests hold a window open and land a signal in it with.
#pragma once

#include <string>

#include <sched.h>
#include <sys/types.h>

#include "otoczenie.h"

// The library a test preloads to hold a race window open, at a path with
// no blank (LD_PRELOAD splits at blanks): a link in a folder of its own in
// the build tree, named from the test's folder (the program's too), where
// the path of the build tree itself may hold a blank.
struct zwloka {
	zwloka();
	tymczasowy folder{"zwloka"};
	std::string sciezka;
};

// Sender and program on different processors, where two are there, so that
// a signal lands while the program is in the middle of its work; undone at
// the end of the scope.
struct przypiete {
	explicit przypiete(pid_t program);
	~przypiete();
	cpu_set_t stare;
};
