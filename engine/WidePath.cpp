/*
 * Converts wide paths to UTF-8, refusing any that hold an embedded NUL.
 */
#include "WidePath.h"

#include "korvex/Utf8.h"

namespace korvex {

std::optional<std::string> widePathToUtf8(const std::wstring &path) {
    if (path.find(L'\0') != std::wstring::npos) return std::nullopt;
    return wideToUtf8(path);
}

}  // namespace korvex
