// The memory cgroups of a process, read from its proc and cgroup files.
#pragma once

#include <cstdint>
#include <string>

// What the memory cgroups (v1 or v2) of the process pid still let it take:
// the least that any of them, up to its hierarchy's root, has left below
// its limit, counting as free the clean file pages the kernel can drop.
// UINT64_MAX where none has a limit; 0 where a memory cgroup is mounted
// and the process cannot be found in it. Every file is read below korzen,
// "" for this system's own.
std::uint64_t w_cgroup(const std::string &korzen, const std::string &pid);
