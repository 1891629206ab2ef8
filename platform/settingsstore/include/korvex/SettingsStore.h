#pragma once
// The per-user settings store of the player: a small set of named, typed values (a 32-bit
// number or a text) kept in one file, $XDG_CONFIG_HOME/Korvex/Korvex.conf (~/.config when the
// variable is unset or not absolute).
//
// Every access opens the store, does its one read or write and closes it again; nothing stays
// open in between, so several running players never hold stale handles. A write replaces the
// file atomically (a temporary file in the same folder, flushed, then renamed over the old one)
// under an advisory lock, so readers see either the old or the new file, never a torn one, and
// concurrent writers do not lose each other's values.
//
// A file that cannot be read or parsed reads as "no values". It is never silently replaced:
// before the first write over it, it is kept next to it as Korvex.conf.damaged-<time>, and the
// write is refused when that copy cannot be made.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace korvex {

// A stored value: a 32-bit number or a text.
using SettingValue = std::variant<std::uint32_t, std::wstring>;

class SettingsStore {
public:
    // The folder of the store: $XDG_CONFIG_HOME/Korvex, else $HOME/.config/Korvex.
    static std::filesystem::path defaultFolder();

    // A store in the given folder (the default folder when empty). Nothing is touched yet.
    explicit SettingsStore(std::filesystem::path folder = {});

    // Opens the store for one access: creates the folder when absent and reads the current
    // values. False when the folder cannot be created; a damaged or unreadable file still
    // opens, with no values.
    bool open();
    // Forgets what open() read.
    void close();

    // The value of that name, or nothing when it is absent (or the file is damaged).
    std::optional<SettingValue> query(const std::string &name) const;
    std::optional<std::uint32_t> queryNumber(const std::string &name) const;  // absent or text: none
    std::optional<std::wstring> queryText(const std::string &name) const;      // absent or number: none

    // Writes one value (read-modify-write of the whole file under the lock, then an atomic
    // replace). False when the store is not open or the file cannot be written; the previous
    // file then stays as it was.
    bool setNumber(const std::string &name, std::uint32_t value);
    bool setText(const std::string &name, const std::wstring &value);

    // True when open() found a file it could not read or parse.
    bool damaged() const { return m_bDamaged; }
    std::filesystem::path filePath() const;

private:
    bool write(const std::string &name, const SettingValue &value);

    std::filesystem::path m_folder;
    bool m_bOpen = false;
    bool m_bDamaged = false;
    std::map<std::string, SettingValue> m_values;
};

}  // namespace korvex
