#pragma once
// The main window's text tables: button tips, status texts and menu text slots, with the keys
// and English defaults the window asks for, and how its menus take their labels from the slots.
// The window refills its copies whenever the language changes.
#include <array>
#include <string>

#include "LangText.h"

class CLanguageParser;

namespace korvex::lang {

// ---- Button tips ---------------------------------------------------------------------------

inline constexpr int kButtonTipCount = 24;

// What the tips that change with the window's state depend on.
struct ButtonTipState {
    int nOnTopMode = 0;          // 0 never, 1 when playing, 2 always
    bool bPlaying = false;       // play state 1
    bool bBackPlay = false;      // reverse play on
    bool bSoundOn = true;        // the window's sound flag
    bool bPlaylistShown = true;
};

// The control that shows tip `index` as its tooltip; 0 for tip 0 (full screen), which no
// button of the main window shows.
inline constexpr std::array<int, kButtonTipCount> kButtonTipControls{
    0, 1065, 1066, 1067, 1068, 1072, 1073, 1074, 1075, 1076, 1094, 1078,
    1079, 1084, 1083, 1080, 1082, 1081, 1085, 1086, 1087, 1088, 1089, 1090};

// The key and default of tip `index` (0..23) in the given state; empty outside the range.
LangText ButtonTipText(int index, const ButtonTipState &state);

// The floating bar's full-screen button: "Cancel Full Screen" while in full screen.
LangText FullScreenTipText(bool bFullScreen);

// ---- Status texts --------------------------------------------------------------------------

inline constexpr int kStatusTextCount = 16;
inline constexpr int kStatusPlaying = 1;  // the entry that shows the speed
inline constexpr int kStatusPlayFail = 6; // the message of a file that does not play

// The key and default of status entry `index`; entry 1 at speed level 0 ("Playing").
// Empty outside the range.
LangText StatusText(int index);

// Status entry 1 at speed level `nSpeedLevel` (-3..3): "Playing" at 0, else the speed-up or
// speed-down text formatted with 2 to the power |level|.
std::u16string SpeedStatusText(const CLanguageParser &parser, int nSpeedLevel);

// A pack text used as a format with one integer: each "%d" takes `value`, "%%" gives "%".
// Any other conversion is left as it stands, so a faulty translation cannot misread arguments.
std::u16string FormatPackText(std::u16string_view format, int value);

// ---- Menu text slots -----------------------------------------------------------------------

inline constexpr int kMenuTextSlotCount = 80;

// The key and default of slot `slot`; empty for slot 23, 59..79 and outside the range.
LangText MenuTextSlot(int slot);

// A label that a menu takes from a slot, found by command id or by position.
struct CommandSlot {
    int nCommand;
    int nSlot;
};
struct PositionSlot {
    int nParent;    // -1: the position is inside the menu's one top-level pop-up; otherwise the
                    // position, inside that pop-up, of the sub-menu the position is in
    int nPosition;
    int nSlot;
};

// Main menu (resource 142): File, Play, Tool, Setting, Help and their named sub-menus.
inline constexpr auto kMainMenuPositions = std::to_array<PositionSlot>({
    {-1, 0, 0}, {-1, 1, 11}, {-1, 2, 14}, {-1, 3, 21}, {-1, 4, 24},
    {0, 0, 1}, {0, 3, 5},
    {1, 3, 27}, {1, 5, 31}, {1, 6, 38}, {1, 8, 43}, {1, 9, 51},
});

inline constexpr auto kMainMenuCommands = std::to_array<CommandSlot>({
    {32778, 2},  {32779, 3},  {32780, 4},  {32781, 6},  {32782, 7},  {32783, 8},
    {32784, 9},  {32785, 10}, {32786, 12}, {32787, 13}, {32788, 28}, {32790, 29},
    {32789, 30}, {32791, 32}, {32792, 33}, {32793, 34}, {32794, 35}, {32795, 36},
    {32796, 37}, {32797, 39}, {32798, 40}, {32820, 41}, {32799, 42}, {32800, 44},
    {32801, 45}, {32802, 46}, {33031, 55}, {33032, 56}, {33023, 57}, {32803, 47},
    {32804, 48}, {32805, 49}, {32806, 50}, {32807, 52}, {32808, 53}, {32809, 54},
    {32810, 15}, {32811, 16}, {32812, 17}, {32813, 18}, {32814, 19}, {32815, 20},
    {32816, 22}, {32818, 25}, {32819, 26},
});
// The language items 32101..32108, 33050 and 33052 take their fixed names (LanguageList.h);
// 32821 "WAV2G722" keeps the text it was built with.

// Context menu (resource 308); its position 15, the high-speed sub-menu, is labelled by
// kHighSpeedPlayText.
inline constexpr auto kContextMenuPositions = std::to_array<PositionSlot>({
    {-1, 3, 27}, {-1, 5, 31}, {-1, 6, 38}, {-1, 8, 43}, {-1, 9, 51},
});
inline constexpr int kContextMenuHighSpeedPosition = 15;
inline constexpr auto kContextMenuCommands = std::to_array<CommandSlot>({
    {32786, 12}, {32787, 13}, {32788, 28}, {32790, 29}, {32789, 30}, {32791, 32},
    {32792, 33}, {32793, 34}, {32794, 35}, {32795, 36}, {32796, 37}, {32797, 39},
    {32798, 40}, {32820, 41}, {32799, 42}, {32800, 44}, {32801, 45}, {32802, 46},
    {33031, 55}, {33032, 56}, {33023, 57}, {32803, 47}, {32804, 48}, {32805, 49},
    {32806, 50}, {32807, 52}, {32808, 53}, {32809, 54}, {32810, 15}, {32811, 16},
    {32816, 22}, {33018, 58},
});

// Toolbox menu (resource 278) and play-mode menu (resource 294).
inline constexpr auto kToolboxMenuCommands = std::to_array<CommandSlot>({
    {32810, 15}, {32811, 16}, {32812, 17}, {32813, 18}, {32814, 19}, {32815, 20},
});
inline constexpr auto kPlayModeMenuCommands = std::to_array<CommandSlot>({
    {32797, 39}, {32798, 40}, {32820, 41}, {32799, 42},
});

// Items of the main and context menus labelled by their own lookups, not by a slot.
inline constexpr int kTextInCommand = 33048;
inline constexpr int kMoveDetectCommand = 33053;
inline constexpr LangText kTextInText{"IDS_RegionDlg_TextIn", u"Text In"};
inline constexpr LangText kMoveDetectText{"IDS_Global_ModeDetect", u"Move Detect"};
inline constexpr LangText kHighSpeedPlayText{"IDS_RegionDlg_HighSpeedPlay", u"High Speed Play"};

}  // namespace korvex::lang
