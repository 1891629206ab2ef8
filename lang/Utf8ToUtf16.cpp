#include "Utf8ToUtf16.h"

#include <algorithm>

namespace korvex::lang {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Decodes one code point at text[i]; advances i past the consumed bytes. Returns the code
// point, or kReplacement for an ill-formed subpart (which consumes at least one byte).
char32_t decodeOne(std::string_view text, std::size_t &i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;       // no overlong forms
        if (b0 == 0xED) hi = 0x9F;       // no encoded surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;       // nothing above U+10FFFF
    } else {
        ++i;
        return kReplacement;
    }
    ++i;
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size()) return kReplacement;
        const unsigned char b = byte(i);
        const unsigned char min = k == 0 ? lo : 0x80, max = k == 0 ? hi : 0xBF;
        if (b < min || b > max) return kReplacement;  // the offending byte starts the next one
        cp = (cp << 6) | (b & 0x3F);
        ++i;
    }
    return cp;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text, std::size_t maxUnits, bool *truncated) {
    std::u16string out;
    out.reserve(std::min(text.size(), maxUnits));
    bool cut = false;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = decodeOne(text, i);
        const std::size_t need = cp > 0xFFFF ? 2 : 1;
        if (out.size() + need > maxUnits) {
            cut = true;
            break;
        }
        if (need == 2) {
            const char32_t v = cp - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    if (truncated) *truncated = cut;
    return out;
}

}  // namespace korvex::lang
