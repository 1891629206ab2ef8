#pragma once
// UTF-8 to UTF-16 conversion with a bound on the result, for pack texts.
#include <cstddef>
#include <string>
#include <string_view>

namespace korvex::lang {

// Converts `text`, writing at most `maxUnits` UTF-16 units. Malformed sequences become U+FFFD
// (one per maximal ill-formed subpart). A code point that would not fit whole is dropped with
// everything after it, so a surrogate pair is never split. `truncated` (optional) tells
// whether anything was dropped.
std::u16string Utf8ToUtf16(std::string_view text, std::size_t maxUnits, bool *truncated = nullptr);

}  // namespace korvex::lang
