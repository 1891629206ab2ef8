// The partial zoom window in the main window, over the real library and a recording: opening
// it, the magnification, the mouse on the frame and on the window, the play / set button and
// its message, the wheel over the main view, and every way it closes.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>

#include "CKorvexDlg.h"
#include "CRangeDlg.h"
#include "CZoomThumbnail.h"
#include "CommandIds.h"
#include "RecordingFixture.h"
#include "TempFolder.h"
#include "WaitFor.h"
#include "VideoSurfaceWidget.h"
#include "korvex/SettingsStore.h"

using namespace korvex::cmd;
using korvex::zoom::Point;
using korvex::zoom::Rect;

namespace {

const std::string &Recording() {
    static const std::string path = korvex::test::makeRecording({"--seconds", "6", "--size", "352x288"});
    return path;
}

// Mean absolute difference per channel of two pictures of the same size (255 when they differ
// in size).
double Difference(const QImage &a, const QImage &b) {
    if (a.size() != b.size() || a.isNull()) return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); y += 2)
        for (int x = 0; x < a.width(); x += 2) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * ((a.width() + 1) / 2) * ((a.height() + 1) / 2));
}

// `origin`: where the widget's top left was on the screen when the gesture began; a window
// that follows the mouse moves under it, and the screen position is what tells.
void SendMouse(QWidget *to, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons, QPoint origin) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(pos), QPointF(origin + pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

void SendMouse(QWidget *to, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
    SendMouse(to, type, pos, buttons, to->mapToGlobal(QPoint(0, 0)));
}

// A press at `from`, moves to `to` in a few steps, and the release there (window coordinates
// at the start of the drag).
void Drag(QWidget *window, QPoint from, QPoint to) {
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    SendMouse(window, QEvent::MouseButtonPress, from, Qt::LeftButton, origin);
    for (int i = 1; i <= 4; ++i)
        SendMouse(window, QEvent::MouseMove, from + (to - from) * i / 4, Qt::LeftButton, origin);
    SendMouse(window, QEvent::MouseButtonRelease, to, Qt::NoButton, origin);
}

void Click(QWidget *window, QPoint at) {
    SendMouse(window, QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(window, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

class ZoomWindow : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::SettingsStore store(m_settings.path());
        ASSERT_TRUE(store.open() && store.setNumber("Korvex Language", 2));
        m_dlg = std::make_unique<CKorvexDlg>(nullptr, m_settings.path());
        m_dlg->resize(640, 520);
        m_dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.get()));
        ASSERT_FALSE(Recording().empty());
        m_dlg->SetFilePath(QString::fromStdString(Recording()).toStdWString());
        ASSERT_TRUE(m_dlg->OpenPlayFile());
        ASSERT_TRUE(WaitFor([&] { return Video()->FramesPresented() >= 3; }, 10000));
    }
    void TearDown() override { m_dlg.reset(); }

    std::int32_t State() const { return m_dlg->Player()->PlayState(); }
    VideoSurfaceWidget *Video() const { return m_dlg->VideoArea(); }
    // Opens the zoom window and waits for the thumbnail's first picture.
    CRangeDlg *Open() {
        m_dlg->OnCommand(ID_TOOL_PARTIAL_ZOOM);
        CRangeDlg *zoom = m_dlg->RangeDlg();
        EXPECT_TRUE(zoom && zoom->isVisible());
        if (!zoom) return nullptr;
        EXPECT_TRUE(WaitFor([&] { return !zoom->Thumbnail()->CurrentFrame().isNull(); }, 5000));
        return zoom;
    }
    // The main view's picture once a new one has arrived after `action`.
    QImage ShownAfter(const std::function<void()> &action) {
        const std::uint64_t before = Video()->FramesPresented();
        action();
        EXPECT_TRUE(WaitFor([&] { return Video()->FramesPresented() > before; }, 5000));
        QTest::qWait(50);
        return Video()->CurrentFrame();
    }
    template <typename T> T *Control(CRangeDlg *zoom, int id) { return zoom->findChild<T *>(QString::number(id)); }
    QPoint InThumbnail(CRangeDlg *zoom, Point p) { return zoom->Thumbnail()->pos() + QPoint(p.x, p.y); }

    TempFolder m_settings;
    std::unique_ptr<CKorvexDlg> m_dlg;
};

}  // namespace

// The command pauses playback and opens the window over the video area's bottom-right corner
// with the whole picture in the thumbnail; at 400 percent the main view shows the quarter
// under the frame, taken from the picture at the view's own size; the close button brings the
// whole picture back and stops the thumbnail.
TEST_F(ZoomWindow, OpensPausedMagnifiesAndClosingRestoresTheWholePicture) {
    CRangeDlg *zoom = Open();
    ASSERT_TRUE(zoom);
    EXPECT_EQ(State(), PLAY_STATE_PAUSED);
    const QImage whole = ShownAfter([&] { zoom->Apply(); });
    EXPECT_EQ(zoom->frameGeometry().bottomRight(),
              Video()->mapToGlobal(QPoint(Video()->width() - 1, Video()->height() - 1)));
    EXPECT_EQ(zoom->Thumbnail()->CurrentFrame().size(), QSize(176, 144));
    EXPECT_EQ(zoom->FrameRect(), (Rect{0, 0, 176, 144}));
    EXPECT_TRUE(zoom->Thumbnail()->FrameShown());
    EXPECT_EQ(Control<QPushButton>(zoom, IDC_RANGE_PLAY_SET)->text(), "Play");
    EXPECT_TRUE(Control<QSlider>(zoom, IDC_RANGE_SLIDER)->isVisible());
    EXPECT_EQ(Control<QLineEdit>(zoom, IDC_RANGE_PERCENT)->text(), "100");
    EXPECT_EQ(Control<QLabel>(zoom, IDC_RANGE_PART_LABEL)->text(), "   P      A      R      T");
    // The green frame on the thumbnail's edge.
    const QImage thumb = zoom->Thumbnail()->grab().toImage();
    EXPECT_EQ(QColor(thumb.pixel(0, 70)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(thumb.pixel(175, 143)), QColor(0, 255, 0));

    const QImage enlarged = ShownAfter([&] { Control<QSlider>(zoom, IDC_RANGE_SLIDER)->setValue(300); });
    EXPECT_EQ(zoom->Magnification(), 400);
    EXPECT_EQ(Control<QLineEdit>(zoom, IDC_RANGE_PERCENT)->text(), "400");
    EXPECT_EQ(zoom->FrameRect(), (Rect{66, 54, 110, 90}));
    EXPECT_EQ(zoom->ShownRegion(), (Rect{132, 108, 220, 180}));
    ASSERT_EQ(enlarged.size(), Video()->PixelSize());
    // Each pixel of the enlarged quarter is the pixel of the whole picture it magnifies.
    const int w = enlarged.width(), h = enlarged.height();
    int close = 0, all = 0;
    for (int y = 8; y < h - 8; y += 16)
        for (int x = 8; x < w - 8; x += 16, ++all) {
            const QRgb a = enlarged.pixel(x, y), b = whole.pixel(3 * w / 8 + x / 4, 3 * h / 8 + y / 4);
            if (std::abs(qGray(a) - qGray(b)) < 24) ++close;
        }
    EXPECT_GT(close, all * 9 / 10);

    const QImage restored = ShownAfter([&] { Click(Control<QWidget>(zoom, IDC_RANGE_CLOSE), QPoint(5, 5)); });
    // Counted once the close has been shown: a picture already on its way may still arrive.
    const std::uint64_t thumbPictures = zoom->Thumbnail()->FramesPresented();
    EXPECT_FALSE(zoom->isVisible());
    EXPECT_EQ(zoom->Magnification(), 100);
    EXPECT_LT(Difference(restored, whole), 1.0);
    EXPECT_EQ(State(), PLAY_STATE_PAUSED);
    // The thumbnail gets nothing more: a step reaches only the main view.
    m_dlg->StepForward();
    QTest::qWait(300);
    EXPECT_EQ(zoom->Thumbnail()->FramesPresented(), thumbPictures);

    // Opened again, the same window, at 100 percent.
    EXPECT_EQ(Open(), zoom);
    EXPECT_EQ(zoom->Magnification(), 100);
}

// While the frame is active a click puts it there, against a corner when near one, and a drag
// from inside it moves it, kept inside the thumbnail; elsewhere the window is dragged, but not
// by its right strip. Steps while paused reach the thumbnail, and a resized view the enlarged
// part.
TEST_F(ZoomWindow, TheMouseMovesTheFrameAndTheWindow) {
    CRangeDlg *zoom = Open();
    ASSERT_TRUE(zoom);
    zoom->SetMagnification(400);
    Click(zoom, InThumbnail(zoom, {2, 3}));
    EXPECT_EQ(zoom->FrameRect(), (Rect{0, 0, 44, 36}));
    EXPECT_EQ(zoom->ShownRegion(), (Rect{0, 0, 88, 72}));
    Click(zoom, InThumbnail(zoom, {174, 142}));
    EXPECT_EQ(zoom->FrameRect(), (Rect{132, 108, 176, 144}));
    Click(zoom, InThumbnail(zoom, {60, 50}));
    EXPECT_EQ(zoom->Centre(), (Point{60, 50}));
    Drag(zoom, InThumbnail(zoom, {60, 50}), InThumbnail(zoom, {90, 30}));
    EXPECT_EQ(zoom->Centre(), (Point{90, 30}));
    Drag(zoom, InThumbnail(zoom, {90, 30}), InThumbnail(zoom, {170, 10}));
    EXPECT_EQ(zoom->FrameRect(), (Rect{132, 0, 176, 36}));

    const QPoint at = zoom->pos();
    const QPoint below(20, zoom->height() - 4);
    Drag(zoom, below, below + QPoint(-30, -25));
    EXPECT_EQ(zoom->pos(), at + QPoint(-30, -25));
    EXPECT_EQ(zoom->FrameRect(), (Rect{132, 0, 176, 36}));
    const QPoint strip(zoom->width() - 5, zoom->height() - 10);
    Drag(zoom, strip, strip + QPoint(-40, -40));
    EXPECT_EQ(zoom->pos(), at + QPoint(-30, -25));

    const std::uint64_t thumbPictures = zoom->Thumbnail()->FramesPresented();
    m_dlg->StepForward();
    EXPECT_TRUE(WaitFor([&] { return zoom->Thumbnail()->FramesPresented() > thumbPictures; }, 3000));

    // A larger view gets the still, enlarged part again at its new size.
    const QSize before = Video()->PixelSize();
    m_dlg->resize(m_dlg->width() + 120, m_dlg->height() + 90);
    EXPECT_TRUE(WaitFor([&] {
        const QImage shown = Video()->CurrentFrame();
        return shown.size() == Video()->PixelSize() && shown.size() != before;
    }, 5000));
}

// "Play" posts WM_PLAY_PAUSE and the main window plays on: the frame becomes inactive (it no
// longer moves, the slider hides, the button offers "Set"); "Set" pauses again. Closing while
// playing pauses, restores the whole picture and lets the main window play on.
TEST_F(ZoomWindow, PlayAndSetTogglePlaybackThroughTheMainWindow) {
    CRangeDlg *zoom = Open();
    ASSERT_TRUE(zoom);
    zoom->SetMagnification(200);
    auto *button = Control<QPushButton>(zoom, IDC_RANGE_PLAY_SET);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(zoom->FrameActive());
    EXPECT_EQ(button->text(), "Set");
    EXPECT_TRUE(Control<QSlider>(zoom, IDC_RANGE_SLIDER)->isHidden());
    EXPECT_TRUE(WaitFor([&] { return State() == PLAY_STATE_PLAYING; }, 2000));
    EXPECT_FALSE(zoom->Thumbnail()->FrameShown());
    const Point centre = zoom->Centre();
    Click(zoom, InThumbnail(zoom, {10, 10}));
    EXPECT_EQ(zoom->Centre(), centre);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(zoom->FrameActive());
    EXPECT_EQ(button->text(), "Play");
    EXPECT_TRUE(WaitFor([&] { return State() == PLAY_STATE_PAUSED; }, 2000));

    // Pausing and playing from the main window keep the frame with the play state.
    m_dlg->PlayOrPause();
    EXPECT_FALSE(zoom->FrameActive());
    zoom->reject();  // as Esc or the window manager close it
    EXPECT_FALSE(zoom->isVisible());
    EXPECT_EQ(zoom->Magnification(), 100);
    EXPECT_EQ(zoom->ShownRegion(), (Rect{0, 0, 352, 288}));
    EXPECT_TRUE(WaitFor([&] { return State() == PLAY_STATE_PLAYING; }, 2000));
}

// While the window is open the wheel over the main view zooms around the pointer; closed, the
// wheel leaves the view alone.
TEST_F(ZoomWindow, TheWheelOverTheMainViewZoomsAroundThePointer) {
    auto wheel = [&](QPointF at, int delta) {
        QWheelEvent event(at, Video()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(Video(), &event);
    };
    CRangeDlg *zoom = Open();
    ASSERT_TRUE(zoom);
    // In the middle the frame keeps its centre.
    const QPointF middle(Video()->width() / 2.0, Video()->height() / 2.0);
    wheel(middle, 240);
    EXPECT_EQ(zoom->Magnification(), 144);
    EXPECT_EQ(zoom->Centre(), korvex::zoom::kThumbCentre);
    EXPECT_EQ(zoom->FrameRect(), (Rect{27, 22, 149, 122}));
    // At the bottom right corner of the picture, which keeps its shape with bars beside it,
    // the frame keeps its bottom right corner.
    const QRect picture = Video()->PictureRect();
    ASSERT_NE(picture, Video()->rect()) << "the view shows no bars";
    for (int i = 0; i < 6; ++i) wheel(QPointF(picture.x() + picture.width(), picture.y() + picture.height()), 120);
    EXPECT_EQ(zoom->Magnification(), 432);
    EXPECT_NEAR(zoom->FrameRect().right, 149, 1);
    EXPECT_NEAR(zoom->FrameRect().bottom, 122, 1);
    EXPECT_EQ(Control<QLineEdit>(zoom, IDC_RANGE_PERCENT)->text(), "432");
    EXPECT_EQ(Control<QSlider>(zoom, IDC_RANGE_SLIDER)->value(), 332);
    EXPECT_EQ(zoom->ShownRegion().Width(), 352 * zoom->FrameRect().Width() / 176);

    zoom->OnClose();
    wheel(middle, 120);
    EXPECT_EQ(zoom->Magnification(), 100);
}

// Stopping playback closes the window with the whole picture; closing the file closes and
// resets it; the command does nothing while stopped or with the window already open.
TEST_F(ZoomWindow, StopAndCloseFileCloseTheWindow) {
    CRangeDlg *zoom = Open();
    ASSERT_TRUE(zoom);
    const QPoint placed = zoom->pos();
    zoom->move(placed + QPoint(-50, -50));
    m_dlg->OnCommand(ID_TOOL_PARTIAL_ZOOM);
    EXPECT_EQ(zoom->pos(), placed + QPoint(-50, -50));

    zoom->SetMagnification(800);
    m_dlg->StopPlay();
    EXPECT_EQ(State(), PLAY_STATE_STOPPED);
    EXPECT_FALSE(zoom->isVisible());
    EXPECT_EQ(zoom->Magnification(), 100);
    m_dlg->OnCommand(ID_TOOL_PARTIAL_ZOOM);
    EXPECT_FALSE(zoom->isVisible());

    m_dlg->PlayOrPause();
    ASSERT_EQ(State(), PLAY_STATE_PLAYING);
    ASSERT_EQ(Open(), zoom);
    zoom->SetMagnification(600);
    m_dlg->ClosePlayFile();
    EXPECT_EQ(State(), PLAY_STATE_CLOSED);
    EXPECT_FALSE(zoom->isVisible());
    EXPECT_EQ(zoom->Magnification(), 100);
    EXPECT_TRUE(zoom->Thumbnail()->CurrentFrame().isNull());
}
