#pragma once
// The system's default language as a 16-bit language id (primary language in the low 10 bits,
// sub-language above), from the process locale (LC_ALL, else LC_MESSAGES, else LANG).
#include <QLocale>
#include <cstdint>

namespace korvex {

std::uint16_t SystemLanguageId();
std::uint16_t LanguageIdOfLocale(const QLocale &locale);

}  // namespace korvex
