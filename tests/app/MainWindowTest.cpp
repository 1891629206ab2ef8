// The skinned main window itself (offscreen): its template's controls, the frame's title
// buttons and title band, full screen, view sizes, on-top modes, the floating bar, the playlist
// divider, the width rule, the smallest size and the keys that open the main menu.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "CBitmapSlider.h"
#include "CFloatDlg.h"
#include "CIHListBox.h"
#include "CKorvexDlg.h"
#include "CMyStatic.h"
#include "CSkinButton.h"
#include "CStaticTitle.h"
#include "MainWindowGeometry.h"
#include "MainWindowTemplate.h"
#include "ModalAnswers.h"
#include "RecordingFixture.h"
#include "SkinBitmap.h"
#include "TempFolder.h"
#include "WindowTestSupport.h"
#include "VideoSurfaceWidget.h"

using namespace korvex::cmd;
using namespace korvex::mainwnd;

namespace {

const std::string &Recording() {
    static const std::string path = korvex::test::makeRecording({"--seconds", "8", "--size", "352x288"});
    return path;
}

// A mouse event as the window system delivers it, sent straight to `widget`.
void Mouse(QWidget *widget, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton,
           Qt::MouseButton button = Qt::NoButton) {
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
void Click(QWidget *widget, QPoint pos) {
    Mouse(widget, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    Mouse(widget, QEvent::MouseButtonRelease, pos, Qt::NoButton, Qt::LeftButton);
}

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        m_dlg = ShowEnglishWindow(m_settings.path());
        ASSERT_TRUE(m_dlg);
    }
    void TearDown() override { m_dlg.reset(); }

    void Open() {
        ASSERT_FALSE(Recording().empty());
        m_dlg->SetFilePath(QString::fromStdString(Recording()).toStdWString());
        ASSERT_TRUE(m_dlg->OpenPlayFile());
        ASSERT_EQ(State(), PLAY_STATE_PLAYING);
    }
    std::int32_t State() const { return m_dlg->Player()->PlayState(); }
    QWidget *Client() const { return m_dlg->ClientArea(); }
    CFloatDlg *Bar() const { return m_dlg->FloatBar(); }
    QRect TitleButton(korvex::mainwnd::TitleButton which) const {
        const TitleButtonRects r = TitleButtonsFor(m_dlg->width());
        switch (which) {
        case TitleButton::Menu: return r.menu;
        case TitleButton::Minimize: return r.minimize;
        case TitleButton::Maximize: return r.maximize;
        default: return r.close;
        }
    }
    // A mouse move over the picture area at `pos` (picture coordinates), as the window sees it.
    void MoveOverPicture(QPoint pos) {
        QWidget *video = m_dlg->VideoArea();
        Mouse(video, QEvent::MouseMove, pos);
    }

    TempFolder m_settings;
    std::unique_ptr<CKorvexDlg> m_dlg;
};

TEST_F(MainWindow, IsAFramelessWindowWithEveryControlOfItsTemplate) {
    EXPECT_TRUE(m_dlg->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(m_dlg->findChild<QMenuBar *>(), nullptr);
    EXPECT_EQ(Client()->geometry(), m_dlg->rect().marginsRemoved(kFrameMargins));
    for (const ControlTemplate &t : kMainWindowTemplate) {
        QWidget *control = m_dlg->Control(t.nId);
        ASSERT_NE(control, nullptr) << t.nId;
        EXPECT_EQ(control->objectName(), QString::number(t.nId));
        EXPECT_EQ(control->parentWidget(), Client()) << t.nId;
        switch (t.eClass) {
        case ControlClass::SkinButton: {
            auto *button = qobject_cast<CSkinButton *>(control);
            ASSERT_NE(button, nullptr) << t.nId;
            if (t.pictures[0] == 0) break;
            EXPECT_EQ(button->GetNormalId(), t.pictures[0]) << t.nId;
            EXPECT_EQ(button->GetHoverId(), t.pictures[1]) << t.nId;
            EXPECT_EQ(button->GetPressedId(), t.pictures[2]) << t.nId;
            break;
        }
        case ControlClass::Slider: EXPECT_NE(qobject_cast<CBitmapSlider *>(control), nullptr) << t.nId; break;
        case ControlClass::ListBox: EXPECT_NE(qobject_cast<CIHListBox *>(control), nullptr) << t.nId; break;
        case ControlClass::Label:
        case ControlClass::Picture: EXPECT_NE(qobject_cast<CMyStatic *>(control), nullptr) << t.nId; break;
        case ControlClass::PictureArea: EXPECT_EQ(control, m_dlg->VideoArea()); break;
        default: break;
        }
    }
    // After start-up: the logo, the title strip, the bar's copies, the language button and the
    // divider line are hidden; the playlist is shown and the picture panel is not.
    for (int id : {IDC_LOGO, IDC_TITLE_TEXT, IDC_BTN_FULL_SCREEN, IDC_BTN_ON_TOP, IDC_BTN_PLAYER_SETTING,
                   IDC_BTN_LANGUAGE, IDC_DIVIDER, IDC_PICTURE_FRAME})
        EXPECT_TRUE(m_dlg->Control(id)->isHidden()) << id;
    for (int id : {IDC_PLAYLIST, IDC_PLAYLIST_TITLE, IDC_BTN_PLAY, IDC_PROGRESS_SLIDER, IDC_BTN_OPEN, IDC_STATE_TEXT})
        EXPECT_TRUE(m_dlg->Control(id)->isVisible()) << id;
    EXPECT_EQ(m_dlg->ControlAs<CMyStatic>(IDC_PLAYLIST_TITLE)->GetText(), "Playlist");
    // Hiding the playlist from its button shows the panel and gives the button its other pictures.
    m_dlg->OnCommand(IDC_BTN_PLAYLIST);
    EXPECT_FALSE(m_dlg->PlaylistShown());
    EXPECT_TRUE(m_dlg->Control(IDC_PLAYLIST)->isHidden());
    EXPECT_TRUE(m_dlg->Control(IDC_PICTURE_FRAME)->isVisible());
    EXPECT_EQ(m_dlg->VideoArea()->width(), Client()->width() - 3);
    EXPECT_EQ(m_dlg->ControlAs<CSkinButton>(IDC_BTN_PLAYLIST)->GetNormalId(), kPlaylistHiddenPictures.nNormal);
    EXPECT_EQ(m_dlg->ControlAs<CSkinButton>(IDC_BTN_PLAYLIST)->GetToolTipText(), "Show Playlist");
    m_dlg->OnCommand(IDC_BTN_HIDE_PLAYLIST);
    EXPECT_TRUE(m_dlg->PlaylistShown());
    EXPECT_TRUE(m_dlg->Control(IDC_PLAYLIST)->isVisible());
}

// The pixel at `inside` of title button `which`, as the window paints it.
QColor TitlePixel(CKorvexDlg &dlg, QRect button, QPoint inside) {
    return QColor(dlg.grab(button).toImage().pixel(inside));
}

TEST_F(MainWindow, TitleButtonsLightUpAndActOnlyWhenPressedAndReleasedOnThem) {
    const QRect close = TitleButton(TitleButton::Close), maximize = TitleButton(TitleButton::Maximize);
    // Hover: the close button turns red where its picture is red.
    const QPoint plain(3, 9);
    const QColor normal = TitlePixel(*m_dlg, close, plain);
    Mouse(m_dlg.get(), QEvent::MouseMove, close.center());
    EXPECT_EQ(TitlePixel(*m_dlg, close, plain), QColor(korvex::LoadSkinBitmap(251).toImage().pixel(plain)));
    Mouse(m_dlg.get(), QEvent::MouseMove, {300, 15});
    EXPECT_EQ(TitlePixel(*m_dlg, close, plain), normal);

    // Pressed elsewhere on the band and released over maximize: nothing happens.
    Mouse(m_dlg.get(), QEvent::MouseButtonPress, {300, 15}, Qt::LeftButton, Qt::LeftButton);
    Mouse(m_dlg.get(), QEvent::MouseButtonRelease, maximize.center(), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(m_dlg->isMaximized());
    // Pressed on maximize and released elsewhere, then a release over it after a press
    // elsewhere: still nothing; the first release ended that press.
    Mouse(m_dlg.get(), QEvent::MouseButtonPress, maximize.center(), Qt::LeftButton, Qt::LeftButton);
    Mouse(m_dlg.get(), QEvent::MouseButtonRelease, {300, 15}, Qt::NoButton, Qt::LeftButton);
    Mouse(m_dlg.get(), QEvent::MouseButtonPress, {300, 15}, Qt::LeftButton, Qt::LeftButton);
    Mouse(m_dlg.get(), QEvent::MouseButtonRelease, maximize.center(), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(m_dlg->isMaximized());
    // Pressed and released on it: maximized; pressed again (now the restore button): restored.
    Click(m_dlg.get(), maximize.center());
    ASSERT_TRUE(WaitFor([&] { return m_dlg->isMaximized(); }, 3000));
    const QRect restore = TitleButton(TitleButton::Maximize);
    Click(m_dlg.get(), restore.center());
    ASSERT_TRUE(WaitFor([&] { return !m_dlg->isMaximized(); }, 3000));

    // A double click on the title band maximizes and restores; on a title button it does not.
    QTest::mouseDClick(m_dlg.get(), Qt::LeftButton, {}, {300, 15});
    ASSERT_TRUE(WaitFor([&] { return m_dlg->isMaximized(); }, 3000));
    QTest::mouseDClick(m_dlg.get(), Qt::LeftButton, {}, {300, 15});
    ASSERT_TRUE(WaitFor([&] { return !m_dlg->isMaximized(); }, 3000));

    // The menu button opens the main menu at the cursor, looking pressed while it is open.
    QMenu *main = m_dlg->Menu(IDR_MAIN_MENU);
    Mouse(m_dlg.get(), QEvent::MouseButtonPress, TitleButton(TitleButton::Menu).center(), Qt::LeftButton,
          Qt::LeftButton);
    EXPECT_TRUE(main->isVisible());
    main->close();

    // Close, pressed and released on it, closes the window.
    Click(m_dlg.get(), TitleButton(TitleButton::Close).center());
    EXPECT_FALSE(m_dlg->isVisible());
}

TEST_F(MainWindow, AltAloneAndF10OpenTheMainMenuUnderItsButton) {
    QMenu *main = m_dlg->Menu(IDR_MAIN_MENU);
    QTest::keyClick(m_dlg->VideoArea(), Qt::Key_F10);
    ASSERT_TRUE(main->isVisible());
    EXPECT_EQ(main->activeAction(), main->actions().first());
    // Under the button (moved left only as far as the screen's edge needs).
    const QPoint under = m_dlg->mapToGlobal(TitleButton(TitleButton::Menu).bottomLeft() + QPoint(0, 1));
    EXPECT_EQ(main->pos().y(), under.y());
    EXPECT_EQ(main->pos().x(), std::min(under.x(), m_dlg->screen()->geometry().right() + 1 - main->width()));
    main->close();
    QTest::keyPress(m_dlg->VideoArea(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(m_dlg->VideoArea(), Qt::Key_Alt);
    EXPECT_TRUE(main->isVisible());
    main->close();
    // Alt as part of a combination does not.
    QTest::keyPress(m_dlg->VideoArea(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(m_dlg->VideoArea(), Qt::Key_X, Qt::AltModifier);
    QTest::keyRelease(m_dlg->VideoArea(), Qt::Key_Alt);
    EXPECT_FALSE(main->isVisible());
}

TEST_F(MainWindow, WithNoFileTheWindowKeepsItsMinimumAndWithAFileTheWidthRuleDecidesThreeButtons) {
    EXPECT_EQ(m_dlg->minimumSize(), QSize(192 + 412, 400));
    m_dlg->resize(300, 200);
    EXPECT_EQ(m_dlg->size(), QSize(604, 400));
    Open();
    EXPECT_EQ(m_dlg->minimumSize(), kSystemMinimumWindowSize);
    for (const auto &[clientWidth, shown] : {std::pair{549, false}, std::pair{550, true}, std::pair{520, false}}) {
        m_dlg->resize(clientWidth + 16, 500);
        ASSERT_EQ(Client()->width(), clientWidth);
        for (int id : {IDC_BTN_OPEN, IDC_BTN_PLAYLIST, IDC_BTN_TOOLBOX})
            EXPECT_EQ(m_dlg->Control(id)->isVisible(), shown) << clientWidth << " " << id;
        EXPECT_TRUE(m_dlg->Control(IDC_BTN_LANGUAGE)->isHidden());
    }
    m_dlg->ClosePlayFile();
    EXPECT_EQ(m_dlg->minimumSize(), QSize(604, 400));
}

TEST_F(MainWindow, TheDividerResizesThePlaylistDownTo150) {
    Open();
    QWidget *panel = m_dlg->Control(IDC_PICTURE_FRAME);
    const QPoint start(panel->width() - 1, 100);
    Mouse(Client(), QEvent::MouseMove, start);
    EXPECT_EQ(Client()->cursor().shape(), Qt::SplitHCursor);
    Mouse(Client(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(m_dlg->DraggingDivider());
    // Dragged right by 72: the playlist would be 120 wide and stops at 150; the line shows where.
    Mouse(Client(), QEvent::MouseMove, start + QPoint(72, 0), Qt::LeftButton);
    EXPECT_EQ(m_dlg->PlaylistWidth(), 150);
    QWidget *line = m_dlg->Control(IDC_DIVIDER);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->geometry(), DividerLine(Client()->size(), 150));
    // The pane keeps its place until the button goes up.
    EXPECT_EQ(m_dlg->Control(IDC_PLAYLIST)->width(), 192);
    Mouse(Client(), QEvent::MouseButtonRelease, start + QPoint(72, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(m_dlg->DraggingDivider());
    EXPECT_TRUE(line->isHidden());
    EXPECT_EQ(m_dlg->Control(IDC_PLAYLIST)->width(), 150);
    EXPECT_EQ(m_dlg->VideoArea()->width(), Client()->width() - 150 - 3);
    // Dragged back left by 40 from the new edge: 190.
    const QPoint edge(panel->width(), 100);
    Mouse(Client(), QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
    Mouse(Client(), QEvent::MouseMove, edge - QPoint(40, 0), Qt::LeftButton);
    Mouse(Client(), QEvent::MouseButtonRelease, edge - QPoint(40, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(m_dlg->PlaylistWidth(), 190);
}

TEST_F(MainWindow, FullScreenOnlyWhilePlayingOrPausedCoversTheScreenAndComesBack) {
    const QRect before = m_dlg->geometry();
    m_dlg->ToggleFullScreen();
    EXPECT_FALSE(m_dlg->IsFullScreen()) << "no file";
    Open();
    m_dlg->StopPlay();
    m_dlg->ToggleFullScreen();
    EXPECT_FALSE(m_dlg->IsFullScreen()) << "stopped";
    EXPECT_EQ(m_dlg->geometry(), before);

    m_dlg->PlayOrPause();  // plays the stopped file again
    ASSERT_EQ(State(), PLAY_STATE_PLAYING);
    // A double click on the picture toggles it.
    QTest::mouseDClick(m_dlg->VideoArea(), Qt::LeftButton, {}, {50, 50});
    ASSERT_TRUE(m_dlg->IsFullScreen());
    const QRect screen = m_dlg->screen()->geometry();
    ASSERT_TRUE(WaitFor([&] { return m_dlg->geometry() == screen; }, 3000));
    EXPECT_TRUE(m_dlg->isFullScreen());
    EXPECT_EQ(Client()->geometry(), m_dlg->rect());
    EXPECT_EQ(m_dlg->VideoArea()->geometry(), Client()->rect());
    for (int id : {IDC_PLAYLIST, IDC_PLAYLIST_HEADER, IDC_BOTTOM_PANEL, IDC_PROGRESS_SLIDER, IDC_BTN_PLAY,
                   IDC_STATE_TEXT, IDC_FRAME_TIME, IDC_BTN_TOOLBOX})
        EXPECT_TRUE(m_dlg->Control(id)->isHidden()) << id;
    EXPECT_EQ(Bar()->Button(IDC_BTN_FULL_SCREEN)->GetToolTipText(), "Cancel Full Screen");
    // Paused it stays; toggled again it comes back where it was, with its controls.
    m_dlg->PlayOrPause();
    ASSERT_EQ(State(), PLAY_STATE_PAUSED);
    m_dlg->OnCommand(ID_VIEW_FULL_SCREEN);
    EXPECT_FALSE(m_dlg->IsFullScreen());
    ASSERT_TRUE(WaitFor([&] { return m_dlg->geometry() == before; }, 3000));
    EXPECT_TRUE(m_dlg->Control(IDC_PLAYLIST)->isVisible());
    EXPECT_EQ(Bar()->Button(IDC_BTN_FULL_SCREEN)->GetToolTipText(), "Full Screen");

    // Stopping, or closing the file, ends full screen: it could not be left otherwise.
    for (auto end : {&CKorvexDlg::StopPlay, &CKorvexDlg::ClosePlayFile}) {
        if (State() != PLAY_STATE_PLAYING) m_dlg->PlayOrPause();
        m_dlg->ToggleFullScreen();
        ASSERT_TRUE(m_dlg->IsFullScreen());
        ((*m_dlg).*end)();
        EXPECT_FALSE(m_dlg->IsFullScreen());
        ASSERT_TRUE(WaitFor([&] { return m_dlg->geometry() == before; }, 3000));
    }
}

TEST_F(MainWindow, ViewSizesFollowThePictureOnTheWindowsScreen) {
    const QRect before = m_dlg->geometry();
    m_dlg->SetViewSize(VIEW_NORMAL);
    EXPECT_EQ(m_dlg->geometry(), before) << "no file";
    Open();
    const QRect screen = m_dlg->screen()->geometry();
    for (int code : {VIEW_NORMAL, VIEW_DOUBLE, VIEW_HALF, VIEW_QUARTER}) {
        m_dlg->OnCommand(code == VIEW_NORMAL   ? ID_VIEW_NORMAL_SIZE
                         : code == VIEW_DOUBLE ? ID_VIEW_DOUBLE_SIZE
                         : code == VIEW_HALF   ? ID_VIEW_HALF_SIZE
                                               : ID_VIEW_QUARTER_SIZE);
        EXPECT_EQ(m_dlg->ViewSize(), code);
        EXPECT_EQ(m_dlg->PictureSize(), QSize(352, 288));
        EXPECT_EQ(m_dlg->geometry(), ViewSizeWindowRect(code, {352, 288}, 192, screen)) << code;
    }
    // The picture area at normal size: the picture with the frame's few pixels around it.
    m_dlg->SetViewSize(VIEW_NORMAL);
    EXPECT_EQ(m_dlg->VideoArea()->size(), QSize(352 - 8, 288 - 8));
    // A closed file leaves no picture size behind for the next engine.
    m_dlg->ClosePlayFile();
    EXPECT_EQ(m_dlg->Player()->PictureWidth(), 0);
}

TEST_F(MainWindow, TheFloatingBarShowsOverTheTopOfThePictureOnly) {
    ASSERT_NE(Bar(), nullptr);
    EXPECT_FALSE(Bar()->isVisible());
    MoveOverPicture({30, 10});
    ASSERT_TRUE(Bar()->isVisible());
    const QRect picture(m_dlg->VideoArea()->mapToGlobal(QPoint(0, 0)), m_dlg->VideoArea()->size());
    EXPECT_EQ(Bar()->geometry(), FloatBarRect(picture));
    for (std::size_t i = 0; i < kFloatBarButtons.size(); ++i)
        EXPECT_EQ(Bar()->Button(kFloatBarButtons[i])->geometry(),
                  QRect(QPoint(kFloatButtonLeft[i], kFloatButtonTop), kFloatButtonSize));
    EXPECT_EQ(Bar()->Background()->geometry(), Bar()->rect());
    // Its tips: the main window's, and the on-top button names the setting it changes.
    EXPECT_EQ(Bar()->Button(IDC_BTN_FULL_SCREEN)->GetToolTipText(), "Full Screen");
    EXPECT_EQ(Bar()->Button(IDC_BTN_NORMAL_SIZE)->GetToolTipText(), "Normal Size");
    EXPECT_EQ(Bar()->Button(IDC_BTN_DOUBLE_SIZE)->GetToolTipText(), "Double Size");
    EXPECT_EQ(Bar()->Button(IDC_BTN_PLAYER_SETTING)->GetToolTipText(), "Player Setting");
    EXPECT_EQ(Bar()->Button(IDC_BTN_ON_TOP)->GetToolTipText(), m_dlg->MenuText(27) + "(Never)");

    // Lower in the picture it goes; back at the top it comes.
    MoveOverPicture({30, 21});
    EXPECT_FALSE(Bar()->isVisible());
    MoveOverPicture({200, 0});
    EXPECT_TRUE(Bar()->isVisible());
    // A move onto a control leaves it as it was: only the window's own moves decide.
    Mouse(m_dlg->Control(IDC_BTN_STOP), QEvent::MouseMove, {5, 5});
    EXPECT_TRUE(Bar()->isVisible());
    // Over the frame or the title band it goes.
    Mouse(m_dlg.get(), QEvent::MouseMove, {300, 15});
    EXPECT_FALSE(Bar()->isVisible());
    // A view-size change hides it too.
    MoveOverPicture({30, 10});
    ASSERT_TRUE(Bar()->isVisible());
    Open();
    MoveOverPicture({30, 10});
    ASSERT_TRUE(Bar()->isVisible());
    Bar()->OnCommand(IDC_BTN_NORMAL_SIZE);
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_EQ(m_dlg->ViewSize(), VIEW_NORMAL);
}

TEST_F(MainWindow, OnTopModesCycleOnTheBarAndFollowThePlayState) {
    auto onTop = [&] { return m_dlg->windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
    m_dlg->OnCommand(ID_TOP_ALWAYS);
    EXPECT_EQ(m_dlg->OnTopMode(), ON_TOP_ALWAYS);
    EXPECT_TRUE(onTop());
    EXPECT_TRUE(m_dlg->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(m_dlg->isVisible()) << "changed on the live window";
    EXPECT_EQ(Bar()->Button(IDC_BTN_ON_TOP)->GetNormalId(), 289);
    // Always -> pressed on the bar -> Never, with the picture of Never.
    MoveOverPicture({30, 10});
    ASSERT_TRUE(Bar()->isVisible());
    QTest::mouseClick(Bar()->Button(IDC_BTN_ON_TOP), Qt::LeftButton);
    EXPECT_EQ(m_dlg->OnTopMode(), ON_TOP_NEVER);
    EXPECT_FALSE(onTop());
    EXPECT_FALSE(m_dlg->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    MoveOverPicture({31, 10});
    EXPECT_EQ(Bar()->Button(IDC_BTN_ON_TOP)->GetNormalId(), 164);
    EXPECT_EQ(Bar()->Button(IDC_BTN_ON_TOP)->GetToolTipText(), m_dlg->MenuText(27) + "(Never)");
    // Never -> When playing: on top only while a file plays, again at every change of state.
    QTest::mouseClick(Bar()->Button(IDC_BTN_ON_TOP), Qt::LeftButton);
    EXPECT_EQ(m_dlg->OnTopMode(), ON_TOP_WHEN_PLAYING);
    EXPECT_EQ(Bar()->Button(IDC_BTN_ON_TOP)->GetNormalId(), 292);
    EXPECT_FALSE(onTop());
    Open();
    EXPECT_TRUE(onTop());
    m_dlg->PlayOrPause();
    EXPECT_FALSE(onTop());
    m_dlg->PlayOrPause();
    EXPECT_TRUE(onTop());
    m_dlg->StopPlay();
    EXPECT_FALSE(onTop());
    EXPECT_TRUE(m_dlg->isVisible());
}

TEST_F(MainWindow, ThePlayerSettingButtonHidesTheBarBeforeTheSettingsOpen) {
    MoveOverPicture({30, 10});
    ASSERT_TRUE(Bar()->isVisible());
    bool barShownAtSettings = true;
    int settings = 0;
    QObject::connect(m_dlg.get(), &CKorvexDlg::commandReceived, [&](int id) {
        if (id != ID_SETTING_PLAYER) return;
        ++settings;
        barShownAtSettings = Bar()->isVisible();
    });
    // The settings dialog opens over the window; it is cancelled.
    ModalAnswers answers;
    answers.Run([&] { QTest::mouseClick(Bar()->Button(IDC_BTN_PLAYER_SETTING), Qt::LeftButton); });
    EXPECT_EQ(answers.dialogs, QStringList{QString::number(IDD_PLAYER_SET)});
    EXPECT_EQ(settings, 1);
    EXPECT_FALSE(barShownAtSettings);
    // Full screen from the bar does nothing without a file playing.
    MoveOverPicture({30, 10});
    QTest::mouseClick(Bar()->Button(IDC_BTN_FULL_SCREEN), Qt::LeftButton);
    EXPECT_FALSE(m_dlg->IsFullScreen());
}

}  // namespace
