#pragma once
// The main window's controls as its template lists them: each control's id (also its object
// name), its class and its skin pictures, in creation order (the first lies lowest when
// controls overlap). The window creates its controls from this table; the pictures that change
// with the window's state, the title buttons', the floating bar's and the window's colours are
// named here too, so every place that draws them takes them from one table.
#include <QColor>
#include <array>
#include <cstdint>

#include "CommandIds.h"
#include "MainWindowGeometry.h"

namespace korvex::mainwnd {

// A button's skin pictures: normal, hover, pressed.
struct ButtonPictures {
    int nNormal = 0;
    int nHover = 0;
    int nPressed = 0;
    bool operator==(const ButtonPictures &) const = default;
};

enum class ControlClass {
    PictureArea,   // VideoSurfaceWidget: the engine draws the video into it
    PicturePanel,  // the panel behind the picture area
    Picture,       // a static showing one picture (CMyStatic with a background)
    Label,         // CMyStatic
    HeaderBand,    // a plain band of the header colour
    SkinButton,    // CSkinButton
    ListBox,       // CIHListBox
    Slider,        // CBitmapSlider
    Divider,       // the line shown while the playlist divider is dragged
};

struct ControlTemplate {
    int nId;
    ControlClass eClass;
    // Buttons: normal, hover, pressed. Sliders: channel, filled channel, thumb, dragged thumb.
    // Pictures and labels: the background picture. 0: none.
    std::array<int, 4> pictures;
};

inline constexpr std::array kMainWindowTemplate = {
    ControlTemplate{cmd::IDC_PICTURE_FRAME, ControlClass::PicturePanel, {}},
    ControlTemplate{cmd::IDC_VIDEO, ControlClass::PictureArea, {}},
    ControlTemplate{cmd::IDC_LOGO, ControlClass::Picture, {144}},
    ControlTemplate{cmd::IDC_TITLE_TEXT, ControlClass::Label, {}},
    ControlTemplate{cmd::IDC_BTN_FULL_SCREEN, ControlClass::SkinButton, {155, 156, 157}},
    ControlTemplate{cmd::IDC_BTN_NORMAL_SIZE, ControlClass::SkinButton, {146, 147, 148}},
    ControlTemplate{cmd::IDC_BTN_DOUBLE_SIZE, ControlClass::SkinButton, {149, 150, 151}},
    ControlTemplate{cmd::IDC_BTN_ON_TOP, ControlClass::SkinButton, {164, 165, 163}},
    ControlTemplate{cmd::IDC_BTN_PLAYER_SETTING, ControlClass::SkinButton, {152, 153, 154}},
    ControlTemplate{cmd::IDC_PLAYLIST_HEADER, ControlClass::HeaderBand, {}},
    ControlTemplate{cmd::IDC_PLAYLIST_TITLE, ControlClass::Label, {}},
    ControlTemplate{cmd::IDC_PLAYLIST, ControlClass::ListBox, {}},
    ControlTemplate{cmd::IDC_BTN_PLAYLIST_ADD, ControlClass::SkinButton, {169, 170, 171}},
    ControlTemplate{cmd::IDC_BTN_PLAYLIST_DELETE, ControlClass::SkinButton, {175, 176, 177}},
    ControlTemplate{cmd::IDC_BTN_PLAYLIST_CLEAR, ControlClass::SkinButton, {172, 173, 174}},
    ControlTemplate{cmd::IDC_BTN_PLAY_MODE, ControlClass::SkinButton, {166, 167, 168}},
    ControlTemplate{cmd::IDC_BTN_HIDE_PLAYLIST, ControlClass::SkinButton, {178, 179, 180}},
    ControlTemplate{cmd::IDC_BOTTOM_PANEL, ControlClass::Picture, {215}},
    ControlTemplate{cmd::IDC_PROGRESS_SLIDER, ControlClass::Slider, {266, 267, 268, 265}},
    ControlTemplate{cmd::IDC_BTN_PLAY, ControlClass::SkinButton, {184, 185, 186}},
    ControlTemplate{cmd::IDC_BTN_STOP, ControlClass::SkinButton, {183, 188, 187}},
    ControlTemplate{cmd::IDC_BTN_GOTO_START, ControlClass::SkinButton, {202, 203, 204}},
    ControlTemplate{cmd::IDC_BTN_SLOWER, ControlClass::SkinButton, {199, 200, 201}},
    ControlTemplate{cmd::IDC_BTN_FASTER, ControlClass::SkinButton, {220, 221, 222}},
    ControlTemplate{cmd::IDC_BTN_GOTO_END, ControlClass::SkinButton, {205, 206, 207}},
    ControlTemplate{cmd::IDC_BTN_LAST_FRAME, ControlClass::SkinButton, {228, 229, 227}},
    ControlTemplate{cmd::IDC_BTN_NEXT_FRAME, ControlClass::SkinButton, {190, 191, 192}},
    ControlTemplate{cmd::IDC_BTN_REVERSE, ControlClass::SkinButton, {226, 225, 225}},
    ControlTemplate{cmd::IDC_BTN_SOUND, ControlClass::SkinButton, {211, 212, 213}},
    ControlTemplate{cmd::IDC_VOLUME_SLIDER, ControlClass::Slider, {255, 256, 260, 261}},
    // The language button has no pictures: it is never shown.
    ControlTemplate{cmd::IDC_BTN_LANGUAGE, ControlClass::SkinButton, {}},
    ControlTemplate{cmd::IDC_BTN_OPEN, ControlClass::SkinButton, {193, 194, 195}},
    ControlTemplate{cmd::IDC_BTN_PLAYLIST, ControlClass::SkinButton, {196, 197, 198}},
    ControlTemplate{cmd::IDC_BTN_TOOLBOX, ControlClass::SkinButton, {208, 209, 210}},
    ControlTemplate{cmd::IDC_STATE_TEXT, ControlClass::Label, {263}},
    ControlTemplate{cmd::IDC_FILE_NAME, ControlClass::Label, {263}},
    ControlTemplate{cmd::IDC_FRAME_TIME, ControlClass::Label, {263}},
    ControlTemplate{cmd::IDC_DIVIDER, ControlClass::Divider, {}},
};

// The template entry of control `id`; null when the template has no such control.
constexpr const ControlTemplate *TemplateOf(int id) {
    for (const ControlTemplate &t : kMainWindowTemplate)
        if (t.nId == id) return &t;
    return nullptr;
}

// ---- Pictures that follow the window's state ------------------------------------------------

inline constexpr ButtonPictures kPlayPictures{184, 185, 186};
inline constexpr ButtonPictures kPausePictures{181, 182, 189};
inline constexpr ButtonPictures kReversePictures{226, 225, 225};
inline constexpr ButtonPictures kReverseActivePictures{225, 225, 225};
inline constexpr ButtonPictures kSoundOnPictures{211, 212, 213};
inline constexpr ButtonPictures kSoundOffPictures{214, 217, 219};
// The playlist button looks pressed while the playlist is hidden.
inline constexpr ButtonPictures kPlaylistShownPictures{196, 197, 198};
inline constexpr ButtonPictures kPlaylistHiddenPictures{198, 198, 196};

// The title buttons; the maximize button shows the restore pictures while the window is
// maximized.
ButtonPictures TitleButtonPictures(TitleButton button, bool maximized);

// ---- The floating bar (template IDD_FLOAT_BAR) ------------------------------------------------

inline constexpr int kFloatBarBackground = 158;
inline constexpr std::array<int, 5> kFloatBarButtons{cmd::IDC_BTN_FULL_SCREEN, cmd::IDC_BTN_NORMAL_SIZE,
                                                     cmd::IDC_BTN_DOUBLE_SIZE, cmd::IDC_BTN_ON_TOP,
                                                     cmd::IDC_BTN_PLAYER_SETTING};
// The pictures of the bar's button `id`; the on-top button's follow the on-top mode.
ButtonPictures FloatBarButtonPictures(int id, std::int32_t onTopMode);

// ---- Colours ------------------------------------------------------------------------------------

// Around the controls: the skin's frame colour, so the one-pixel seams between the picture
// area, the playlist and the control panel read as part of the frame.
inline constexpr QColor kClientBackground{0x22, 0x24, 0x27};
// Behind the picture, and the bars beside a picture that keeps its shape.
inline constexpr QColor kPictureBackground{0x00, 0x00, 0x00};
// The playlist header and title; the playlist.
inline constexpr QColor kHeaderBrush{0x3c, 0x3c, 0x3c};
inline constexpr QColor kHeaderText{0xc0, 0xc0, 0xc0};
inline constexpr QColor kPlaylistText{0xc0, 0xc0, 0xc0};
inline constexpr QColor kPlaylistBackground{0x50, 0x50, 0x50};
// The status line's text, and the cell heights of the skin's fonts.
inline constexpr QColor kStatusText{0xb4, 0xb9, 0xc0};
inline constexpr int kStatusFontHeight = 15;
inline constexpr int kTitleFontHeight = 15;
inline constexpr int kSmallestFontHeight = 11;

}  // namespace korvex::mainwnd
