// Where the process sits in the memory cgroups: read from its proc files
// and the cgroup folders they point to.
#pragma once

#include <optional>
#include <string>
#include <vector>

// A memory cgroup folder: the process's own, or one above it.
struct grupa {
	std::string folder;
	bool v2; // of the unified hierarchy, or of v1's memory one
};

// The memory cgroup folders of the process pid, its own and those above
// it, as far up as they are mounted, in every hierarchy that has one.
// None where a memory controller is mounted and no mount of its hierarchy
// shows the process: its limit is then unknown. Every file is read below
// korzen, "" for this system's own.
std::optional<std::vector<grupa>> grupy(const std::string &korzen, const std::string &pid);
