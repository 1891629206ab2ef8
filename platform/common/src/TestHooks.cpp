/*
 * Reads test-only environment variables that inject faults: a fixed write delay, read errors from
 * a chosen byte offset on, and a pause that lasts while a named file exists.
 */
#include "korvex/TestHooks.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

namespace korvex::testhooks {
namespace {

// A decimal value of the named variable; nothing when it is unset or empty, or has anything after
// the digits.
std::optional<std::uint64_t> number(const char *name) {
    const char *text = std::getenv(name);
    if (!text || !*text) return std::nullopt;
    char *end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (*end) return std::nullopt;
    return v;
}

}  // namespace

int WriteStallMs() {
    // Read once and then cached; wrapped below 600000, so 700000 gives 100000.
    static const int stall = static_cast<int>(number("KORVEX_TEST_WRITE_STALL_MS").value_or(0) % 600000);
    return stall;
}

bool ReadFails(std::uint64_t offset, std::size_t size) {
    static const std::optional<std::uint64_t> at = number("KORVEX_TEST_READ_ERROR_AT");
    // True for any read reaching byte `at` or beyond: with at=100, offset 90 size 20 ends at 110
    // and fails, while size 10 ends at 100 and passes.
    return at && offset + size > *at;
}

// Reads the variable on every call, and polls every 5 ms while the file exists.
void WaitWhileStalled() {
    const char *path = std::getenv("KORVEX_TEST_STALL_WHILE");
    if (!path || !*path) return;
    while (::access(path, F_OK) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace korvex::testhooks
