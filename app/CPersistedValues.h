#pragma once
// The few values of the main window that survive a restart: the language number, the played
// files and their clear-on-exit flag. They are read once at start and written once at normal
// exit, each through its own open-access-close of the per-user settings store.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace korvex {

class CPersistedValues {
public:
    static constexpr int kPlayedFiles = 5;
    // A played file is held in 260 UTF-16 units with its terminator; a longer one reads as empty.
    static constexpr std::size_t kMaxPathUnits = 260;
    static constexpr const char *kDefaultStreamKey = "mv_lanterns_5821";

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

    std::int32_t m_nLanguage = 0;     // the language in force
    std::int32_t m_nRegLanguage = 0;  // the one read from, and written to, the store
    bool m_bClearPlayedFile = true;
    std::array<std::wstring, kPlayedFiles> m_strPlayedFile;

private:
    std::filesystem::path m_folder;
};

}  // namespace korvex
