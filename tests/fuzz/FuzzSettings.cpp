// Fuzzes the settings file reader: arbitrary bytes as the text of the settings file, and the
// store opening such a file. What the reader accepts must come back the same through the
// writer, and the store must tell a damaged file from a good one the same way.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "SettingsFile.h"
#include "korvex/SettingsStore.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The store's folder, made once for the whole run and removed at its end.
struct StoreFolder {
    StoreFolder() {
        char name[] = "/tmp/korvex-fuzz-settings-XXXXXX";
        if (!::mkdtemp(name)) std::abort();
        path = name;
    }
    ~StoreFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    namespace sf = korvex::settingsfile;
    const std::string text(reinterpret_cast<const char *>(data), size);
    const std::optional<sf::Values> values = sf::parse(text);
    if (values) {
        const std::string written = sf::serialize(*values);
        const std::optional<sf::Values> again = sf::parse(written);
        check(again && *again == *values);
    }

    // The store reads the same bytes from its file.
    static const StoreFolder folder;
    korvex::SettingsStore store(folder.path);
    {
        std::FILE *f = std::fopen(store.filePath().c_str(), "wb");
        if (!f) return 0;
        const bool ok = std::fwrite(data, 1, size, f) == size;
        if (std::fclose(f) != 0 || !ok) return 0;
    }
    check(store.open());
    check(store.damaged() == (!text.empty() && !values));
    if (values) {
        for (const auto &[name, value] : *values) check(store.query(name) == value);
    }
    store.close();
    return 0;
}
