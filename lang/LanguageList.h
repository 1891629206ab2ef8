#pragma once
// The twelve languages: number (as persisted and passed to ApplyLanguage), pack resource id,
// command of the language sub-menu and the name shown there.
#include <array>
#include <string_view>

#include "LangText.h"

namespace korvex::lang {

struct LanguageEntry {
    int nNumber;                 // 1..12; 0 means no language
    int nPackId;                 // resource id of the pack, ":/lang/<id>.xml"
    int nMenuCommand;            // command id of its item in the language sub-menu
    LangText packName;           // languages 1 and 2: their item text comes from the pack
    const char16_t *chineseName; // languages 3..12: fixed item text while language 1 is current
    const char16_t *englishName; // ... and under every other language (0 included)
};

inline constexpr int kLanguageCount = 12;

inline constexpr std::array<LanguageEntry, kLanguageCount> kLanguages{{
    {1, 313, 32778, {"IDS_MainWnd_LangChinese_SI", u"Simplified Chinese"}, nullptr, nullptr},
    {2, 312, 32779, {"IDS_MainWnd_LangEnglish", u"English"}, nullptr, nullptr},
    {3, 315, 32101, {}, u"法语", u"French"},
    {4, 317, 32102, {}, u"土耳其语", u"Turkish"},
    {5, 316, 32103, {}, u"俄语", u"Russian"},
    {6, 320, 32104, {}, u"葡萄牙语", u"Portuguese"},
    {7, 319, 32105, {}, u"波兰语", u"Polish"},
    {8, 318, 32106, {}, u"荷兰语", u"Dutch"},
    {9, 322, 32107, {}, u"意大利语", u"Italian"},
    {10, 321, 32108, {}, u"西班牙语", u"Spanish"},
    {11, 314, 33050, {}, u"德语", u"German"},
    {12, 323, 33052, {}, u"芬兰语", u"Finnish"},
}};

// The entry of language 1..12, or null.
const LanguageEntry *LanguageByNumber(int nLanguage);
// The entry whose language sub-menu command is `nCommand`, or null.
const LanguageEntry *LanguageByCommand(int nCommand);
// The pack resource id of language 1..12, 0 for any other number.
int PackResourceId(int nLanguage);
// The fixed menu name of languages 3..12 under the current language; empty for 1 and 2, whose
// names are pack texts (`packName`).
std::u16string_view FixedLanguageName(const LanguageEntry &entry, int nCurrentLanguage);

}  // namespace korvex::lang
