/*
 * Moves the player's language number and the played-file list (its auto-clear flag and its slots)
 * between these members and the settings store. Each single value gets a fresh SettingsStore on
 * m_folder that is opened for that one access, so every read or write sees the file as it is at
 * that moment.
 */
#include "korvex/CPersistedValues.h"

#include "korvex/LanguageIds.h"
#include "korvex/DebugOutput.h"
#include "korvex/SettingsStore.h"
#include "korvex/StreamKey.h"

namespace korvex {
namespace {

constexpr const char *kLanguage = "Korvex Language";
constexpr const char *kClearPlayedFile = "Korvex Clear Played File";

std::string PlayedFileName(int index) { return "Korvex Played File" + std::to_string(index); }

// UTF-16 units of a wide text (characters beyond the BMP take two).
std::size_t Utf16Units(const std::wstring &text) {
    std::size_t units = 0;
    // A character above 0xFFFF counts as two units, so one such character followed by one ASCII
    // letter gives 3.
    for (wchar_t c : text) units += static_cast<std::uint32_t>(c) > 0xFFFF ? 2 : 1;
    return units;
}

}  // namespace

CPersistedValues::CPersistedValues(std::filesystem::path folder) : m_folder(std::move(folder)) {}

void CPersistedValues::ReadRegistryValue(int selector) {
    if (selector < 1 || selector > 7) return;
    SettingsStore store(m_folder);
    if (!store.open()) return;
    if (selector == 1) {
        m_nRegLanguage = static_cast<std::int32_t>(store.queryNumber(kLanguage).value_or(0));
    } else if (selector == 2) {
        auto flag = store.queryNumber(kClearPlayedFile);
        // Only a stored 1 turns auto-clear on. A missing value also turns it on, and any other
        // number turns it off.
        m_recent.SetAutoClear(flag ? *flag == 1 : true);
    } else {
        auto text = store.queryText(PlayedFileName(selector - 3));
        // Selectors 3 and up fill slots from 0. A text whose units plus a terminator exceed
        // kMaxPathUnits empties the slot instead, as does a missing value or a number.
        m_recent.SetSlot(selector - 3, text && Utf16Units(*text) + 1 <= kMaxPathUnits ? *text : std::wstring());
    }
}

void CPersistedValues::ChooseStartLanguage(const std::function<std::uint16_t()> &systemLanguageId) {
    ReadRegistryValue(1);
    // A stored non-zero number, even one out of range, ends the choice: m_nLanguage changes only
    // for 1 to 12, and the system language is not consulted.
    if (m_nRegLanguage != 0) {
        if (m_nRegLanguage >= 1 && m_nRegLanguage <= 12) m_nLanguage = m_nRegLanguage;
        return;
    }
    const std::int32_t number = LanguageNumberOf(systemLanguageId ? systemLanguageId() : 0);
    // With no callback the id is 0, which no table lists. A listed id such as 0x0C0A sets both
    // members to 10, so a later SaveLanguage stores it.
    if (number != 0) m_nLanguage = m_nRegLanguage = number;
}

void CPersistedValues::LoadPlayedFiles() {
    for (int selector = 2; selector <= 2 + kPlayedFiles; ++selector) ReadRegistryValue(selector);
}

void CPersistedValues::SavePlayedFiles() {
    // With auto-clear on, the slots are emptied first, so the slot texts written below are empty.
    if (m_recent.AutoClear()) m_recent.Clear();
    {
        SettingsStore store(m_folder);
        if (store.open()) store.setNumber(kClearPlayedFile, m_recent.AutoClear() ? 1 : 0);
    }
    for (int i = 0; i < kPlayedFiles; ++i) {
        SettingsStore store(m_folder);
        if (store.open()) store.setText(PlayedFileName(i), m_recent.Slot(i));
    }
}

void CPersistedValues::SaveLanguage() {
    SettingsStore store(m_folder);
    if (store.open()) store.setNumber(kLanguage, static_cast<std::uint32_t>(m_nRegLanguage));
}

std::string CPersistedValues::ReadStreamKey() const { return readStreamKey(m_folder); }

}  // namespace korvex

