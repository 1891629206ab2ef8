/*
 * Maps a locale to a 16-bit language id. The first non-empty of LC_ALL, LC_MESSAGES and LANG is
 * read as a QLocale, otherwise Qt's system locale is used.
 */
#include "SystemLanguage.h"

#include <cstdlib>

#include "korvex/LanguageIds.h"

namespace korvex {

std::uint16_t LanguageIdOfLocale(const QLocale &locale) {
    // A C locale, as LANG=C gives, yields 0 and no codes.
    if (locale.language() == QLocale::C) return 0;
    const QString language = QLocale::languageToCode(locale.language());
    const QString territory = QLocale::territoryToCode(locale.territory());
    // Language and territory codes alone don't carry the script, so Traditional Han goes as a
    // flag.
    return LanguageIdOf(language.toStdString(), territory.toStdString(),
                        locale.script() == QLocale::TraditionalHanScript);
}

std::uint16_t SystemLanguageId() {
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char *value = std::getenv(name);
        if (value && *value) return LanguageIdOfLocale(QLocale(QString::fromLocal8Bit(value)));
    }
    return LanguageIdOfLocale(QLocale::system());
}

}  // namespace korvex
