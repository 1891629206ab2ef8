#include "korvex/TestHooks.h"

#include <cstdlib>
#include <optional>

namespace korvex::testhooks {
namespace {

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
    static const int stall = static_cast<int>(number("KORVEX_TEST_WRITE_STALL_MS").value_or(0) % 600000);
    return stall;
}

bool ReadFails(std::uint64_t offset, std::size_t size) {
    static const std::optional<std::uint64_t> at = number("KORVEX_TEST_READ_ERROR_AT");
    return at && offset + size > *at;
}

}  // namespace korvex::testhooks
