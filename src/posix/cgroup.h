// Where the process sits in the memory cgroups: read from its proc files
// and the cgroup folders they point to.
#pragma once

#include <cstdint>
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

// The least that any memory cgroup of the process pid (v1 or v2), up to its
// hierarchy's root, has left below its limit, counting as free the file
// pages the kernel reclaims before it fails. UINT64_MAX where none has a
// limit; none where a memory controller is mounted and the process cannot
// be found in it. Every file is read below korzen, "" for this system's own.
std::optional<std::uint64_t> w_cgroup(const std::string &korzen, const std::string &pid);
