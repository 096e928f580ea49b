// What the memory cgroups of a process still let it take.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The least that any memory cgroup of the process pid (v1 or v2), up to its
// hierarchy's root, has left below its limit, counting as free the file
// pages the kernel reclaims before it fails. UINT64_MAX where none has a
// limit; none where a memory controller is mounted and the process cannot
// be found in it. Every file is read below korzen, "" for this system's own.
std::optional<std::uint64_t> w_cgroup(const std::string &korzen, const std::string &pid);
