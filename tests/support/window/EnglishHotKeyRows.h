#pragma once
// The hot-key list as the player describes it, in English: eleven rows of the command, the
// mouse gesture, Ctrl when it is held, and the key. Written out here, apart from the table the
// program fills the list from, so that the tests compare the program with the description.
#include <QString>

#include <array>

namespace korvex::test {

inline const std::array<std::array<QString, 4>, 11> kEnglishHotKeyRows{{
    {"Normal/Full Screen", "Double Click", "", ""},
    {"Play/Pause", "", "", "F2"},
    {"Stop", "", "", ".Dot"},
    {"Single Frame Reverse", "", "", "Left"},
    {"Single Frame Forward", "", "", "Right"},
    {"Volume Up", "", "", "Up"},
    {"Volume Down", "", "", "Down"},
    {"Go to Start", "", "Ctrl", "Left"},
    {"Go to End", "", "Ctrl", "Right"},
    {"Open File", "", "Ctrl", "O"},
    {"Close File", "", "Ctrl", "C"},
}};

}  // namespace korvex::test
