// The main window's geometry without a window: the layout table, the picture area with the
// playlist shown and hidden, the width rule, the frame, the title buttons, the divider, the
// view sizes, the minimum size, the on-top modes, the floating bar and how a picture fits.
#include <gtest/gtest.h>

#include <map>

#include "CPlayerCore.h"
#include "MainWindowGeometry.h"
#include "MainWindowTemplate.h"

using namespace korvex::cmd;
using namespace korvex::mainwnd;

namespace {

std::map<int, ControlPlace> Places(const LayoutInput &input) {
    std::map<int, ControlPlace> byId;
    for (const ControlPlace &p : LayoutControls(input)) EXPECT_TRUE(byId.emplace(p.nId, p).second) << p.nId;
    return byId;
}

TEST(MainWindowGeometry, EveryControlOfTheTemplateIsPlacedAtItsRowOfTheTable) {
    // A client of 891 x 654 (the window of a 704 x 576 picture at normal size) with P = 192.
    const auto places = Places({{891, 654}, 192, true, false});
    for (const ControlTemplate &t : kMainWindowTemplate)
        EXPECT_TRUE(places.count(t.nId) || t.nId == IDC_DIVIDER) << t.nId << " not placed";
    const int W = 891, H = 654, P = 192;
    const std::map<int, QRect> expected = {
        {IDC_VIDEO, {1, 1, W - P - 3, H - 86}},
        {IDC_PICTURE_FRAME, {1, 1, W - P - 3, H - 86}},
        {IDC_LOGO, {(W - P - 403) / 2 + 1, (H - 314) / 2 + 1, 400, 228}},
        {IDC_TITLE_TEXT, {1, 1, W - P - 3, 21}},
        {IDC_BTN_FULL_SCREEN, {1, 3, 18, 17}},
        {IDC_BTN_PLAYER_SETTING, {77, 3, 18, 17}},
        {IDC_PLAYLIST_HEADER, {W - P - 1, 1, P, 24}},
        {IDC_PLAYLIST_TITLE, {W - P + 4, 1, 90, 24}},  // ends 2 pixels before the add button
        {IDC_BTN_HIDE_PLAYLIST, {W - 20, 4, 18, 18}},
        {IDC_BTN_PLAYLIST_ADD, {W - 96, 4, 18, 18}},
        {IDC_PLAYLIST, {W - P - 1, 25, P, H - 110}},
        {IDC_BOTTOM_PANEL, {0, H - 84, W, 64}},
        {IDC_PROGRESS_SLIDER, {18, H - 80, W - 36, 10}},
        {IDC_BTN_PLAY, {18, H - 63, 38, 39}},
        {IDC_BTN_STOP, {56, H - 63, 38, 39}},
        {IDC_BTN_GOTO_START, {99, H - 57, 26, 25}},
        {IDC_BTN_SLOWER, {126, H - 57, 26, 25}},
        {IDC_BTN_FASTER, {153, H - 57, 26, 25}},
        {IDC_BTN_GOTO_END, {180, H - 57, 26, 25}},
        {IDC_BTN_LAST_FRAME, {212, H - 57, 26, 25}},
        {IDC_BTN_NEXT_FRAME, {239, H - 57, 26, 25}},
        {IDC_BTN_REVERSE, {271, H - 57, 26, 25}},
        {IDC_BTN_SOUND, {308, H - 57, 26, 25}},
        {IDC_VOLUME_SLIDER, {340, H - 48, 70, 8}},
        {IDC_BTN_LANGUAGE, {W - 120, H - 53, 34, 17}},
        {IDC_BTN_OPEN, {W - 76, H - 55, 24, 22}},
        {IDC_BTN_PLAYLIST, {W - 51, H - 55, 24, 22}},
        {IDC_BTN_TOOLBOX, {W - 26, H - 55, 24, 22}},
        {IDC_STATE_TEXT, {0, H - 20, 140, 20}},
        // Wide enough for the recorder's clock after the frame and the time.
        {IDC_FILE_NAME, {140, H - 20, W - 520, 20}},
        {IDC_FRAME_TIME, {W - 380, H - 20, 380, 20}},
    };
    for (const auto &[id, rect] : expected) EXPECT_EQ(places.at(id).rect, rect) << id;
    // A narrow window keeps the narrower label.
    const auto narrow = Places({{600, 400}, 192, true, false});
    EXPECT_EQ(narrow.at(IDC_FRAME_TIME).rect, QRect(600 - 250, 400 - 20, 250, 20));
    EXPECT_EQ(narrow.at(IDC_FILE_NAME).rect, QRect(140, 400 - 20, 600 - 390, 20));
    // Buttons are placed at the size of their pictures (18 x 17, 38 x 39, 26 x 25, ...).
    for (const ControlTemplate &t : kMainWindowTemplate)
        if (t.eClass == ControlClass::SkinButton && t.pictures[0] == 0)
            EXPECT_EQ(places.at(t.nId).visibility, Visibility::Hide) << t.nId << " has no picture to show";
}

TEST(MainWindowGeometry, PictureAreaWithThePlaylistShownAndHidden) {
    struct Case {
        bool shown;
        QRect picture, logo, panel;
        Visibility pane, panelVisibility;
    };
    // W = 700, H = 500, P = 192; the divisions truncate toward zero.
    const Case cases[] = {
        {true, {1, 1, 505, 414}, {53, 94, 400, 228}, {1, 1, 505, 414}, Visibility::Show, Visibility::Hide},
        {false, {1, 1, 697, 414}, {149, 94, 400, 228}, {1, 1, 698, 414}, Visibility::Hide, Visibility::Show},
    };
    for (const Case &c : cases) {
        const auto places = Places({{700, 500}, 192, c.shown, false});
        EXPECT_EQ(places.at(IDC_VIDEO).rect, c.picture) << c.shown;
        EXPECT_EQ(places.at(IDC_LOGO).rect, c.logo) << c.shown;
        EXPECT_EQ(places.at(IDC_PICTURE_FRAME).rect, c.panel) << c.shown;
        EXPECT_EQ(places.at(IDC_PICTURE_FRAME).visibility, c.panelVisibility) << c.shown;
        for (int id = IDC_PLAYLIST_HEADER; id <= IDC_BTN_HIDE_PLAYLIST; ++id)
            EXPECT_EQ(places.at(id).visibility, c.pane) << id;
    }
    // A logo wider than a narrow picture area goes left of it: (W - P - 403) / 2 + 1 < 0.
    EXPECT_EQ(PictureAreaFor({500, 400}, 192, true).logo.x(), -46);
}

TEST(MainWindowGeometry, BelowAClientWidthOf550TheOpenPlaylistAndToolboxButtonsHide) {
    for (const auto &[width, visibility] : std::map<int, Visibility>{
             {549, Visibility::Hide}, {550, Visibility::Show}, {800, Visibility::Show}, {300, Visibility::Hide}}) {
        const auto places = Places({{width, 500}, 150, true, false});
        for (int id : {IDC_BTN_OPEN, IDC_BTN_PLAYLIST, IDC_BTN_TOOLBOX})
            EXPECT_EQ(places.at(id).visibility, visibility) << width << " " << id;
        EXPECT_EQ(places.at(IDC_BTN_LANGUAGE).visibility, Visibility::Hide) << width;
    }
}

TEST(MainWindowGeometry, FullScreenShowsOnlyThePictureOverTheWholeClientArea) {
    const auto places = Places({{1920, 1080}, 192, true, true});
    EXPECT_EQ(places.at(IDC_VIDEO).rect, QRect(0, 0, 1920, 1080));
    EXPECT_EQ(places.at(IDC_VIDEO).visibility, Visibility::Show);
    EXPECT_EQ(places.at(IDC_PICTURE_FRAME).rect, QRect(0, 0, 1920, 1080)) << "the context menu's area";
    for (int id = IDC_PLAYLIST_HEADER; id <= IDC_FRAME_TIME; ++id)
        if (places.count(id)) EXPECT_EQ(places.at(id).visibility, Visibility::Hide) << id;
}

TEST(MainWindowGeometry, AWindowSmallerThanItsControlsGivesNoNegativeSize) {
    for (const ControlPlace &p : LayoutControls({{120, 60}, 192, true, false})) {
        EXPECT_GE(p.rect.width(), 0) << p.nId;
        EXPECT_GE(p.rect.height(), 0) << p.nId;
    }
}

TEST(MainWindowGeometry, TheFrameIsPaintedFromTheBorderPictures) {
    const auto pieces = FramePieces({907, 697});
    ASSERT_EQ(pieces.size(), 9u);
    struct Expected {
        int bitmap;
        QRect source, target;
    };
    const Expected expected[] = {
        {140, {0, 0, 1, 31}, {0, 0, 907, 31}},      {138, {0, 26, 6, 4}, {0, 31, 907, 4}},
        {139, {0, 30, 4, 1}, {0, 35, 4, 654}},      {139, {0, 30, 4, 1}, {4, 35, 4, 654}},
        {138, {0, 30, 4, 1}, {903, 35, 4, 654}},    {138, {0, 30, 4, 1}, {899, 35, 4, 654}},
        {138, {0, 26, 6, 4}, {0, 693, 907, 4}},     {138, {0, 26, 6, 4}, {0, 689, 907, 4}},
        {271, {0, 0, 128, 29}, {8, 0, 128, 29}},
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i].nBitmap, expected[i].bitmap) << i;
        EXPECT_EQ(pieces[i].source, expected[i].source) << i;
        EXPECT_EQ(pieces[i].target, expected[i].target) << i;
    }
    // The client area lies exactly inside: the side borders run from the band to the bottom.
    EXPECT_EQ(QRect(0, 0, 907, 697).marginsRemoved(kFrameMargins), QRect(8, 35, 891, 654));
}

TEST(MainWindowGeometry, TitleButtonsSitAtTheRightOfTheBandAndAreHitInsideOnly) {
    const TitleButtonRects r = TitleButtonsFor(907);
    EXPECT_EQ(r.close, QRect(882, 5, 19, 18));
    EXPECT_EQ(r.maximize, QRect(861, 5, 19, 18));
    EXPECT_EQ(r.minimize, QRect(840, 5, 19, 18));
    EXPECT_EQ(r.menu, QRect(796, 5, 19, 18));
    EXPECT_EQ(TitleButtonAt(r, {882, 5}), TitleButton::Close);
    EXPECT_EQ(TitleButtonAt(r, {900, 22}), TitleButton::Close);
    EXPECT_EQ(TitleButtonAt(r, {901, 22}), TitleButton::None);  // right and bottom edges are outside
    EXPECT_EQ(TitleButtonAt(r, {880, 10}), TitleButton::None);  // the gap between two buttons
    EXPECT_EQ(TitleButtonAt(r, {870, 10}), TitleButton::Maximize);
    EXPECT_EQ(TitleButtonAt(r, {850, 10}), TitleButton::Minimize);
    EXPECT_EQ(TitleButtonAt(r, {805, 10}), TitleButton::Menu);
    EXPECT_EQ(TitleButtonAt(r, {400, 10}), TitleButton::None);
    // The maximize button shows the restore pictures while the window is maximized.
    EXPECT_EQ(TitleButtonPictures(TitleButton::Maximize, false), (ButtonPictures{241, 242, 243}));
    EXPECT_EQ(TitleButtonPictures(TitleButton::Maximize, true), (ButtonPictures{252, 253, 254}));
    EXPECT_EQ(TitleButtonPictures(TitleButton::Close, false), (ButtonPictures{250, 251, 240}));
}

TEST(MainWindowGeometry, TheBordersResizeTheTitleBandMovesAndTheClientAreaDoesNeither) {
    const QSize w(907, 697);
    struct Case {
        QPoint at;
        bool resizable;
        FrameZone zone;
        Qt::Edges edges;
    };
    const Case cases[] = {
        {{3, 300}, true, FrameZone::Resize, Qt::LeftEdge},
        {{903, 300}, true, FrameZone::Resize, Qt::RightEdge},
        {{400, 693}, true, FrameZone::Resize, Qt::BottomEdge},
        {{400, 2}, true, FrameZone::Resize, Qt::TopEdge},
        {{2, 2}, true, FrameZone::Resize, Qt::LeftEdge | Qt::TopEdge},
        {{10, 690}, true, FrameZone::Resize, Qt::LeftEdge | Qt::BottomEdge},
        {{900, 690}, true, FrameZone::Resize, Qt::RightEdge | Qt::BottomEdge},
        {{400, 15}, true, FrameZone::Caption, {}},
        {{400, 33}, true, FrameZone::Caption, {}},
        {{400, 300}, true, FrameZone::None, {}},
        // Maximized or in full screen nothing resizes: the edge of the band still moves.
        {{400, 2}, false, FrameZone::Caption, {}},
        {{3, 300}, false, FrameZone::None, {}},
    };
    for (const Case &c : cases) {
        const FrameHit hit = FrameHitAt(c.at, w, c.resizable);
        EXPECT_EQ(hit.zone, c.zone) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(hit.edges, c.edges) << c.at.x() << "," << c.at.y();
    }
}

TEST(MainWindowGeometry, TheDividerIsHitNearThePanelEdgeAndThePlaylistStaysAtLeast150Wide) {
    const QSize panel(505, 414);
    EXPECT_FALSE(OnDivider({499, 10}, panel));
    EXPECT_TRUE(OnDivider({500, 10}, panel));
    EXPECT_TRUE(OnDivider({507, 414}, panel));
    EXPECT_FALSE(OnDivider({508, 10}, panel));
    EXPECT_FALSE(OnDivider({503, 415}, panel));

    struct Case {
        int P, dx, W;
        bool fileOpen;
        int expected;
    };
    const Case cases[] = {
        {192, 72, 891, true, 150},    // dragged to make it 120 wide: it stops at 150
        {192, -20, 891, true, 212},   // widened
        {192, -900, 891, true, 888},  // with a file: the picture may shrink to nothing
        {192, -900, 891, false, 488}, // without one the logo's width stays: P + 403 <= W
        {487, -5, 891, false, 487},   // P + 404 = W: widening is ignored
        {487, 5, 891, false, 482},    // narrowing still works
    };
    for (const Case &c : cases)
        EXPECT_EQ(DraggedPlaylistWidth(c.P, c.dx, c.W, c.fileOpen), c.expected) << c.P << " " << c.dx;
    EXPECT_EQ(DividerLine({891, 654}, 192), QRect(697, 1, 1, 569));
}

TEST(MainWindowGeometry, WithNoFileTheWindowKeepsRoomForThePlaylistAndAPicture) {
    EXPECT_EQ(MinimumWindowSize(false, 192), QSize(604, 400));
    EXPECT_EQ(MinimumWindowSize(false, 300), QSize(712, 400));
    EXPECT_EQ(MinimumWindowSize(true, 192), kSystemMinimumWindowSize);
}

TEST(MainWindowGeometry, ViewSizesCentreTheWindowAndClampItToTheScreen) {
    const QRect screen(0, 0, 1920, 1080);
    // A 704 x 288 picture counts as 704 x 576: at normal size 907 x 697 at (506, 191).
    EXPECT_EQ(ViewSizeWindowRect(VIEW_NORMAL, {704, 288}, 192, screen), QRect(506, 191, 907, 697));
    // Double: 1611 wide at x = 154; y comes out negative, so y = 0 and the height is the screen's.
    EXPECT_EQ(ViewSizeWindowRect(VIEW_DOUBLE, {704, 288}, 192, screen), QRect(154, 0, 1611, 1080));
    // 704 x 240 counts as 704 x 480; half and quarter sizes truncate.
    EXPECT_EQ(ViewSizeWindowRect(VIEW_NORMAL, {704, 240}, 192, screen), QRect(506, 239, 907, 601));
    EXPECT_EQ(ViewSizeWindowRect(VIEW_HALF, {352, 288}, 192, screen), QRect(770, 407, 379, 265));
    EXPECT_EQ(ViewSizeWindowRect(VIEW_QUARTER, {1918, 1078}, 150, screen), QRect(640, 345, 640, 390));
    // Wider than the screen: x = 0 and the screen's width.
    EXPECT_EQ(ViewSizeWindowRect(VIEW_DOUBLE, {1280, 720}, 192, screen), QRect(0, 0, 1920, 1080));
    // On a second screen the rectangle is on that screen.
    EXPECT_EQ(ViewSizeWindowRect(VIEW_NORMAL, {704, 288}, 192, QRect(1920, 0, 1280, 1024)),
              QRect(1920 + 186, 163, 907, 697));
    EXPECT_EQ(ViewSizeWindowRect(VIEW_DOUBLE, {704, 576}, 192, QRect(-1280, 0, 1280, 1024)),
              QRect(-1280, 0, 1280, 1024));
    // No picture size, or a code that is not a size: nothing.
    EXPECT_TRUE(ViewSizeWindowRect(VIEW_NORMAL, {0, 0}, 192, screen).isNull());
    EXPECT_TRUE(ViewSizeWindowRect(VIEW_FULL_SCREEN, {704, 576}, 192, screen).isNull());
    EXPECT_TRUE(ViewSizeWindowRect(5, {704, 576}, 192, screen).isNull());
    EXPECT_EQ(DisplayPictureSize({704, 288}), QSize(704, 576));
    EXPECT_EQ(DisplayPictureSize({704, 240}), QSize(704, 480));
    EXPECT_EQ(DisplayPictureSize({352, 288}), QSize(352, 288));
}

TEST(MainWindowGeometry, OnTopModesFollowThePlayState) {
    for (std::int32_t state : {PLAY_STATE_CLOSED, PLAY_STATE_PLAYING, PLAY_STATE_PAUSED, PLAY_STATE_STOPPED}) {
        EXPECT_FALSE(StaysOnTop(ON_TOP_NEVER, state));
        EXPECT_EQ(StaysOnTop(ON_TOP_WHEN_PLAYING, state), state == PLAY_STATE_PLAYING);
        EXPECT_TRUE(StaysOnTop(ON_TOP_ALWAYS, state));
    }
    EXPECT_EQ(NextOnTopMode(ON_TOP_NEVER), ON_TOP_WHEN_PLAYING);
    EXPECT_EQ(NextOnTopMode(ON_TOP_WHEN_PLAYING), ON_TOP_ALWAYS);
    EXPECT_EQ(NextOnTopMode(ON_TOP_ALWAYS), ON_TOP_NEVER);
    EXPECT_EQ(FloatBarButtonPictures(IDC_BTN_ON_TOP, ON_TOP_NEVER), (ButtonPictures{164, 165, 163}));
    EXPECT_EQ(FloatBarButtonPictures(IDC_BTN_ON_TOP, ON_TOP_WHEN_PLAYING), (ButtonPictures{292, 293, 288}));
    EXPECT_EQ(FloatBarButtonPictures(IDC_BTN_ON_TOP, ON_TOP_ALWAYS), (ButtonPictures{289, 290, 291}));
    EXPECT_EQ(FloatBarButtonPictures(IDC_BTN_FULL_SCREEN, ON_TOP_ALWAYS), (ButtonPictures{155, 156, 157}));
}

TEST(MainWindowGeometry, TheFloatingBarCoversTheTopOfThePictureAndShowsWhileTheMouseIsThere) {
    const QRect picture(195, 87, 696, 568);
    EXPECT_EQ(FloatBarRect(picture), QRect(195, 87, 696, 21));
    EXPECT_TRUE(FloatBarShows({195, 87}, picture));
    EXPECT_TRUE(FloatBarShows({890, 107}, picture));
    EXPECT_FALSE(FloatBarShows({890, 108}, picture));
    EXPECT_FALSE(FloatBarShows({194, 90}, picture));
    EXPECT_FALSE(FloatBarShows({300, 86}, picture));
    EXPECT_EQ(kFloatButtonLeft, (std::array<int, 5>{0, 19, 38, 57, 76}));
}

TEST(MainWindowGeometry, APictureKeepsItsShapeInsideItsAreaUnlessStretched) {
    const QRect area(1, 1, 696, 568);
    // 16:9 in a 4:3-ish area: full width, bars above and below.
    EXPECT_EQ(FitPicture(area, {1920, 1080}, false), QRect(1, 89, 696, 392));
    // 4:3 in a wide area: full height, bars left and right.
    EXPECT_EQ(FitPicture({0, 0, 1000, 300}, {400, 300}, false), QRect(300, 0, 400, 300));
    // The same shape fills it; stretched, anything fills it.
    EXPECT_EQ(FitPicture({0, 0, 800, 600}, {400, 300}, false), QRect(0, 0, 800, 600));
    EXPECT_EQ(FitPicture(area, {1920, 1080}, true), area);
    // No picture, or no area: the area.
    EXPECT_EQ(FitPicture(area, {}, false), area);
    EXPECT_EQ(FitPicture({5, 5, 0, 0}, {704, 576}, false), QRect(5, 5, 0, 0));
}

}  // namespace
