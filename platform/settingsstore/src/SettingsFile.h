#pragma once
// The text form of the settings file. One value per line after the header line:
//   KorvexSettings 1
//   number "Korvex Language" 1
//   text "Korvex Played File0" "/home/ann/cam 1.mp4"
// Names and texts are quoted; inside quotes \\, \", \n, \r, \t and \xHH stand for themselves,
// so any name or text survives a round trip. Texts are UTF-8.
#include <map>
#include <optional>
#include <string>

#include "korvex/SettingsStore.h"

namespace korvex::settingsfile {

using Values = std::map<std::string, SettingValue>;

// Nothing when the text is not a well-formed settings file (wrong header, a malformed line,
// a number out of range, invalid UTF-8 or a name given twice).
std::optional<Values> parse(const std::string &text);
std::string serialize(const Values &values);

}  // namespace korvex::settingsfile
