#pragma once
// Wide text (UTF-32 on this platform) and UTF-8, the encoding of file names and of the
// settings file. Paths travel through the engine interface as wide text and reach the
// playback libraries in the file-name encoding of the system, which is UTF-8 here.
#include <optional>
#include <string>

namespace korvex {

// Appends the UTF-8 form of a code point; false (nothing appended) for a value that is not a
// Unicode scalar (a surrogate or beyond U+10FFFF).
bool appendUtf8(std::string &out, char32_t codePoint);
// Every character converted, or nothing when one of them is not a Unicode scalar.
std::optional<std::string> wideToUtf8(const std::wstring &text);
// As above, but such characters become U+FFFD.
std::string wideToUtf8Lossy(const std::wstring &text);
// Nothing when the bytes are not valid UTF-8.
std::optional<std::wstring> utf8ToWide(const std::string &text);

// The UTF-8 form of a wide path; nothing when the path holds a NUL or a value that is not a
// Unicode scalar (such a name cannot exist on disk, so it must not be shortened or replaced).
std::optional<std::string> widePathToUtf8(const std::wstring &path);

}  // namespace korvex
