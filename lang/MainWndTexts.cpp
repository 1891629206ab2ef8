/*
 * Supplies the main window's localisable texts as key-and-default pairs drawn from three fixed
 * tables: status texts, menu slots and button tips. ButtonTipText takes the five state-dependent
 * tips from a ButtonTipState and the rest from kFixedTips by index. StatusText and MenuTextSlot
 * index their tables with a range check. SpeedStatusText and FormatPackText resolve a format
 * through CLanguageParser and fill in its one integer.
 */
#include "MainWndTexts.h"

#include <algorithm>
#include <cstdlib>

#include "CLanguageParser.h"
#include "SpeedLadder.h"

namespace korvex::lang {
namespace {

// Texts used in more than one table are declared once, so each table carries the same key and
// default.
constexpr LangText kFullScreen{"IDS_MainWnd_FullScreen", u"Full Screen"};
constexpr LangText kHidePlaylist{"IDS_MainWnd_HidePlaylist", u"Hide Playlist"};
constexpr LangText kPause{"IDS_Global_Pause", u"Pause"};
constexpr LangText kStop{"IDS_Global_Stop", u"Stop"};

// The order is the status index: entry 1 is the one kStatusPlaying names, and 4, 5, 6, 14 and 15
// are the other header constants. Reordering the entries changes what those constants select.
constexpr std::array<LangText, kStatusTextCount> kStatusTexts{{
    {"IDS_MainWnd_Ready", u"Ready"},
    {"IDS_MainWnd_Play", u"Playing"},
    kPause,
    kStop,
    {"IDS_Global_Playlist", u"Playlist"},
    {"IDS_MainWnd_CaptureSuccess", u"Capture Success"},
    {"IDS_MainWnd_PlayFail", u"Play failed."},
    {"IDS_MainWnd_PlaylistOvewflow", u"The File Number is the Largest in Playlist!"},
    {"IDS_MainWnd_AVIConvertInfo_1", u"When Converting,The File Will Stop Playing.\nIf Continue,Click 'Yes'.\n"},
    {"IDS_MainWnd_AVIConvertInfo_2", u"Create Convert Handle Fail!"},
    {"IDS_MainWnd_AVIConvertInfo_3", u"Failed to access memory resources."},
    {"IDS_MainWnd_AVIConvertInfo_4", u"Init Fail!"},
    {"IDS_MainWnd_AVIConvertInfo_5", u"Set Para Fail!"},
    {"IDS_MainWnd_AVIConvertInfo_6", u"Convertion failed."},
    {"IDS_MainWnd_CaptureFail", u"Capture Fail"},
    {"IDS_Global_PrepareFileIndex", u"File index is being created,please waiting..."},
}};

// Positions are slot numbers that the header's menu tables refer to, and the marked indices help
// keep them aligned. Slot 23 is empty. Only 59 of the 80 entries are listed, so slots 59 to 79 are
// value-initialised to empty LangText.
constexpr std::array<LangText, kMenuTextSlotCount> kMenuSlots{{
    {"IDS_Global_File", u"File"},                                        // 0
    {"IDS_MainWnd_Language", u"Language"},
    {"IDS_MainWnd_LangChinese_SI", u"Simplified Chinese"},
    {"IDS_MainWnd_LangEnglish", u"English"},
    {"IDS_Global_OpenFile", u"Open File"},
    {"IDS_MainWnd_OpenRecent", u"Open Recent Played"},                   // 5
    {"IDS_MainWnd_AutoClearRecent", u"Automatically Cleared on Exit"},
    {"IDS_MainWnd_ClearRecent", u"Clear the Following Played Files"},
    {"IDS_Global_FileInfo", u"File Information"},
    {"IDS_Global_CloseFile", u"Close File"},
    {"IDS_Global_Exit", u"Exit"},                                        // 10
    {"IDS_Global_Play", u"Play"},
    {"IDS_Global_PlayOrPause", u"Play/Pause"},
    kStop,
    {"IDS_Global_Tool", u"Tool"},
    {"IDS_Global_Capture", u"Capture"},                                  // 15
    {"IDS_Global_ContinuousCapture", u"Continuous Capture"},
    {"IDS_Global_Cut", u"Cut"},
    {"IDS_Global_Merge", u"Merge"},
    {"IDS_Global_Convert", u"Convert"},
    {"IDS_Global_Part", u"Part"},                                        // 20
    {"IDS_Global_Setting", u"Setting"},
    {"IDS_PlaySetDlg_PlayerSetting", u"Player Setting"},
    {},
    {"IDS_Global_Help", u"Help"},
    {"IDS_PlaySetDlg_HotKeys", u"HotKeys"},                              // 25
    {"IDS_Global_About", u"About"},
    {"IDS_MainWnd_TopDiaplay", u"Top Display"},
    {"IDS_MainWnd_AlwaysTop", u"Always"},
    {"IDS_MainWnd_PlayTop", u"Only Playing"},
    {"IDS_MainWnd_NeverTop", u"Never"},                                  // 30
    {"IDS_Global_PlayControl", u"Play Control"},
    {"IDS_Global_BackPlay", u"Reverse Play"},
    {"IDS_Global_Locate", u"Locate"},
    {"IDS_Global_NextFrame", u"Frame Forward"},
    {"IDS_Global_LastFrame", u"Frame Backward"},                         // 35
    {"IDS_Global_SpeedUp", u"Speed Up"},
    {"IDS_Global_SpeedDown", u"Speed Down"},
    {"IDS_MainWnd_PlayMode", u"Play Mode"},
    {"IDS_MainWnd_SinglePlay", u"Single Play"},
    {"IDS_MainWnd_ListPlay", u"Playlist Play"},                          // 40
    {"IDS_MainWnd_SingleRepeat", u"Single Repeat"},
    {"IDS_MainWnd_ListRepeat", u"Playlist Repeat"},
    {"IDS_MainWnd_View", u"View"},
    kFullScreen,
    {"IDS_Global_NormalSize", u"Normal Size"},                           // 45
    {"IDS_Global_DoubleSize", u"Double Size"},
    {"IDS_PlaySetDlg_HighQuality", u"High Quality Display"},
    {"IDS_Global_WatermarkInfo", u"Watermark Info"},
    {"IDS_PlaySetDlg_ImageControl", u"Image Control"},
    {"IDS_PlaySetDlg_ColorAdjust", u"Color Adjust"},                     // 50
    {"IDS_Global_Sound", u"Sound"},
    {"IDS_Global_SoundUp", u"Volume Up"},
    {"IDS_Global_SoundDown", u"Volume Down"},
    {"IDS_Global_Mute", u"Mute"},
    {"IDS_Global_HalfSize", u"Half Size"},                               // 55
    {"IDS_Global_QuarterSize", u"Quarter Size"},
    {"IDS_Global_FixedSize", u"Fixed Size"},
    {"IDS_Global_IVS", u"IVS Info"},                                     // 58
}};

// Tips that do not depend on the window's state; the others are chosen in ButtonTipText.
constexpr std::array<LangText, kButtonTipCount> kFixedTips{{
    kFullScreen,
    {"IDS_Global_NormalSize", u"Normal Size"},
    {"IDS_Global_DoubleSize", u"Double Size"},
    {},  // 3: on-top mode
    {"IDS_PlaySetDlg_PlayerSetting", u"Player Setting"},
    {"IDS_MainWnd_AddFileToPlaylist", u"Add File to Playlist"},
    {"IDS_MainWnd_DelFileInPlaylist", u"Delete the Selected File"},
    {"IDS_MainWnd_ClearPlaylist", u"Clear up the Playlist"},
    {"IDS_MainWnd_PlayMode", u"Play Mode"},
    kHidePlaylist,
    {},  // 10: play state
    kStop,
    {"IDS_Global_GotoStart", u"Go to Start"},
    {"IDS_Global_SpeedDown", u"Speed Down"},
    {"IDS_Global_SpeedUp", u"Speed Up"},
    {"IDS_Global_GotoEnd", u"Go to End"},
    {"IDS_Global_LastFrame", u"Frame Backward"},
    {"IDS_Global_NextFrame", u"Frame Forward"},
    {},  // 18: reverse play
    {},  // 19: sound
    {"IDS_MainWnd_Language", u"Language"},
    {"IDS_Global_OpenFile", u"Open File"},
    {},  // 22: playlist shown
    {"IDS_Global_ToolBox", u"Toolbox"},
}};

}  // namespace

// Indices 3, 10, 18, 19 and 22 are answered from the state before any range check, and kFixedTips
// holds empty placeholders at those indices. Every other index falls to the default branch, where
// negative or too large values give an empty LangText.
LangText ButtonTipText(int index, const ButtonTipState &state) {
    switch (index) {
    case 3:
        // nOnTopMode 1 and 2 are the only values read; any other value, out-of-range ones
        // included, gives the "Never" text.
        if (state.nOnTopMode == 1) return {"IDS_MainWnd_PlayTop", u"Only Playing"};
        if (state.nOnTopMode == 2) return {"IDS_MainWnd_AlwaysTop", u"Always"};
        return {"IDS_MainWnd_NeverTop", u"Never"};
    case 10:
        return state.bPlaying ? kPause : LangText{"IDS_Global_Play", u"Play"};
    case 18:
        return state.bBackPlay ? LangText{"IDS_MainWnd_CancelBackPlay", u"Disable Reverse Play"}
                               : LangText{"IDS_MainWnd_StartBackPlay", u"Enable Reverse Play"};
    case 19:
        return state.bSoundOn ? LangText{"IDS_MainWnd_MuteOn", u"Mute On"}
                              : LangText{"IDS_MainWnd_MuteOff", u"Mute Off"};
    case 22:
        return state.bPlaylistShown ? kHidePlaylist : LangText{"IDS_MainWnd_ShowPlaylist", u"Show Playlist"};
    default:
        if (index < 0 || index >= kButtonTipCount) return {};
        return kFixedTips[static_cast<std::size_t>(index)];
    }
}

LangText FullScreenTipText(bool bFullScreen) {
    return bFullScreen ? LangText{"IDS_MainWnd_FullScreenCancel", u"Cancel Full Screen"} : kFullScreen;
}

LangText StatusText(int index) {
    if (index < 0 || index >= kStatusTextCount) return {};
    return kStatusTexts[static_cast<std::size_t>(index)];
}

std::u16string SpeedStatusText(const CLanguageParser &parser, int nSpeedLevel) {
    // Level 0 reuses the Playing status entry, so the text reads exactly as
    // StatusText(kStatusPlaying) resolved through the parser.
    if (nSpeedLevel == 0) return parser.Text(kStatusTexts[kStatusPlaying]);
    // The sign of the level picks the speed-up or speed-down format, and the factor only fills %d.
    // For example, if SpeedFactor(2) is 4, the default format gives "Speed * 4".
    const int nFactor = korvex::playback::SpeedFactor(nSpeedLevel);
    const std::u16string format = nSpeedLevel > 0 ? parser.Text("IDS_MainWnd_SpeedUp", u"Speed * %d")
                                                  : parser.Text("IDS_MainWnd_SpeedDown", u"Speed / %d");
    return FormatPackText(format, nFactor);
}

std::u16string FormatPackText(std::u16string_view format, int value) {
    // std::to_string yields ASCII digits with a leading '-' for negatives, so appending them char
    // by char widens each exactly to char16_t.
    const std::string digits = std::to_string(value);
    std::u16string out;
    // Reserved for one substitution; further %d occurrences just grow the string.
    out.reserve(format.size() + digits.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A '%' that is the last character, or is followed by anything but d or %, is copied as it
        // stands. For example, "Speed * %d%%" with 4 gives "Speed * 4%", while "%s" stays "%s".
        if (format[i] == u'%' && i + 1 < format.size()) {
            if (format[i + 1] == u'd') {
                out.append(digits.begin(), digits.end());
                // Together with the loop's increment, this steps past both characters of the pair.
                ++i;
                continue;
            }
            if (format[i + 1] == u'%') {
                out.push_back(u'%');
                ++i;
                continue;
            }
        }
        out.push_back(format[i]);
    }
    return out;
}

LangText MenuTextSlot(int slot) {
    // Out-of-range slots give an empty LangText, the same as the unused slots inside the range.
    if (slot < 0 || slot >= kMenuTextSlotCount) return {};
    return kMenuSlots[static_cast<std::size_t>(slot)];
}

}  // namespace korvex::lang
