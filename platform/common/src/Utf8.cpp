/*
 * Converts between wide strings and UTF-8 by hand. Each wchar_t is taken as one whole code point,
 * and values in the surrogate range are refused. The strict conversions give nothing at the first
 * invalid value, and the lossy one puts U+FFFD in its place.
 */
#include "korvex/Utf8.h"

namespace korvex {

bool appendUtf8(std::string &out, char32_t cp) {
    // Values above U+10FFFF and surrogates are refused without touching `out`.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Two bytes carry 11 bits: U+00E9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return true;
}

std::optional<std::string> wideToUtf8(const std::wstring &text) {
    std::string out;
    // This is only a lower bound: it is exact for ASCII, and longer sequences grow the string.
    out.reserve(text.size());
    for (wchar_t wc : text)
        if (!appendUtf8(out, static_cast<char32_t>(wc))) return std::nullopt;
    return out;
}

std::string wideToUtf8Lossy(const std::wstring &text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text)
        if (!appendUtf8(out, static_cast<char32_t>(wc))) appendUtf8(out, 0xFFFD);
    return out;
}

std::optional<std::wstring> utf8ToWide(const std::string &text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t cp;
        int extra;
        // The lead byte's high bits give the continuation count, and its remaining bits start the
        // code point; any other lead byte is refused.
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else return std::nullopt;
        // All continuation bytes must lie inside the text: a lone "\xC3" at i=0 has extra 1 and
        // size 1, and 1 >= 1 refuses it.
        if (extra > 0 && i + extra >= text.size()) return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The smallest value each length may encode, so overlong forms are refused: C0 80 decodes
        // to 0, which is below 0x80.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        out += static_cast<wchar_t>(cp);
        i += extra + 1;
    }
    return out;
}

std::optional<std::string> widePathToUtf8(const std::wstring &path) {
    // A path with an embedded NUL is refused, because a C string would end early at it.
    if (path.find(L'\0') != std::wstring::npos) return std::nullopt;
    return wideToUtf8(path);
}

}  // namespace korvex
