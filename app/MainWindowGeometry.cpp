#include "MainWindowGeometry.h"

#include <algorithm>

#include "CPlayerCore.h"
#include "CommandIds.h"
#include "korvex/ShownPictureSize.h"

namespace korvex::mainwnd {

using namespace korvex::cmd;

namespace {

// A rectangle whose size never goes below 0, however small the window.
QRect Box(int x, int y, int w, int h) { return QRect(x, y, std::max(0, w), std::max(0, h)); }

}  // namespace

// ---- The frame ------------------------------------------------------------------------------

std::vector<FramePiece> FramePieces(QSize windowSize) {
    const int WW = windowSize.width(), WH = windowSize.height();
    // Column 0 of the title tile; rows 26..29 of the right-border source for the horizontal
    // bands; row 30, columns 0..3 of either border source for the sides, each drawn twice.
    const QRect titleColumn(0, 0, 1, 31), bandRows(0, 26, 6, 4), sideRow(0, 30, 4, 1);
    return {
        {140, titleColumn, Box(0, 0, WW, kTitleBandHeight)},
        {138, bandRows, Box(0, 31, WW, 4)},
        {139, sideRow, Box(0, 35, 4, WH - 43)},
        {139, sideRow, Box(4, 35, 4, WH - 43)},
        {138, sideRow, Box(WW - 4, 35, 4, WH - 43)},
        {138, sideRow, Box(WW - 8, 35, 4, WH - 43)},
        {138, bandRows, Box(0, WH - 4, WW, 4)},
        {138, bandRows, Box(0, WH - 8, WW, 4)},
        {271, QRect(0, 0, 128, 29), QRect(8, 0, 128, 29)},
    };
}

TitleButtonRects TitleButtonsFor(int windowWidth) {
    constexpr int kTop = 5, kWidth = 19, kHeight = 18;
    TitleButtonRects r;
    r.close = QRect(windowWidth - 25, kTop, kWidth, kHeight);
    r.maximize = QRect(r.close.left() - 21, kTop, kWidth, kHeight);
    r.minimize = QRect(r.maximize.left() - 21, kTop, kWidth, kHeight);
    r.menu = QRect(r.minimize.left() - 44, kTop, kWidth, kHeight);
    return r;
}

TitleButton TitleButtonAt(const TitleButtonRects &rects, QPoint pos) {
    if (rects.close.contains(pos)) return TitleButton::Close;
    if (rects.maximize.contains(pos)) return TitleButton::Maximize;
    if (rects.minimize.contains(pos)) return TitleButton::Minimize;
    if (rects.menu.contains(pos)) return TitleButton::Menu;
    return TitleButton::None;
}

FrameHit FrameHitAt(QPoint pos, QSize windowSize, bool resizable) {
    const int x = pos.x(), y = pos.y(), WW = windowSize.width(), WH = windowSize.height();
    if (x < 0 || y < 0 || x >= WW || y >= WH) return {};
    if (resizable) {
        Qt::Edges edges;
        if (x < kResizeGrip) edges |= Qt::LeftEdge;
        if (x >= WW - kResizeGrip) edges |= Qt::RightEdge;
        if (y < kTopResizeGrip) edges |= Qt::TopEdge;
        if (y >= WH - kResizeGrip) edges |= Qt::BottomEdge;
        // Near a corner an edge resizes both ways.
        if (edges & (Qt::TopEdge | Qt::BottomEdge)) {
            if (x < kCornerGrip) edges |= Qt::LeftEdge;
            if (x >= WW - kCornerGrip) edges |= Qt::RightEdge;
        }
        if (edges & (Qt::LeftEdge | Qt::RightEdge)) {
            if (y < kCornerGrip) edges |= Qt::TopEdge;
            if (y >= WH - kCornerGrip) edges |= Qt::BottomEdge;
        }
        if (edges) return {FrameZone::Resize, edges};
    }
    if (y < kFrameMargins.top()) return {FrameZone::Caption, {}};
    return {};
}

// ---- The client area --------------------------------------------------------------------------

PictureAreaPlaces PictureAreaFor(QSize client, int P, bool playlistShown) {
    const int W = client.width(), H = client.height();
    PictureAreaPlaces places;
    if (playlistShown) {
        places.picture = Box(1, 1, W - P - 3, H - 86);
        places.logo = Box((W - P - 403) / 2 + 1, (H - 314) / 2 + 1, 400, 228);
        places.panel = Box(1, 1, W - P - 3, H - 86);
    } else {
        places.picture = Box(1, 1, W - 3, H - 86);
        places.logo = Box((W - 403) / 2 + 1, (H - 314) / 2 + 1, 400, 228);
        places.panel = Box(1, 1, W - 2, H - 86);
    }
    return places;
}

std::vector<ControlPlace> LayoutControls(const LayoutInput &in) {
    const int W = in.client.width(), H = in.client.height(), P = in.nPlaylistWidth;
    const bool fs = in.bFullScreen;
    const Visibility shown = Visibility::Show, hidden = Visibility::Hide, keep = Visibility::Keep;
    // The playlist pane shows with the playlist, the control panel and status line always,
    // and neither in full screen.
    const Visibility pane = !fs && in.bPlaylistShown ? shown : hidden;
    const Visibility panel = fs ? hidden : shown;
    // The open-file, playlist and toolbox buttons need a client width of 550.
    const Visibility fileButtons = !fs && W >= kFileButtonsMinClientWidth ? shown : hidden;
    const PictureAreaPlaces area = PictureAreaFor(in.client, P, in.bPlaylistShown);

    // The playlist title ends before the add button and has the header's height, so a long
    // translation takes two lines rather than running under the buttons.
    const int titleWidth = std::min(100, (W - 96 - 2) - (W - P + 4));
    // The frame and time take the status line's right end, wide enough for the recorder's clock
    // beside them once the window has the room; the file name has what is left.
    const int frameTimeWidth = W >= kWideStatusMinClientWidth ? kWideFrameTimeWidth : kFrameTimeWidth;

    std::vector<ControlPlace> places = {
        // The picture area; in full screen it covers the whole client area.
        {IDC_VIDEO, fs ? Box(0, 0, W, H) : area.picture, shown},
        // Its panel is where the context menu opens: the whole client area in full screen.
        {IDC_PICTURE_FRAME, fs ? Box(0, 0, W, H) : area.panel, in.bPlaylistShown ? hidden : shown},
        {IDC_LOGO, area.logo, keep},
        {IDC_TITLE_TEXT, Box(1, 1, W - P - 3, 21), hidden},
        // The floating bar's commands are not the main window's: its copies stay hidden.
        {IDC_BTN_FULL_SCREEN, Box(1, 3, 18, 17), hidden},
        {IDC_BTN_NORMAL_SIZE, Box(20, 3, 18, 17), hidden},
        {IDC_BTN_DOUBLE_SIZE, Box(39, 3, 18, 17), hidden},
        {IDC_BTN_ON_TOP, Box(58, 3, 18, 17), hidden},
        {IDC_BTN_PLAYER_SETTING, Box(77, 3, 18, 17), hidden},
        // The playlist pane.
        {IDC_PLAYLIST_HEADER, Box(W - P - 1, 1, P, 24), pane},
        {IDC_PLAYLIST_TITLE, Box(W - P + 4, 1, titleWidth, 24), pane},
        {IDC_BTN_HIDE_PLAYLIST, Box(W - 20, 4, 18, 18), pane},
        {IDC_BTN_PLAY_MODE, Box(W - 39, 4, 18, 18), pane},
        {IDC_BTN_PLAYLIST_CLEAR, Box(W - 58, 4, 18, 18), pane},
        {IDC_BTN_PLAYLIST_DELETE, Box(W - 77, 4, 18, 18), pane},
        {IDC_BTN_PLAYLIST_ADD, Box(W - 96, 4, 18, 18), pane},
        {IDC_PLAYLIST, Box(W - P - 1, 25, P, H - 110), pane},
        // The control panel.
        {IDC_BOTTOM_PANEL, Box(0, H - 84, W, 64), panel},
        {IDC_PROGRESS_SLIDER, Box(18, H - 80, W - 36, 10), panel},
        {IDC_BTN_PLAY, Box(18, H - 63, 38, 39), panel},
        {IDC_BTN_STOP, Box(56, H - 63, 38, 39), panel},
        {IDC_BTN_GOTO_START, Box(99, H - 57, 26, 25), panel},
        {IDC_BTN_SLOWER, Box(126, H - 57, 26, 25), panel},
        {IDC_BTN_FASTER, Box(153, H - 57, 26, 25), panel},
        {IDC_BTN_GOTO_END, Box(180, H - 57, 26, 25), panel},
        {IDC_BTN_LAST_FRAME, Box(212, H - 57, 26, 25), panel},
        {IDC_BTN_NEXT_FRAME, Box(239, H - 57, 26, 25), panel},
        {IDC_BTN_REVERSE, Box(271, H - 57, 26, 25), panel},
        {IDC_BTN_SOUND, Box(308, H - 57, 26, 25), panel},
        {IDC_VOLUME_SLIDER, Box(340, H - 48, 70, 8), panel},
        {IDC_BTN_LANGUAGE, Box(W - 120, H - 53, 34, 17), hidden},
        {IDC_BTN_OPEN, Box(W - 76, H - 55, 24, 22), fileButtons},
        {IDC_BTN_PLAYLIST, Box(W - 51, H - 55, 24, 22), fileButtons},
        {IDC_BTN_TOOLBOX, Box(W - 26, H - 55, 24, 22), fileButtons},
        // The status line.
        {IDC_STATE_TEXT, Box(0, H - 20, 140, 20), panel},
        {IDC_FILE_NAME, Box(140, H - 20, W - 140 - frameTimeWidth, 20), panel},
        {IDC_FRAME_TIME, Box(W - frameTimeWidth, H - 20, frameTimeWidth, 20), panel},
    };
    return places;
}

// ---- The playlist divider -----------------------------------------------------------------------

bool OnDivider(QPoint pos, QSize panelSize) {
    const int w = panelSize.width();
    return pos.x() >= w - 5 && pos.x() <= w + 2 && pos.y() >= 0 && pos.y() <= panelSize.height();
}

int DraggedPlaylistWidth(int P, int dx, int clientWidth, bool fileOpen) {
    int next = P - dx;
    if (!fileOpen) {
        // Room for the picture-area logo stays; a window just one pixel wider than that
        // does not let the playlist grow.
        if (P + 404 == clientWidth && next > P) next = P;
        next = std::min(next, clientWidth - 403);
    } else {
        next = std::min(next, clientWidth - 3);
    }
    return std::max(next, kMinPlaylistWidth);
}

QRect DividerLine(QSize client, int P) { return Box(client.width() - P - 2, 1, 1, client.height() - 85); }

// ---- Sizes and modes ----------------------------------------------------------------------------

QSize MinimumWindowSize(bool fileOpen, int P) {
    return fileOpen ? kSystemMinimumWindowSize : QSize(P + 412, 400);
}

QSize DisplayPictureSize(QSize picture) {
    const PictureSize shown = ShownPictureSize({picture.width(), picture.height()});
    return {shown.width, shown.height};
}

QRect ViewSizeWindowRect(int code, QSize picture, int P, const QRect &screen) {
    if (code < VIEW_NORMAL || code > VIEW_QUARTER || picture.isEmpty()) return {};
    const QSize shown = DisplayPictureSize(picture);
    int w = shown.width(), h = shown.height();
    switch (code) {
    case VIEW_DOUBLE: w *= 2, h *= 2; break;
    case VIEW_HALF: w /= 2, h /= 2; break;
    case VIEW_QUARTER: w /= 4, h /= 4; break;
    default: break;
    }
    const int SW = screen.width(), SH = screen.height();
    int width = w + P + 11, height = h + 121;
    int x = (SW - w - P - 11) / 2, y = (SH - h - 121) / 2;
    // A window larger than the screen starts at its edge and takes the screen's width or height.
    if (x < 0) x = 0, width = SW;
    if (y < 0) y = 0, height = SH;
    return QRect(screen.x() + x, screen.y() + y, width, height);
}

bool StaysOnTop(std::int32_t mode, std::int32_t playState) {
    switch (mode) {
    case ON_TOP_WHEN_PLAYING: return playState == PLAY_STATE_PLAYING;
    case ON_TOP_ALWAYS: return true;
    default: return false;
    }
}

std::int32_t NextOnTopMode(std::int32_t mode) {
    switch (mode) {
    case ON_TOP_NEVER: return ON_TOP_WHEN_PLAYING;
    case ON_TOP_WHEN_PLAYING: return ON_TOP_ALWAYS;
    default: return ON_TOP_NEVER;
    }
}

// ---- The floating bar -----------------------------------------------------------------------------

QRect FloatBarRect(const QRect &pictureOnScreen) {
    return QRect(pictureOnScreen.left(), pictureOnScreen.top(), pictureOnScreen.width(), kFloatBarHeight);
}

bool FloatBarShows(QPoint mouse, const QRect &pictureOnScreen) {
    return FloatBarRect(pictureOnScreen).contains(mouse);
}

}  // namespace korvex::mainwnd
