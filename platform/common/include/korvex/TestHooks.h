#pragma once
// Faults of the disk on demand, for tests of what the readers of recordings do when the disk
// fails or stops answering (the merge library's reads and the demuxers' FileReader). Both are
// switched on by environment variables, set by a test before it starts the work (and so seen
// by the libraries loaded at run time and by korvex-cli alike); unset, each costs one getenv
// per block read.
//
//   KORVEX_TEST_READ_ERROR_AT=N   a read that reaches byte N of a file fails with EIO
//   KORVEX_TEST_STALL_WHILE=PATH  every block read waits while the file PATH exists, as on a
//                                 disk that does not answer; removing the file releases them
//
// Never set in use: nothing of the product sets or documents them for users.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

namespace korvex::testhooks {

// True (and errno EIO) when a read of n bytes at `offset` is to fail.
inline bool ReadFails(std::uint64_t offset, std::size_t n) {
    const char *at = std::getenv("KORVEX_TEST_READ_ERROR_AT");
    if (!at || !*at) return false;
    char *end = nullptr;
    const unsigned long long limit = std::strtoull(at, &end, 10);
    if (*end || offset + n <= limit) return false;
    errno = EIO;
    return true;
}

// Returns once the stall file is gone (at once when none is named).
inline void WaitWhileStalled() {
    const char *path = std::getenv("KORVEX_TEST_STALL_WHILE");
    if (!path || !*path) return;
    while (::access(path, F_OK) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace korvex::testhooks
