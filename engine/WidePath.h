#pragma once
// Paths travel through the engine interface as wide text and reach the playback library as
// the file-name encoding of the system, which is UTF-8 here.
#include <optional>
#include <string>

namespace korvex {

// The UTF-8 form of a wide path; nothing when the path holds a NUL or a value that is not a
// Unicode scalar (such a name cannot exist on disk, so it must not be shortened or replaced).
std::optional<std::string> widePathToUtf8(const std::wstring &path);

}  // namespace korvex
