/*
 * Looks up rows of the fixed kLanguages table by language number, by sub-menu command or for a
 * pack id, and returns null or 0 when nothing fits.
 */
#include "LanguageList.h"

namespace korvex::lang {

const LanguageEntry *LanguageByNumber(int nLanguage) {
    if (nLanguage < 1 || nLanguage > kLanguageCount) return nullptr;
    // Numbers are 1-based, so language 1 is index 0.
    return &kLanguages[static_cast<std::size_t>(nLanguage - 1)];
}

const LanguageEntry *LanguageByCommand(int nCommand) {
    for (const LanguageEntry &e : kLanguages)
        if (e.nMenuCommand == nCommand) return &e;
    return nullptr;
}

int PackResourceId(int nLanguage) {
    const LanguageEntry *e = LanguageByNumber(nLanguage);
    return e ? e->nPackId : 0;
}

std::u16string_view FixedLanguageName(const LanguageEntry &entry, int nCurrentLanguage) {
    const char16_t *name = nCurrentLanguage == 1 ? entry.chineseName : entry.englishName;
    return name ? std::u16string_view(name) : std::u16string_view();
}

}  // namespace korvex::lang
