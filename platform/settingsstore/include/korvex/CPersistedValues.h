#pragma once
// The few values of the main window that survive a restart: the language number, the played
// files and their clear-on-exit flag. They are read once at start and written once at normal
// exit, each through its own open-access-close of the per-user settings store.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "korvex/CRecentFiles.h"
#include "korvex/StreamKey.h"

namespace korvex {

class CPersistedValues {
public:
    static constexpr int kPlayedFiles = CRecentFiles::kSlots;
    // A played file is held in 260 UTF-16 units with its terminator; a longer one reads as empty.
    static constexpr std::size_t kMaxPathUnits = 260;
    static constexpr const char *kDefaultStreamKey = korvex::kDefaultStreamKey;

    // Values in the store of that folder (the default per-user folder when empty).
    explicit CPersistedValues(std::filesystem::path folder = {});

    // Reads one value into its field: 1 language, 2 clear flag, 3..7 played files 0..4. Any
    // other selector does nothing; a store that cannot be opened leaves the field as it was.
    void ReadRegistryValue(int selector);
    // The language at start: the stored one when it is not 0 (1..12 used, anything else gives
    // 0), else the system's (asked only then) through the table of language ids.
    void ChooseStartLanguage(const std::function<std::uint16_t()> &systemLanguageId);
    // The clear flag and the five played files.
    void LoadPlayedFiles();
    // Empties the played files when the clear flag is set, then writes the flag and the five
    // files, each in its own access; a value that cannot be written is skipped.
    void SavePlayedFiles();
    // Writes the persisted language number.
    void SaveLanguage();

    // The key for encrypted streams: the stored text "Korvex Stream Key" when it is 16 ASCII
    // characters, else the built-in default. Never written anywhere by the player.
    std::string ReadStreamKey() const;

    // The language in force, and the one read from (and written back to) the store; a
    // language switch sets both.
    std::int32_t Language() const { return m_nLanguage; }
    std::int32_t RegLanguage() const { return m_nRegLanguage; }
    void SetLanguage(std::int32_t language) { m_nLanguage = m_nRegLanguage = language; }
    bool ClearPlayedFile() const { return m_recent.AutoClear(); }
    // Played file 0..4 (empty when there is none).
    const std::wstring &PlayedFile(int index) const { return m_recent.Slot(index); }
    // The played files with their clear flag, as the window keeps them up to date.
    CRecentFiles &RecentFiles() { return m_recent; }
    const CRecentFiles &RecentFiles() const { return m_recent; }

private:
    std::filesystem::path m_folder;
    std::int32_t m_nLanguage = 0;
    std::int32_t m_nRegLanguage = 0;
    CRecentFiles m_recent;
};

}  // namespace korvex
