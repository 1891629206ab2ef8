#pragma once
// The main window's geometry as plain functions of sizes and positions, so that every rule can
// be checked without a window: where each control goes for a client size, the picture area
// with the playlist shown or hidden, the frame the window paints around its client area, the
// title buttons, the playlist divider, the view sizes, the minimum size, the on-top modes, the
// floating bar and how a picture fits its area. The window (CKorvexDlg*.cpp) only applies what
// these return. All values are in logical pixels: client coordinates for controls, window
// coordinates for the frame, screen coordinates for window rectangles.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>
#include <cstdint>
#include <vector>

#include "PictureFit.h"

namespace korvex::mainwnd {

// ---- The frame ------------------------------------------------------------------------------

// The window paints a 31-pixel title band, a 4-pixel band under it and 8-pixel borders on the
// other three sides (two 4-pixel strips each); the client area is what lies inside.
inline constexpr int kTitleBandHeight = 31;
inline constexpr QMargins kFrameMargins{8, 35, 8, 8};

// One stretched copy of the frame: the part `source` of skin picture `nBitmap` (in the
// picture's own pixels) drawn over `target` (window coordinates).
struct FramePiece {
    int nBitmap;
    QRect source;
    QRect target;
};

// The frame of a window of `windowSize`, in painting order: the title band, the band under it,
// the left and right borders, the bottom and the logo. The title buttons come on top.
std::vector<FramePiece> FramePieces(QSize windowSize);

enum class TitleButton { None, Menu, Minimize, Maximize, Close };

struct TitleButtonRects {
    QRect menu, minimize, maximize, close;
};

// The four title buttons of a window `windowWidth` wide (window coordinates, 19 x 18 each).
TitleButtonRects TitleButtonsFor(int windowWidth);
// The title button under `pos` (window coordinates).
TitleButton TitleButtonAt(const TitleButtonRects &rects, QPoint pos);

// What a mouse press at `pos` on the frame of a window of `windowSize` does: a resize from
// the edges it returns (none in the middle of the frame, or when `resizable` is false), else a
// title-band action.
enum class FrameZone { None, Resize, Caption };
struct FrameHit {
    FrameZone zone = FrameZone::None;
    Qt::Edges edges;
};
inline constexpr int kResizeGrip = 8;       // the border's width: all of it resizes
inline constexpr int kTopResizeGrip = 4;    // the top strip of the title band above the buttons
inline constexpr int kCornerGrip = 16;      // along an edge, this near a corner resizes both ways
FrameHit FrameHitAt(QPoint pos, QSize windowSize, bool resizable);

// ---- The client area --------------------------------------------------------------------------

inline constexpr int kInitialPlaylistWidth = 192;
inline constexpr int kMinPlaylistWidth = 150;
// Below this client width the open-file, playlist and toolbox buttons do not fit.
inline constexpr int kFileButtonsMinClientWidth = 550;

enum class Visibility { Keep, Show, Hide };

struct ControlPlace {
    int nId;
    QRect rect;
    Visibility visibility;
};

struct LayoutInput {
    QSize client;              // W x H
    int nPlaylistWidth = kInitialPlaylistWidth;  // P
    bool bPlaylistShown = true;
    bool bFullScreen = false;
};

// Every control of the main window's client area: its rectangle and whether it shows. In
// full screen the picture area covers the whole client area and everything else is hidden.
// Negative sizes (a window narrower than its controls) come out as 0.
std::vector<ControlPlace> LayoutControls(const LayoutInput &input);

// The picture area, its logo and its panel (Algorithm B) for a client of W x H.
struct PictureAreaPlaces {
    QRect picture;   // 1062
    QRect logo;      // 1103
    QRect panel;     // 1099
};
PictureAreaPlaces PictureAreaFor(QSize client, int playlistWidth, bool playlistShown);

// ---- The playlist divider -----------------------------------------------------------------------

// Whether client point `pos` is on the divider, judged on the picture panel's size.
bool OnDivider(QPoint pos, QSize panelSize);
// The playlist width after the mouse moved `dx` pixels during a divider drag.
int DraggedPlaylistWidth(int playlistWidth, int dx, int clientWidth, bool fileOpen);
// The line shown while the divider is dragged.
QRect DividerLine(QSize client, int playlistWidth);

// ---- Sizes and modes ----------------------------------------------------------------------------

// The smallest window while no file is open: room for the playlist and a picture. With a file
// open the user may go down to the system's minimum: the title band's logo and buttons side by
// side, and the control panel under the picture area.
inline constexpr QSize kSystemMinimumWindowSize{260, 130};
// The status line's frame / time label: its width, and the width it takes (with the recorder's
// clock after the time) in a client area at least kWideStatusMinClientWidth wide.
inline constexpr int kFrameTimeWidth = 250;
inline constexpr int kWideFrameTimeWidth = 380;
inline constexpr int kWideStatusMinClientWidth = 700;
QSize MinimumWindowSize(bool fileOpen, int playlistWidth);

// A picture size as it is shown: 704 x 288 is half of a 704 x 576 picture's lines, and
// 704 x 240 half of 704 x 480, so those count as the full pictures.
QSize DisplayPictureSize(QSize picture);

enum ViewSizeCode : std::int32_t {
    VIEW_FULL_SCREEN = 0,
    VIEW_NORMAL = 1,
    VIEW_DOUBLE = 2,
    VIEW_HALF = 3,
    VIEW_QUARTER = 4,
};
// The window rectangle of view size `code` (1 to 4) for a picture of `picture` (as the engine
// reports it) on the screen `screen`: centred, and pushed onto the screen at its left or top
// edge with the screen's full width or height when it does not fit. An empty rectangle for
// another code or an empty picture.
QRect ViewSizeWindowRect(int code, QSize picture, int playlistWidth, const QRect &screen);

enum OnTopMode : std::int32_t {
    ON_TOP_NEVER = 0,
    ON_TOP_WHEN_PLAYING = 1,
    ON_TOP_ALWAYS = 2,
};
// Whether the window stays on top in `mode` while the play state is `playState`.
bool StaysOnTop(std::int32_t mode, std::int32_t playState);
// The mode after `mode` on the floating bar's button: Never, When playing, Always, Never.
std::int32_t NextOnTopMode(std::int32_t mode);

// ---- The floating bar -----------------------------------------------------------------------------

inline constexpr int kFloatBarHeight = 21;
inline constexpr QSize kFloatButtonSize{18, 17};
inline constexpr int kFloatButtonTop = 3;
// x of the bar's buttons: full screen, normal size, double size, on top, player settings.
inline constexpr std::array<int, 5> kFloatButtonLeft{0, 19, 38, 57, 76};

// The bar's screen rectangle over the picture area's screen rectangle.
QRect FloatBarRect(const QRect &pictureOnScreen);
// Whether the bar shows for the mouse at screen point `mouse`.
bool FloatBarShows(QPoint mouse, const QRect &pictureOnScreen);

// ---- The picture inside its area ------------------------------------------------------------------

// Where a picture of its shown size (DisplayPictureSize) is drawn in the picture area
// (PictureFit.h; the video surfaces draw by it).
using korvex::FitPicture;

}  // namespace korvex::mainwnd
