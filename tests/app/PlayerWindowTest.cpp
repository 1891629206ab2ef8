// The main window over the real library: opening recordings and other files, moving video in
// the video area, pause, steps, keys, the on-picture text and the about box.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <thread>

#include "CAboutDlg.h"
#include "CKorvexDlg.h"
#include "EventCounter.h"
#include "MainWindowTemplate.h"
#include "MediaFiles.h"
#include "PictureFit.h"
#include "RecordingFixture.h"
#include "TempFolder.h"
#include "VideoSurfaceWidget.h"
#include "WindowTestSupport.h"

namespace {

const std::string &Recording() {
    static const std::string path = korvex::test::makeRecording({"--seconds", "6", "--size", "352x288"});
    return path;
}


struct Box {
    QString title;
    QString text;
};

// Runs `action`; a message box it raises is read and closed. Empty when none appeared.
Box WatchMessageBox(const std::function<void()> &action) {
    Box seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen = {box->windowTitle(), box->text()};
            box->accept();
        }
    });
    poll.start(20);
    action();
    return seen;
}

class PlayerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // English, whatever the locale: the texts below are the English ones.
        m_dlg = ShowEnglishWindow(m_settings.path());
        ASSERT_TRUE(m_dlg);
    }
    void TearDown() override { m_dlg.reset(); }

    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(m_dlg->VideoArea(), static_cast<Qt::Key>(key), mods);
    }
    std::int32_t State() const { return m_dlg->Player()->PlayState(); }

    TempFolder m_settings;
    std::unique_ptr<CKorvexDlg> m_dlg;
};

TEST_F(PlayerWindow, FileThatIsNotThereOrThatNoEngineTakesShowsPlayFailed) {
    for (const std::string &path :
         {std::string("/nonexistent/cam.mp4"), korvex::test::JunkFile(), std::string()}) {
        m_dlg->SetFilePath(QString::fromStdString(path).toStdWString());
        Box box = WatchMessageBox([&] { EXPECT_FALSE(m_dlg->OpenPlayFile()); });
        EXPECT_EQ(box.title, "Player") << path;
        EXPECT_EQ(box.text, "Play failed.") << path;
        EXPECT_EQ(State(), PLAY_STATE_CLOSED);
    }
}

TEST_F(PlayerWindow, CommonFormatFilePlaysThroughTheCommonFormatEngine) {
    ASSERT_FALSE(korvex::test::AviFile().empty());
    m_dlg->SetFilePath(QString::fromStdString(korvex::test::AviFile()).toStdWString());
    bool opened = false;
    Box box = WatchMessageBox([&] { opened = m_dlg->OpenPlayFile(); });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(box.text.isEmpty()) << box.text.toStdString();
    EXPECT_EQ(m_dlg->Player()->EngineType(), ENGINE_COMMON_FORMAT);
    EXPECT_EQ(State(), PLAY_STATE_PLAYING);
    EXPECT_EQ(m_dlg->Player()->FileTime(), 3u);
    Key(Qt::Key_F2);
    EXPECT_EQ(State(), PLAY_STATE_PAUSED);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(State(), PLAY_STATE_CLOSED);
}

TEST_F(PlayerWindow, KeysWithoutAFileDoNothingAndEscapeDoesNotClose) {
    for (int key : {Qt::Key_F2, Qt::Key_Period, Qt::Key_Left, Qt::Key_Right, Qt::Key_Escape,
                    Qt::Key_Return, Qt::Key_Space})
        Key(key);
    Key(Qt::Key_Left, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(m_dlg->isVisible());
    EXPECT_EQ(State(), PLAY_STATE_CLOSED);
}

// Mean absolute difference of two pictures scaled to a common small size.
double Difference(const QImage &a, const QImage &b) {
    const QImage x = a.scaled(64, 48).convertToFormat(QImage::Format_RGB32);
    const QImage y = b.scaled(64, 48).convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < 48; ++row)
        for (int col = 0; col < 64; ++col) {
            QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (64.0 * 48 * 3);
}

bool IsFlat(const QImage &image) {
    const QImage small = image.scaled(32, 24).convertToFormat(QImage::Format_RGB32);
    const QRgb first = small.pixel(0, 0);
    for (int row = 0; row < 24; ++row)
        for (int col = 0; col < 32; ++col)
            if (small.pixel(col, row) != first) return false;
    return true;
}

// Opaque yellow pixels in the top left corner, where the on-picture text goes.
int YellowPixels(const QImage &picture) {
    int yellow = 0;
    for (int y = 0; y < std::min(60, picture.height()); ++y)
        for (int x = 0; x < std::min(200, picture.width()); ++x) {
            QRgb p = picture.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 60) ++yellow;
        }
    return yellow;
}

TEST_F(PlayerWindow, RecordingShowsMovingVideoPausesStepsAndCloses) {
    ASSERT_FALSE(Recording().empty());
    m_dlg->SetFilePath(QString::fromStdString(Recording()).toStdWString());
    ASSERT_TRUE(m_dlg->OpenPlayFile());
    EXPECT_EQ(State(), PLAY_STATE_PLAYING);
    VideoSurfaceWidget *video = m_dlg->VideoArea();
    // The open handed the window's settings to the core whole, the video area among them.
    EXPECT_EQ(m_dlg->Player()->Settings(), m_dlg->Playback());
    EXPECT_EQ(m_dlg->Player()->Settings().hVideoWnd, video->Handle());
    ASSERT_TRUE(WaitFor([&] { return video->FramesPresented() >= 5; }, 5000));

    // The video area as it is painted on screen: not black, not constant over time.
    const QImage first = video->grab().toImage();
    QTest::qWait(600);
    const QImage second = video->grab().toImage();
    EXPECT_FALSE(IsFlat(first));
    EXPECT_GT(Difference(first, second), 0.5);

    // F2 pauses: the picture stands still.
    Key(Qt::Key_F2);
    EXPECT_EQ(State(), PLAY_STATE_PAUSED);
    QTest::qWait(200);
    const std::uint32_t frame = m_dlg->Player()->Proxy()->GetCurrentFrameNum();
    QTest::qWait(300);
    EXPECT_EQ(m_dlg->Player()->Proxy()->GetCurrentFrameNum(), frame);

    // Right and Left step one frame each way and stay paused.
    Key(Qt::Key_Right);
    EXPECT_EQ(m_dlg->Player()->Proxy()->GetCurrentFrameNum(), frame + 1);
    Key(Qt::Key_Left);
    EXPECT_EQ(m_dlg->Player()->Proxy()->GetCurrentFrameNum(), frame);
    EXPECT_EQ(State(), PLAY_STATE_PAUSED);

    // Ctrl+Left goes to the start and writes its text on the still picture.
    Key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(m_dlg->PicText(), "Go to Start");
    EXPECT_EQ(m_dlg->Player()->Proxy()->GetCurrentFrameNum(), 0u);
    EXPECT_TRUE(WaitFor([&] { return YellowPixels(video->CurrentFrame()) > 20; }, 3000))
        << "the text is drawn on the still picture";

    // F2 again plays on; Ctrl+Right goes to the end, and the end of the file stops playback.
    Key(Qt::Key_F2);
    EXPECT_EQ(State(), PLAY_STATE_PLAYING);
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([&] { return State() == PLAY_STATE_STOPPED; }, 5000));
    // Played again from stop, then "." stops and Ctrl+C closes.
    Key(Qt::Key_F2);
    EXPECT_EQ(State(), PLAY_STATE_PLAYING);
    Key(Qt::Key_Period);
    EXPECT_EQ(State(), PLAY_STATE_STOPPED);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(State(), PLAY_STATE_CLOSED);
    EXPECT_EQ(m_dlg->Player()->Proxy(), nullptr);
}

// Over the real library: the video area learns the shape of the file's picture (a 704 x 288
// picture the shape of the 704 x 576 one it is half of), asks for pictures as large as that
// shape fits in the area, and they arrive at that size, so they are drawn without a second
// scaling; a resized area asks again, and a stretched one asks for the whole area.
TEST_F(PlayerWindow, ARecordingKeepsItsShapeAndArrivesAtTheSizeItIsShown) {
    struct Case {
        const char *size;
        QSize shape;
    };
    for (const Case &c : {Case{"640x360", {640, 360}}, Case{"704x288", {704, 576}}}) {
        SCOPED_TRACE(c.size);
        const std::string path = korvex::test::makeRecording({"--seconds", "6", "--size", c.size});
        ASSERT_FALSE(path.empty());
        m_dlg->SetFilePath(QString::fromStdString(path).toStdWString());
        ASSERT_TRUE(m_dlg->OpenPlayFile());
        VideoSurfaceWidget *video = m_dlg->VideoArea();
        for (const QSize window : {QSize(1000, 600), QSize(700, 700)}) {
            m_dlg->showNormal();
            m_dlg->resize(window);
            const auto arrivesAsAsked = [&] {
                const QSize asked = video->PixelSize();
                return !asked.isEmpty() && video->CurrentFrame().size() == asked &&
                       asked == korvex::FitPicture(video->rect(), c.shape, false).size();
            };
            ASSERT_TRUE(WaitFor(arrivesAsAsked, 5000))
                << "asked " << video->PixelSize().width() << "x" << video->PixelSize().height() << ", area "
                << video->width() << "x" << video->height();
            EXPECT_EQ(video->Shape(), c.shape);
            const QRect shown = video->PictureRect();
            EXPECT_TRUE(shown.width() == video->width() || shown.height() == video->height());
            // Centred, to the pixel an odd margin leaves over.
            EXPECT_LE(std::abs(shown.center().x() - video->rect().center().x()), 1);
            EXPECT_LE(std::abs(shown.center().y() - video->rect().center().y()), 1);
        }
        video->SetStretch(true);
        ASSERT_TRUE(WaitFor([&] { return video->CurrentFrame().size() == video->size(); }, 5000));
        EXPECT_EQ(video->PictureRect(), video->rect());
        video->SetStretch(false);
        m_dlg->ClosePlayFile();
        ASSERT_EQ(State(), PLAY_STATE_CLOSED);
    }
}

TEST_F(PlayerWindow, PicturesAndMessagesFromLibraryThreadsReachTheWindow) {
    // A picture with a red left half and a blue right half, as a library thread hands it over.
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 80; ++x) picture.setPixel(x, y, qRgb(255, 0, 0));
    HWND handle = m_dlg->VideoArea()->Handle();
    EventCounter fileEnds(static_cast<QEvent::Type>(QEvent::User + 34));
    m_dlg->installEventFilter(&fileEnds);

    std::thread library([&] {
        SPLAY_IMAGE image{picture.bits(), picture.width(), picture.height(),
                          static_cast<std::int32_t>(picture.bytesPerLine())};
        for (int i = 0; i < 50; ++i) handle->splay.present(handle->splay.user, &image);
        // A burst of the same message is handled once.
        for (int i = 0; i < 5; ++i) handle->splay.post_message(handle->splay.user, SPLAY_WM_FILE_END, 0, 0);
    });
    library.join();
    EXPECT_EQ(m_dlg->VideoArea()->FramesPresented(), 50u);
    ASSERT_TRUE(WaitFor([&] { return fileEnds.Count() > 0; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(fileEnds.Count(), 1);
    m_dlg->removeEventFilter(&fileEnds);

    // Painted as large as the area allows with the picture's shape: red on its left edge, blue
    // on its right edge, and the bars beside it in the picture colour.
    VideoSurfaceWidget *video = m_dlg->VideoArea();
    const QImage shown = video->grab().toImage();
    const QRect fit = video->PictureRect();
    ASSERT_GT(fit.width(), 160);
    EXPECT_NEAR(double(fit.width()) / fit.height(), 160.0 / 120.0, 0.01);
    EXPECT_TRUE(fit.width() == video->width() || fit.height() == video->height());
    const int mid = fit.center().y();
    EXPECT_EQ(QColor(shown.pixel(fit.left() + 2, mid)), QColor(Qt::red));
    EXPECT_EQ(QColor(shown.pixel(fit.right() - 2, mid)), QColor(Qt::blue));
    ASSERT_NE(fit, video->rect()) << "the window's picture area is not 4:3";
    const QPoint bar = fit.top() > 0 ? QPoint(video->width() / 2, fit.top() / 2) : QPoint(fit.left() / 2, mid);
    EXPECT_EQ(QColor(shown.pixel(bar)), korvex::mainwnd::kPictureBackground);
    // Stretched, the picture fills the area.
    video->SetStretch(true);
    EXPECT_EQ(video->PictureRect(), video->rect());
    const QImage stretched = video->grab().toImage();
    EXPECT_EQ(QColor(stretched.pixel(2, shown.height() / 2)), QColor(Qt::red));
    EXPECT_EQ(QColor(stretched.pixel(stretched.width() - 3, 2)), QColor(Qt::blue));
}

TEST_F(PlayerWindow, DecodedFramesGiveTheFrameRateAndTheFilesFirstTimeOnce) {
    SPLAY_FRAME_INFO first{};
    first.nType = SPLAY_FRAME_TYPE_VIDEO_I;
    first.nFrameRate = 25;
    first.nYear = 2026;
    first.nHour = 8;
    SPLAY_FRAME_INFO later = first;
    later.nFrameRate = 30;
    later.nHour = 9;
    m_dlg->OnVideoFrameInfo(first);
    m_dlg->OnVideoFrameInfo(later);
    EXPECT_EQ(m_dlg->FrameRate(), 30);
    EXPECT_EQ(m_dlg->FirstFrameTime(), (std::array<std::int32_t, 7>{2026, 0, 0, 8, 0, 0, 0}));
}

TEST_F(PlayerWindow, OnPictureTextIsDrawnIntoThePicture) {
    // The draw routine paints into the very picture the library is about to show.
    QImage picture(352, 288, QImage::Format_RGB32);
    picture.fill(Qt::black);
    SPLAY_DC dc{picture.bits(), picture.width(), picture.height(), static_cast<std::int32_t>(picture.bytesPerLine())};
    m_dlg->DrawOnPicture(&dc);
    EXPECT_TRUE(IsFlat(picture)) << "no text, nothing drawn";
    m_dlg->SetPicText("Go to End");
    m_dlg->DrawOnPicture(&dc);
    EXPECT_GT(YellowPixels(picture), 20);
    for (int y = 100; y < 288; ++y) EXPECT_EQ(picture.pixel(300, y), qRgb(0, 0, 0));
}

TEST(AboutBox, ShowsThePlayerAndTheLibraryVersion) {
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), " Player");
    QStringList texts;
    for (QLabel *label : about.findChildren<QLabel *>()) texts << label->text();
    EXPECT_TRUE(texts.contains("Player, V6.3.1.5 lite version"));
    auto *library = about.findChild<QLabel *>(QString::number(korvex::cmd::IDC_LIBRARY_VERSION));
    ASSERT_NE(library, nullptr);
    // The library's version, most significant byte first, as the library itself reports it.
    const std::uint32_t version = SPlay_GetSdkVersion();
    ASSERT_NE(version, 0u);
    const std::string expected = "StreamPlay.dll, " + std::to_string(version >> 24) + "." +
                                 std::to_string(version >> 16 & 0xFF) + "." + std::to_string(version >> 8 & 0xFF) +
                                 "." + std::to_string(version & 0xFF);
    EXPECT_EQ(library->text().toStdString(), expected);
    EXPECT_EQ(CAboutDlg::LibraryVersionText(0x01020304), "StreamPlay.dll, 1.2.3.4");
    EXPECT_EQ(CAboutDlg::LibraryVersionText(0xFE000A01), "StreamPlay.dll, 254.0.10.1");
    auto *ok = about.findChild<QWidget *>(QString::number(korvex::cmd::IDOK));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isHidden());
}

}  // namespace
