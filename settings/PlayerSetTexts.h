/*
 * Holds every text the player settings dialog shows, each as a LangText that pairs a language-pack
 * key with the dialog's English default. The two arrays are indexed in dialog order: kPageTitles[p
 * - 1] is the title of Page p, and kGroupTitles[g] heads group g of the left column. With two
 * pages per group, group g holds pages 2g + 1 and 2g + 2. The remaining constants are grouped by
 * the page that shows them. All of them are inline constexpr, so every file that includes this
 * header shares one definition.
 */
#pragma once
// Every text of the player settings dialog: the pack key with the dialog's own English default.
#include <array>

#include "korvex/LangText.h"

namespace korvex::playerset {

// Sizes kPageTitles and must equal the number of Page enumerators, because each page needs exactly
// one title.
inline constexpr int kPageCount = 8;
// Two pages per group follows from 8 / 4. Changing either count breaks that pairing.
inline constexpr int kGroupCount = 4;

// Page numbers (1..8) as the commands that open the dialog name them.
enum Page : int {
    // Numbering starts at 1, so a page indexes kPageTitles with page - 1. For example, PAGE_SPEED
    // = 4 reads kPageTitles[3], which is "Speed".
    PAGE_BASIC = 1,
    PAGE_HOT_KEYS = 2,
    PAGE_LOCATE = 3,
    PAGE_SPEED = 4,
    PAGE_IMAGE_CONTROL = 5,
    PAGE_COLOUR = 6,
    PAGE_CAPTURE = 7,
    PAGE_CONTINUOUS_CAPTURE = 8,
};

// The left column: four groups of two pages each.
inline constexpr std::array<LangText, kGroupCount> kGroupTitles{{
    {"IDS_PlaySetDlg_GeneralSet", u"General Settings"},
    {"IDS_PlaySetDlg_PlaySetting", u"Play Setting"},
    {"IDS_PlaySetDlg_PictureSetting", u"Picture Setting"},
    {"IDS_PlaySetDlg_ToolSettings", u"Tool Settings"},
}};
// Entries must stay in Page order because a title is found by its position, not by its key.
inline constexpr std::array<LangText, kPageCount> kPageTitles{{
    {"IDS_PlaySetDlg_Basic", u"Basic"},
    {"IDS_PlaySetDlg_HotKeys", u"Hot Keys"},
    {"IDS_Global_VideoLocate", u"Start from"},
    {"IDS_Global_Speed", u"Speed"},
    {"IDS_PlaySetDlg_ImageControl", u"Image Control"},
    {"IDS_PlaySetDlg_ColorAdjust", u"Color Adjust"},
    {"IDS_Global_Capture", u"Captrue"},
    {"IDS_Global_ContinuousCapture", u"Continuous Capture"},
}};
// The heading of page 1 is not its title.
inline constexpr LangText kOptions{"IDS_PlaySetDlg_Options", u"Options"};

// The dialog's window title. kOk and kCancel below use IDS_Global_ keys rather than
// IDS_PlaySetDlg_ ones.
inline constexpr LangText kTitle{"IDS_PlaySetDlg_PlayerSetting", u"Player Setting"};
inline constexpr LangText kOk{"IDS_Global_OK", u"OK"};
inline constexpr LangText kCancel{"IDS_Global_Cancel", u"Cancel"};

// Warnings.
inline constexpr LangText kWarnInputFrame{"IDS_PlaySetDlg_Warn_InputFrameIndex", u"Please Put in a Frame Number!"};
// kWarnInputFrame asks for any frame number; this one asks for a valid one.
inline constexpr LangText kWarnValidFrame{"IDS_PlaySetDlg_Warn_InputValidFrameIndex",
                                          u"Please Input a Valid Frame Number!"};
// Shown when the dialog needs an open file before it can act.
inline constexpr LangText kWarnPlayFirst{"IDS_PlaySetDlg_Warn_PlayFileFirst", u"Please Play a File First"};
// Time counterparts of the two frame warnings above.
inline constexpr LangText kWarnInputTime{"IDS_PlaySetDlg_Warn_InputTime", u"Please Put in a Time!"};
inline constexpr LangText kWarnValidTime{"IDS_PlaySetDlg_Warn_InputValidTime", u"Please Input a Valid Time!"};
// The prompt text for the folder chooser used by the save-path Browse button.
inline constexpr LangText kSelectFolder{"IDS_PlaySetDlg_Warn_SelectFloder", u"Please Select a Folder:"};

// Basic.
inline constexpr LangText kHighQuality{"IDS_PlaySetDlg_HighQuality", u"High Quality Display"};
inline constexpr LangText kDeflash{"IDS_PlaySetDlg_Deflash", u"Deflash"};
inline constexpr LangText kPlayOptimization{"IDS_PlaySetDlg_PlayOptimization", u"Play Optimization"};
// kEfficiencyPriority and kEffectPriority are the two choices under kPlayOptimization.
inline constexpr LangText kEfficiencyPriority{"IDS_PlaySetDlg_EfficiencyPriority", u"Efficiency Priority"};
inline constexpr LangText kEffectPriority{"IDS_PlaySetDlg_EffectPriority", u"Effect Priority"};
// kThrowB labels the choice, and the next three texts are its options: throw none, throw 1 or
// throw 2.
inline constexpr LangText kThrowB{"IDS_PlaySetDlg_ThrowB", u"Throw B-Frame"};
inline constexpr LangText kDontThrowB{"IDS_PlaySetDlg_DonotThrowB", u"Don't Throw"};
inline constexpr LangText kThrowB1{"IDS_PlaySetDlg_ThrowB1", u"Throw 1"};
inline constexpr LangText kThrowB2{"IDS_PlaySetDlg_ThrowB2", u"Throw 2"};
// kPlayerTimer labels a choice between the high- and low-precision timers that follow.
inline constexpr LangText kPlayerTimer{"IDS_PlaySetDlg_PlayerTimer", u"Player Timer"};
inline constexpr LangText kHighPrecisionTimer{"IDS_PlaySetDlg_HighPrecisionTimer", u"High Precision Timer"};
inline constexpr LangText kLowPrecisionTimer{"IDS_PlaySetDlg_LowPrecisionTimer", u"Low Precision Timer"};

// Start from.
inline constexpr LangText kTimeLocate{"IDS_PlaySetDlg_TimeLocate", u"Time Locate"};
// kTimeLocate and kFrameLocate pick the mode, and kLocate is the button that applies it.
inline constexpr LangText kFrameLocate{"IDS_PlaySetDlg_FrameLocate", u"Frame Locate"};
inline constexpr LangText kLocate{"IDS_Global_Locate", u"Locate"};

// Speed: the directions and the labels of the slider's steps 0..3.
inline constexpr LangText kSpeedUp{"IDS_Global_SpeedUp", u"Speed Up"};
inline constexpr LangText kSpeedDown{"IDS_Global_SpeedDown", u"Speed Down"};
// The index equals the slider step, so step 2 reads "X4". Step 0 shows a bare "1" with no X.
inline constexpr std::array<LangText, 4> kSpeedSteps{{
    {"IDS_PlaySetDlg_X1", u"1"},
    {"IDS_PlaySetDlg_X2", u"X2"},
    {"IDS_PlaySetDlg_X4", u"X4"},
    {"IDS_PlaySetDlg_X8", u"X8"},
}};

// Image control.
inline constexpr LangText kNormalResolution{"IDS_PlaySetDlg_NormalResolution", u"Normal Resolution"};
inline constexpr LangText kLowResolution{"IDS_PlaySetDlg_LowResolution", u"Low Resolution"};

// Colour adjust.
inline constexpr LangText kBrightness{"IDS_PlaySetDlg_Lightness", u"Brightness"};
// Lookups go by key, so these keys stay as they are even where they differ from the English text,
// as with Lightness for Brightness and Chromaticity for Saturation.
inline constexpr LangText kHue{"IDS_PlaySetDlg_Hue", u"Hue"};
inline constexpr LangText kContrast{"IDS_PlaySetDlg_Constrast", u"Contrast"};
inline constexpr LangText kSaturation{"IDS_PlaySetDlg_Chromaticity", u"Saturation"};
inline constexpr LangText kReset{"IDS_Global_Reset", u"Reset"};

// Capture and continuous capture.
inline constexpr LangText kSavePath{"IDS_PlaySetDlg_SavePath", u"Save Path:"};
// kSavePath and kSaveType label the capture pages' fields, and kBrowse opens the folder prompt.
inline constexpr LangText kSaveType{"IDS_PlaySetDlg_SaveType", u"Save Type:"};
inline constexpr LangText kBrowse{"IDS_Global_Browse", u"Browse"};

}  // namespace korvex::playerset
