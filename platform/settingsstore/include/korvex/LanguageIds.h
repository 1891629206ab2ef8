#pragma once
// The player's language numbers and the system language ids they are chosen from. The system
// language is given as a 16-bit language id (primary language in the low 10 bits, sub-language
// above), so one table of ids decides, whichever locale names produced the id.
#include <cstdint>
#include <string>

namespace korvex {

// The language id of a language (ISO 639, e.g. "zh") and territory (ISO 3166, e.g. "CN", may be
// empty); 0 when the language has none of the ids the player knows.
std::uint16_t LanguageIdOf(const std::string &language, const std::string &territory,
                           bool traditionalScript = false);

// The language number (1..12) for a system language id, 0 for an id that is not listed.
std::int32_t LanguageNumberOf(std::uint16_t languageId);

}  // namespace korvex
