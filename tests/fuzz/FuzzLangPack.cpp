// Fuzzes the language pack loader: CLanguageParser loading arbitrary bytes as a pack (the
// bare-ampersand escaping, TinyXML, the document kept or dropped) and looking texts up (the
// bounded UTF-8 to UTF-16 conversion). Keys are taken from the input itself, so lookups reach
// the texts a mutated pack still has.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "CLanguageParser.h"
#include "Utf8ToUtf16.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// At most `limit` units, and no surrogate left without its other half.
void checkText(const std::u16string &s, std::size_t limit) {
    check(s.size() <= limit);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t u = s[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            check(i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF);
            ++i;
        } else {
            check(u < 0xDC00 || u > 0xDFFF);
        }
    }
}

std::vector<std::string> keysIn(std::string_view bytes) {
    std::vector<std::string> keys;
    static constexpr std::string_view kAttr = "Key=\"";
    for (std::size_t at = bytes.find(kAttr); at != std::string_view::npos && keys.size() < 8;
         at = bytes.find(kAttr, at + 1)) {
        const std::size_t from = at + kAttr.size();
        const std::size_t to = bytes.find('"', from);
        if (to == std::string_view::npos) break;
        keys.emplace_back(bytes.substr(from, to - from));
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    CLanguageParser parser([&bytes](int) { return std::optional<std::string>(bytes); });
    const bool loaded = parser.LoadStringFile(1);

    const std::u16string def = u"Default";
    std::vector<std::string> keys = keysIn(bytes);
    keys.emplace_back("IDS_NO_SUCH_KEY");
    for (const std::string &key : keys) {
        std::u16string out;
        const bool found = parser.FindString(key.c_str(), out, def);
        check(found || out == def);
        check(loaded || !found);  // a pack that did not parse has no texts
        if (found) checkText(out, CLanguageParser::kTextLimit - 1);
    }

    // The conversion on its own, with bounds that cut inside multi-unit code points.
    for (std::size_t limit : {std::size_t(0), std::size_t(1), std::size_t(7), size}) {
        bool cut = false;
        const std::u16string s = korvex::lang::Utf8ToUtf16(bytes, limit, &cut);
        checkText(s, limit);
    }
    return 0;
}
