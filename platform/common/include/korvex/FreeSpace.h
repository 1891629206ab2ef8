#pragma once
// The free-space query every writer of big files asks before it starts (clips, snapshots,
// merged files): the free bytes of the file system a path would be written to.
#include <cstdint>
#include <functional>
#include <string>

namespace korvex {

// Free bytes of the file system holding `path`, asked of the nearest folder of the path that
// exists (the path itself when it is an existing folder, else its parent, and so on up). All
// free bytes count, not only those an unprivileged user may fill. 0 when the query fails.
std::uint64_t FreeDiskBytes(const std::string &path);

// Test hook: while one is installed, FreeDiskBytes answers with it (an empty function removes
// it). Thread-safe.
void SetFreeSpaceHook(std::function<std::uint64_t(const std::string &)> hook);

}  // namespace korvex
