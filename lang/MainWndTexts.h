#pragma once
// The main window's text tables: button tips, status texts and menu text slots, with the keys
// and English defaults the window asks for, and how its menus take their labels from the slots.
// The window refills its copies whenever the language changes.
#include <array>
#include <string>

#include "CommandIds.h"
#include "korvex/LangText.h"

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
    0, cmd::IDC_BTN_NORMAL_SIZE, cmd::IDC_BTN_DOUBLE_SIZE, cmd::IDC_BTN_ON_TOP,
    cmd::IDC_BTN_PLAYER_SETTING, cmd::IDC_BTN_PLAYLIST_ADD, cmd::IDC_BTN_PLAYLIST_DELETE,
    cmd::IDC_BTN_PLAYLIST_CLEAR, cmd::IDC_BTN_PLAY_MODE, cmd::IDC_BTN_HIDE_PLAYLIST,
    cmd::IDC_BTN_PLAY, cmd::IDC_BTN_STOP, cmd::IDC_BTN_GOTO_START, cmd::IDC_BTN_SLOWER,
    cmd::IDC_BTN_FASTER, cmd::IDC_BTN_GOTO_END, cmd::IDC_BTN_LAST_FRAME, cmd::IDC_BTN_NEXT_FRAME,
    cmd::IDC_BTN_REVERSE, cmd::IDC_BTN_SOUND, cmd::IDC_BTN_LANGUAGE, cmd::IDC_BTN_OPEN,
    cmd::IDC_BTN_PLAYLIST, cmd::IDC_BTN_TOOLBOX,
};

// The index of the tip control `control` shows; -1 for a control that shows none.
constexpr int TipIndexOf(int control) {
    for (std::size_t i = 1; i < kButtonTipControls.size(); ++i)
        if (kButtonTipControls[i] == control) return static_cast<int>(i);
    return -1;
}

// The key and default of tip `index` (0..23) in the given state; empty outside the range.
LangText ButtonTipText(int index, const ButtonTipState &state);

// The floating bar's full-screen button: "Cancel Full Screen" while in full screen.
LangText FullScreenTipText(bool bFullScreen);

// ---- Status texts --------------------------------------------------------------------------

inline constexpr int kStatusTextCount = 16;
inline constexpr int kStatusPlaying = 1;  // the entry that shows the speed
inline constexpr int kStatusPlaylist = 4; // the playlist's title
inline constexpr int kStatusCaptureSuccess = 5;
inline constexpr int kStatusPlayFail = 6; // the message of a file that does not play
inline constexpr int kStatusCaptureFail = 14;
inline constexpr int kStatusPrepareFileIndex = 15;  // "File index is being created..."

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
inline constexpr int kMenuSlotTopDisplay = 27;  // "Top Display", also named on the floating bar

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

// Main menu (IDR_MAIN_MENU): File, Play, Tool, Setting, Help and their named sub-menus.
inline constexpr auto kMainMenuPositions = std::to_array<PositionSlot>({
    {-1, 0, 0}, {-1, 1, 11}, {-1, 2, 14}, {-1, 3, 21}, {-1, 4, 24},
    {0, 0, 1}, {0, 3, 5},
    {1, 3, 27}, {1, 5, 31}, {1, 6, 38}, {1, 8, 43}, {1, 9, 51},
});

inline constexpr auto kMainMenuCommands = std::to_array<CommandSlot>({
    {cmd::ID_LANG_CHINESE_SI, 2}, {cmd::ID_LANG_ENGLISH, 3}, {cmd::ID_FILE_OPEN, 4},
    {cmd::ID_RECENT_AUTO_CLEAR, 6}, {cmd::ID_RECENT_CLEAR, 7}, {cmd::ID_FILE_INFO, 8},
    {cmd::ID_FILE_CLOSE, 9}, {cmd::ID_FILE_EXIT, 10}, {cmd::ID_PLAY_PAUSE, 12},
    {cmd::ID_PLAY_STOP, 13}, {cmd::ID_TOP_ALWAYS, 28}, {cmd::ID_TOP_WHEN_PLAYING, 29},
    {cmd::ID_TOP_NEVER, 30}, {cmd::ID_PLAY_REVERSE, 32}, {cmd::ID_PLAY_LOCATE, 33},
    {cmd::ID_STEP_FORWARD, 34}, {cmd::ID_STEP_BACKWARD, 35}, {cmd::ID_SPEED_UP, 36},
    {cmd::ID_SPEED_DOWN, 37}, {cmd::ID_MODE_SINGLE_PLAY, 39}, {cmd::ID_MODE_LIST_PLAY, 40},
    {cmd::ID_MODE_SINGLE_REPEAT, 41}, {cmd::ID_MODE_LIST_REPEAT, 42},
    {cmd::ID_VIEW_FULL_SCREEN, 44}, {cmd::ID_VIEW_NORMAL_SIZE, 45}, {cmd::ID_VIEW_DOUBLE_SIZE, 46},
    {cmd::ID_VIEW_HALF_SIZE, 55}, {cmd::ID_VIEW_QUARTER_SIZE, 56}, {cmd::ID_VIEW_FIXED_SIZE, 57},
    {cmd::ID_VIEW_HIGH_QUALITY, 47}, {cmd::ID_VIEW_WATERMARK, 48}, {cmd::ID_VIEW_IMAGE_CONTROL, 49},
    {cmd::ID_VIEW_COLOR_ADJUST, 50}, {cmd::ID_SOUND_UP, 52}, {cmd::ID_SOUND_DOWN, 53},
    {cmd::ID_SOUND_MUTE, 54}, {cmd::ID_TOOL_CAPTURE, 15}, {cmd::ID_TOOL_CONTINUOUS_CAPTURE, 16},
    {cmd::ID_TOOL_CUT, 17}, {cmd::ID_TOOL_MERGE, 18}, {cmd::ID_TOOL_CONVERT, 19},
    {cmd::ID_TOOL_PARTIAL_ZOOM, 20}, {cmd::ID_SETTING_PLAYER, 22}, {cmd::ID_HELP_HOT_KEYS, 25},
    {cmd::ID_HELP_ABOUT, 26},
});
// The language items of French to Finnish take their fixed names (LanguageList.h);
// ID_TOOL_WAV2G722 keeps the text it was built with, "WAV2G722".

// Context menu (IDR_CONTEXT_MENU); its position 15, the high-speed sub-menu, is labelled by
// kHighSpeedPlayText.
inline constexpr auto kContextMenuPositions = std::to_array<PositionSlot>({
    {-1, 3, 27}, {-1, 5, 31}, {-1, 6, 38}, {-1, 8, 43}, {-1, 9, 51},
});
inline constexpr int kContextMenuHighSpeedPosition = 15;
inline constexpr auto kContextMenuCommands = std::to_array<CommandSlot>({
    {cmd::ID_PLAY_PAUSE, 12}, {cmd::ID_PLAY_STOP, 13}, {cmd::ID_TOP_ALWAYS, 28},
    {cmd::ID_TOP_WHEN_PLAYING, 29}, {cmd::ID_TOP_NEVER, 30}, {cmd::ID_PLAY_REVERSE, 32},
    {cmd::ID_PLAY_LOCATE, 33}, {cmd::ID_STEP_FORWARD, 34}, {cmd::ID_STEP_BACKWARD, 35},
    {cmd::ID_SPEED_UP, 36}, {cmd::ID_SPEED_DOWN, 37}, {cmd::ID_MODE_SINGLE_PLAY, 39},
    {cmd::ID_MODE_LIST_PLAY, 40}, {cmd::ID_MODE_SINGLE_REPEAT, 41}, {cmd::ID_MODE_LIST_REPEAT, 42},
    {cmd::ID_VIEW_FULL_SCREEN, 44}, {cmd::ID_VIEW_NORMAL_SIZE, 45}, {cmd::ID_VIEW_DOUBLE_SIZE, 46},
    {cmd::ID_VIEW_HALF_SIZE, 55}, {cmd::ID_VIEW_QUARTER_SIZE, 56}, {cmd::ID_VIEW_FIXED_SIZE, 57},
    {cmd::ID_VIEW_HIGH_QUALITY, 47}, {cmd::ID_VIEW_WATERMARK, 48}, {cmd::ID_VIEW_IMAGE_CONTROL, 49},
    {cmd::ID_VIEW_COLOR_ADJUST, 50}, {cmd::ID_SOUND_UP, 52}, {cmd::ID_SOUND_DOWN, 53},
    {cmd::ID_SOUND_MUTE, 54}, {cmd::ID_TOOL_CAPTURE, 15}, {cmd::ID_TOOL_CONTINUOUS_CAPTURE, 16},
    {cmd::ID_SETTING_PLAYER, 22}, {cmd::ID_VIEW_IVS_INFO, 58},
});

// Toolbox menu (IDR_TOOLBOX_MENU) and play-mode menu (IDR_PLAYMODE_MENU).
inline constexpr auto kToolboxMenuCommands = std::to_array<CommandSlot>({
    {cmd::ID_TOOL_CAPTURE, 15}, {cmd::ID_TOOL_CONTINUOUS_CAPTURE, 16}, {cmd::ID_TOOL_CUT, 17},
    {cmd::ID_TOOL_MERGE, 18}, {cmd::ID_TOOL_CONVERT, 19}, {cmd::ID_TOOL_PARTIAL_ZOOM, 20},
});
inline constexpr auto kPlayModeMenuCommands = std::to_array<CommandSlot>({
    {cmd::ID_MODE_SINGLE_PLAY, 39}, {cmd::ID_MODE_LIST_PLAY, 40}, {cmd::ID_MODE_SINGLE_REPEAT, 41},
    {cmd::ID_MODE_LIST_REPEAT, 42},
});

// Items of the main and context menus labelled by their own lookups, not by a slot: Text In
// (ID_VIEW_TEXT_IN), Move Detect (ID_VIEW_MOVE_DETECT) and the high-speed sub-menu.
inline constexpr LangText kTextInText{"IDS_RegionDlg_TextIn", u"Text In"};
inline constexpr LangText kMoveDetectText{"IDS_Global_ModeDetect", u"Move Detect"};
inline constexpr LangText kHighSpeedPlayText{"IDS_RegionDlg_HighSpeedPlay", u"High Speed Play"};

}  // namespace korvex::lang
