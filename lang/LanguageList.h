#pragma once
// The twelve languages: number (as persisted and passed to ApplyLanguage), pack resource id,
// command of the language sub-menu and the name shown there.
#include <array>
#include <string_view>

#include "CommandIds.h"
#include "korvex/LangText.h"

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
    {1, 313, cmd::ID_LANG_CHINESE_SI, {"IDS_MainWnd_LangChinese_SI", u"Simplified Chinese"}, nullptr, nullptr},
    {2, 312, cmd::ID_LANG_ENGLISH, {"IDS_MainWnd_LangEnglish", u"English"}, nullptr, nullptr},
    {3, 315, cmd::ID_LANG_FRENCH, {}, u"法语", u"French"},
    {4, 317, cmd::ID_LANG_TURKISH, {}, u"土耳其语", u"Turkish"},
    {5, 316, cmd::ID_LANG_RUSSIAN, {}, u"俄语", u"Russian"},
    {6, 320, cmd::ID_LANG_PORTUGUESE, {}, u"葡萄牙语", u"Portuguese"},
    {7, 319, cmd::ID_LANG_POLISH, {}, u"波兰语", u"Polish"},
    {8, 318, cmd::ID_LANG_DUTCH, {}, u"荷兰语", u"Dutch"},
    {9, 322, cmd::ID_LANG_ITALIAN, {}, u"意大利语", u"Italian"},
    {10, 321, cmd::ID_LANG_SPANISH, {}, u"西班牙语", u"Spanish"},
    {11, 314, cmd::ID_LANG_GERMAN, {}, u"德语", u"German"},
    {12, 323, cmd::ID_LANG_FINNISH, {}, u"芬兰语", u"Finnish"},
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
