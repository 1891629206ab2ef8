/*
 * Turns a language and territory into a system language id, and such an id into the player's
 * language number, by linear scans of two constant tables. The id is the only link between the
 * two, so a language gets a number only when the id it yields is also in kNumbers.
 */
#include "korvex/LanguageIds.h"


namespace korvex {
namespace {

struct TerritoryId {
    const char *language;
    const char *territory;  // "" = the language's default sub-language
    std::uint16_t id;
};

// The ids of the languages the player has packs for, plus the languages whose ids matter for
// telling them apart (Traditional Chinese, Japanese).
constexpr TerritoryId kIds[] = {
    {"zh", "CN", 0x0804}, {"zh", "SG", 0x1004}, {"zh", "TW", 0x0404}, {"zh", "HK", 0x0C04},
    {"zh", "MO", 0x1404},
    {"en", "", 0x0409}, {"en", "US", 0x0409}, {"en", "GB", 0x0809}, {"en", "AU", 0x0C09},
    {"en", "CA", 0x1009}, {"en", "NZ", 0x1409}, {"en", "IE", 0x1809}, {"en", "ZA", 0x1C09},
    {"en", "JM", 0x2009}, {"en", "BZ", 0x2809}, {"en", "TT", 0x2C09}, {"en", "ZW", 0x3009},
    {"en", "PH", 0x3409}, {"en", "IN", 0x4009}, {"en", "MY", 0x4409}, {"en", "SG", 0x4809},
    {"fr", "", 0x040C}, {"fr", "BE", 0x080C}, {"fr", "CA", 0x0C0C}, {"fr", "CH", 0x100C},
    {"fr", "LU", 0x140C}, {"fr", "MC", 0x180C},
    {"tr", "", 0x041F},
    {"ru", "", 0x0419},
    {"pt", "", 0x0416}, {"pt", "BR", 0x0416}, {"pt", "PT", 0x0816},
    {"pl", "", 0x0415},
    {"nl", "", 0x0413}, {"nl", "BE", 0x0813},
    {"it", "", 0x0410}, {"it", "CH", 0x0810},
    {"es", "", 0x040A}, {"es", "ES", 0x0C0A}, {"es", "MX", 0x080A}, {"es", "GT", 0x100A},
    {"es", "CR", 0x140A}, {"es", "PA", 0x180A}, {"es", "DO", 0x1C0A}, {"es", "VE", 0x200A},
    {"es", "CO", 0x240A}, {"es", "PE", 0x280A}, {"es", "AR", 0x2C0A}, {"es", "EC", 0x300A},
    {"es", "CL", 0x340A}, {"es", "UY", 0x380A}, {"es", "PY", 0x3C0A}, {"es", "BO", 0x400A},
    {"es", "SV", 0x440A}, {"es", "HN", 0x480A}, {"es", "NI", 0x4C0A}, {"es", "PR", 0x500A},
    {"es", "US", 0x540A},
    {"de", "", 0x0407}, {"de", "CH", 0x0807}, {"de", "AT", 0x0C07}, {"de", "LU", 0x1007},
    {"de", "LI", 0x1407},
    {"fi", "", 0x040B},
    {"ja", "", 0x0411},
};

// The system language ids that choose a language number; any other id chooses none.
struct IdNumber {
    std::uint16_t id;
    std::int32_t number;
};
constexpr IdNumber kNumbers[] = {
    {0x0804, 1},
    {0x0409, 2}, {0x0809, 2}, {0x0C09, 2}, {0x1009, 2}, {0x1409, 2}, {0x1809, 2}, {0x1C09, 2},
    {0x2009, 2}, {0x2409, 2}, {0x2809, 2}, {0x2C09, 2},
    {0x040C, 3}, {0x080C, 3}, {0x0C0C, 3}, {0x100C, 3}, {0x140C, 3},
    {0x041F, 4},
    {0x0419, 5},
    {0x0416, 6}, {0x0816, 6},
    {0x0415, 7},
    {0x0413, 8}, {0x0813, 8},
    {0x0410, 9}, {0x0810, 9},
    {0x040A, 10}, {0x080A, 10}, {0x0C0A, 10}, {0x100A, 10}, {0x140A, 10}, {0x180A, 10},
    {0x1C0A, 10}, {0x200A, 10}, {0x240A, 10}, {0x280A, 10}, {0x2C0A, 10}, {0x300A, 10},
    {0x340A, 10}, {0x380A, 10}, {0x3C0A, 10}, {0x400A, 10}, {0x440A, 10}, {0x480A, 10},
    {0x4C0A, 10}, {0x500A, 10},
    {0x0407, 11}, {0x0807, 11}, {0x0C07, 11}, {0x1007, 11}, {0x1407, 11},
    {0x040B, 12},
};

}  // namespace

std::uint16_t LanguageIdOf(const std::string &language, const std::string &territory,
                           bool traditionalScript) {
    // Set by an entry of this language with an empty territory, and returned when no entry matches
    // the territory exactly.
    std::uint16_t fallback = 0;
    for (const auto &e : kIds) {
        if (language != e.language) continue;
        // An exact territory wins, and an empty territory counts as one: ("en", "") matches the
        // first en entry and gives 0x0409, while ("en", "XX") matches none and returns the
        // fallback 0x0409.
        if (territory == e.territory) return e.id;
        if (!*e.territory) fallback = e.id;
    }
    // Chinese of a territory not listed: the script tells Simplified from Traditional.
    if (language == "zh") return traditionalScript ? 0x0404 : 0x0804;
    // 0 for a language that has no entry, for example ("ko", "KR").
    return fallback;
}

std::int32_t LanguageNumberOf(std::uint16_t languageId) {
    // The first match wins: 0x0C0A gives 10, while 0x0411, which kIds does list, gives 0 because
    // kNumbers does not hold it.
    for (const auto &e : kNumbers)
        if (e.id == languageId) return e.number;
    return 0;
}

}  // namespace korvex
