#include "korvex/StreamKey.h"

#include "korvex/DebugOutput.h"
#include "korvex/SettingsStore.h"

namespace korvex {
namespace {
constexpr const char *kStreamKey = "Korvex Stream Key";
}  // namespace

std::string readStreamKey(const std::filesystem::path &folder) {
    SettingsStore store(folder);
    if (!store.open()) return kDefaultStreamKey;
    auto text = store.queryText(kStreamKey);
    if (!text) return kDefaultStreamKey;
    std::string key;
    for (wchar_t c : *text) {
        if (c < 0x21 || c > 0x7E) break;
        key += static_cast<char>(c);
    }
    // The library reads exactly 128 bits of key; anything else would be cut or over-read.
    if (key.size() != 16 || key.size() != text->size()) {
        debugOutput("stored stream key is not 16 ASCII characters, default used");
        return kDefaultStreamKey;
    }
    return key;
}

}  // namespace korvex
