// Playback control in the main window over the real engines and korvex-rec recordings: the
// speed ladder, reverse, high-speed jumps at both ends, the end of the file, the status line and
// the progress slider, seeking and volume through the sliders' messages, and snapshots.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "CBitmapSlider.h"
#include "CKorvexDlg.h"
#include "CPlayerSetDlg.h"
#include "CMyStatic.h"
#include "CSkinButton.h"
#include "KorvexEvents.h"
#include "MainWindowTemplate.h"
#include "MediaFiles.h"
#include "MenuResources.h"
#include "PlaybackRules.h"
#include "RecordingFixture.h"
#include "SpeedLadder.h"
#include "TempFolder.h"
#include "VideoSurfaceWidget.h"
#include "WindowTestSupport.h"
#include "korvex/FreeSpace.h"

using namespace korvex::cmd;

namespace {

// 6 s, 352 x 288, with the recorder's clock starting at a known time.
const std::string &ShortRecording() {
    static const std::string path = korvex::test::makeRecording(
        {"--seconds", "6", "--size", "352x288", "--start", "2026-03-05 14:25:01"});
    return path;
}

// 40 s, long enough for a jump of 32 s to land inside.
const std::string &LongRecording() {
    static const std::string path = korvex::test::makeRecording({"--seconds", "40", "--size", "352x288", "--loop"});
    return path;
}

// The text of the first message box `action` raises (which is then closed); empty for none.
QString MessageBoxText(const std::function<void()> &action) {
    QString seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen = box->text();
            box->accept();
        }
    });
    poll.start(20);
    action();
    return seen;
}

class PlaybackControl : public ::testing::Test {
protected:
    void SetUp() override {
        m_dlg = ShowEnglishWindow(m_settings.path());
        ASSERT_TRUE(m_dlg);
    }
    void TearDown() override {
        m_dlg.reset();
        korvex::SetFreeSpaceHook({});
    }

    void Open(const std::string &path) {
        m_dlg->SetFilePath(QString::fromStdString(path).toStdWString());
        ASSERT_TRUE(m_dlg->OpenPlayFile());
        ASSERT_EQ(State(), PLAY_STATE_PLAYING);
    }
    std::int32_t State() const { return m_dlg->Player()->PlayState(); }
    QString Label(int id) const { return m_dlg->ControlAs<CMyStatic>(id)->GetText(); }
    CBitmapSlider *Slider(int id) const { return m_dlg->ControlAs<CBitmapSlider>(id); }
    std::uint32_t Played() const { return m_dlg->Player()->Proxy()->GetPlayedTime(); }
    void PostSlider(int message, int control, int pos) {
        korvex::PostMessage(m_dlg.get(), message, control, pos);
        QTest::qWait(50);
    }
    bool Checked(int menu, int id) const {
        m_dlg->UpdateMenuState();
        QAction *action = korvex::menus::FindCommand(m_dlg->Menu(menu), id);
        return action && action->isChecked();
    }
    bool WaitIndex() {
        return WaitFor([&] { return m_dlg->Player()->Reports().IsIndexReady(); }, 10000);
    }

    TempFolder m_settings;
    std::unique_ptr<CKorvexDlg> m_dlg;
};

TEST_F(PlaybackControl, SpeedLadderWithItsLimitsTextsAndBFrameDrop) {
    ASSERT_FALSE(ShortRecording().empty());
    Open(ShortRecording());
    struct Step {
        bool up;
        std::int32_t level, bframes;
        const char *label;
    };
    // Up past +3 and down past -3 change nothing; speed up from -1 to 0 keeps the drop count
    // (0 here), speed down from 1 to 0 clears it.
    for (const Step &s : {Step{true, 1, 2, "  Speed * 2"}, Step{true, 2, 2, "  Speed * 4"},
                          Step{true, 3, 2, "  Speed * 8"}, Step{true, 3, 2, "  Speed * 8"},
                          Step{false, 2, 2, "  Speed * 4"}, Step{false, 1, 2, "  Speed * 2"},
                          Step{false, 0, 0, "  Playing"}, Step{false, -1, 0, "  Speed / 2"},
                          Step{false, -2, 0, "  Speed / 4"}, Step{false, -3, 0, "  Speed / 8"},
                          Step{false, -3, 0, "  Speed / 8"}, Step{true, -2, 0, "  Speed / 4"}}) {
        m_dlg->OnCommand(s.up ? IDC_BTN_FASTER : IDC_BTN_SLOWER);
        SCOPED_TRACE(s.label);
        EXPECT_EQ(m_dlg->SpeedLevel(), s.level);
        EXPECT_EQ(m_dlg->ThrowBFrames(), s.bframes);
        EXPECT_EQ(Label(IDC_STATE_TEXT), s.label);
    }
    // Paused, neither works; stopped, the level stays; closed, it is undone.
    m_dlg->PlayOrPause();
    m_dlg->SpeedUp();
    m_dlg->SpeedDown();
    EXPECT_EQ(m_dlg->SpeedLevel(), -2);
    EXPECT_EQ(Label(IDC_STATE_TEXT), "  Pause");
    m_dlg->PlayOrPause();
    m_dlg->StopPlay();
    m_dlg->SpeedUp();
    EXPECT_EQ(m_dlg->SpeedLevel(), -2);
    m_dlg->ClosePlayFile();
    EXPECT_EQ(m_dlg->SpeedLevel(), 0);
    m_dlg->SpeedUp();
    EXPECT_EQ(m_dlg->SpeedLevel(), 0);
}

// The speed level has one owner, the player core. Faster and Slower arrive from the keyboard
// (the main menu opened with F10 and walked with the arrow keys), from the speed buttons and from
// the settings dialog (slider, direction and OK); after each, every reader shows the same level:
// the core, the window's status text and state label, and the dialog opened next. The ends come
// from the ladder's table: one more step past either does nothing.
class SpeedFromEveryInput : public PlaybackControl {
protected:
    // The actions from the top of `menu` down to the item of command `id`; empty when none.
    static QList<QAction *> MenuPath(QMenu *menu, int id) {
        for (QAction *action : menu->actions()) {
            if (QMenu *sub = action->menu()) {
                QList<QAction *> below = MenuPath(sub, id);
                if (!below.isEmpty()) {
                    below.prepend(action);
                    return below;
                }
            } else if (action == korvex::menus::FindCommand(menu, id)) {
                return {action};
            }
        }
        return {};
    }
    // Speed Up or Speed Down by keys alone: F10, then in each menu Down until the next item of
    // the path is active, Right into a sub-menu, Return on the command.
    void ByKeys(bool up) {
        const int id = up ? ID_SPEED_UP : ID_SPEED_DOWN;
        const QList<QAction *> path = MenuPath(m_dlg->Menu(IDR_MAIN_MENU), id);
        ASSERT_FALSE(path.isEmpty()) << "no menu item " << id;
        QTest::keyClick(m_dlg->VideoArea(), Qt::Key_F10);
        for (QAction *step : path) {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            // The main menu opens with its first sub-menu shown: Left goes back out of it.
            for (int backs = 0; menu && !menu->actions().contains(step); ++backs) {
                ASSERT_LT(backs, path.size()) << step->text().toStdString() << " is in no open menu";
                QTest::keyClick(menu, Qt::Key_Left);
                menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            }
            ASSERT_TRUE(menu) << step->text().toStdString();
            for (int presses = 0; menu->activeAction() != step; ++presses) {
                ASSERT_LT(presses, menu->actions().size()) << step->text().toStdString() << " is never reached";
                QTest::keyClick(menu, Qt::Key_Down);
            }
            ASSERT_TRUE(step->isEnabled()) << step->text().toStdString();
            QTest::keyClick(menu, step->menu() ? Qt::Key_Right : Qt::Key_Return);
        }
        ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000));
    }
    void ByButton(bool up) {
        auto *button = m_dlg->ControlAs<CSkinButton>(up ? IDC_BTN_FASTER : IDC_BTN_SLOWER);
        ASSERT_TRUE(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The settings dialog as the Player Setting command opens it, handed to `use` while it is up
    // (it is modal); a dialog `use` leaves open is cancelled.
    void WithDialog(const std::function<void(CPlayerSetDlg &)> &use) {
        bool used = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<CPlayerSetDlg *>(QApplication::activeModalWidget());
            if (!dialog || used) return;
            used = true;
            use(*dialog);
            if (dialog->isVisible()) dialog->reject();
        });
        poll.start(20);
        m_dlg->OnCommand(ID_SETTING_PLAYER);
        EXPECT_TRUE(used) << "the settings dialog did not open";
    }
    // The dialog's slider and direction moved to `level`, then OK; true when the dialog closed.
    bool ByDialog(std::int32_t level) {
        bool closed = false;
        WithDialog([&](CPlayerSetDlg &dialog) {
            Button(dialog, level < 0 ? IDC_SET_SPEED_DOWN : IDC_SET_SPEED_UP)->click();
            qobject_cast<QSlider *>(dialog.Control(IDC_SET_SPEED_SLIDER))->setValue(std::abs(level));
            Button(dialog, IDOK)->click();
            closed = !dialog.isVisible();
        });
        return closed;
    }
    static QAbstractButton *Button(CPlayerSetDlg &dialog, int id) {
        return qobject_cast<QAbstractButton *>(dialog.Control(id));
    }
    // Status text 1 for `level`, from the ladder's factor.
    static QString SpeedText(std::int32_t level) {
        if (level == 0) return "Playing";
        return QString(level > 0 ? "Speed * %1" : "Speed / %1").arg(korvex::playback::SpeedFactor(level));
    }
    // Every reader of the level agrees on `level`.
    void ExpectEveryReaderAt(std::int32_t level) {
        ASSERT_TRUE(korvex::playback::IsSpeedLevel(level));
        EXPECT_EQ(m_dlg->Player()->SpeedLevel(), level);
        EXPECT_EQ(m_dlg->SpeedLevel(), level);
        EXPECT_EQ(m_dlg->StatusText(PLAY_STATE_PLAYING), SpeedText(level));
        if (State() == PLAY_STATE_PLAYING) EXPECT_EQ(Label(IDC_STATE_TEXT), "  " + SpeedText(level));
        WithDialog([&](CPlayerSetDlg &dialog) {
            EXPECT_EQ(dialog.SpeedLevelAtOpen(), level);
            EXPECT_EQ(dialog.Options().nSpeedLevel, level);
            EXPECT_EQ(qobject_cast<QSlider *>(dialog.Control(IDC_SET_SPEED_SLIDER))->value(), std::abs(level));
            EXPECT_EQ(Button(dialog, IDC_SET_SPEED_UP)->isChecked(), level >= 0);
            EXPECT_EQ(Button(dialog, IDC_SET_SPEED_DOWN)->isChecked(), level < 0);
        });
    }
};

TEST_F(SpeedFromEveryInput, KeysButtonsAndTheSettingsDialogMoveOneLevelThatEveryReaderShows) {
    using korvex::playback::kMaxSpeedLevel;
    using korvex::playback::kMinSpeedLevel;
    ASSERT_FALSE(LongRecording().empty());
    Open(LongRecording());
    ExpectEveryReaderAt(0);

    ByKeys(true);
    ExpectEveryReaderAt(1);
    ByButton(true);
    ExpectEveryReaderAt(2);
    // Eight times the speed runs through the recording in seconds: from its start it lasts.
    m_dlg->JumpToStart(false);
    // To the top by the dialog, then one more step by each input does nothing.
    ASSERT_TRUE(ByDialog(kMaxSpeedLevel));
    ExpectEveryReaderAt(kMaxSpeedLevel);
    ByButton(true);
    ByKeys(true);
    ExpectEveryReaderAt(kMaxSpeedLevel);
    EXPECT_EQ(m_dlg->ThrowBFrames(), korvex::playback::kFastBFrameDrop);

    // Down the whole ladder by the dialog, past the bottom by the keys and the button.
    ASSERT_TRUE(ByDialog(kMinSpeedLevel));
    ExpectEveryReaderAt(kMinSpeedLevel);
    ByKeys(false);
    ByButton(false);
    ExpectEveryReaderAt(kMinSpeedLevel);
    ByKeys(true);
    ExpectEveryReaderAt(kMinSpeedLevel + 1);
    ByButton(false);
    ExpectEveryReaderAt(kMinSpeedLevel);
    ASSERT_EQ(State(), PLAY_STATE_PLAYING);

    // Closing undoes the level; a level chosen with no file open waits for the next one, whose
    // engine starts there: the library's own steps up from it run out exactly at its top.
    m_dlg->ClosePlayFile();
    ExpectEveryReaderAt(0);
    ASSERT_TRUE(ByDialog(2));
    ExpectEveryReaderAt(2);
    Open(LongRecording());
    ExpectEveryReaderAt(2);
    CPlayCtrlProxy *engine = m_dlg->Player()->Proxy();
    for (int level = 2; level < SPLAY_FASTEST_SPEED; ++level) EXPECT_TRUE(engine->Fast()) << "from " << level;
    EXPECT_FALSE(engine->Fast()) << "the engine started at 2";
}

TEST_F(PlaybackControl, ReversePlayRunsBackwardsAndEndsWithTheStateThatClearsIt) {
    ASSERT_FALSE(ShortRecording().empty());
    Open(ShortRecording());
    auto *reverse = m_dlg->ControlAs<CSkinButton>(IDC_BTN_REVERSE);
    ASSERT_TRUE(WaitFor([&] { return m_dlg->Player()->Proxy()->GetCurrentFrameNum() > 50; }, 5000));
    m_dlg->OnCommand(IDC_BTN_REVERSE);
    EXPECT_TRUE(m_dlg->BackPlay());
    EXPECT_EQ(reverse->GetNormalId(), korvex::mainwnd::kReverseActivePictures.nNormal);
    EXPECT_TRUE(Checked(IDR_MAIN_MENU, ID_PLAY_REVERSE));
    const std::uint32_t at = m_dlg->Player()->Proxy()->GetCurrentFrameNum();
    EXPECT_TRUE(WaitFor([&] { return m_dlg->Player()->Proxy()->GetCurrentFrameNum() + 10 < at; }, 3000))
        << "the frame number falls";
    // Pause and play again keep it backwards; the command again plays forward.
    m_dlg->PlayOrPause();
    m_dlg->PlayOrPause();
    EXPECT_TRUE(m_dlg->BackPlay());
    m_dlg->OnCommand(ID_PLAY_REVERSE);
    EXPECT_FALSE(m_dlg->BackPlay());
    EXPECT_EQ(reverse->GetNormalId(), korvex::mainwnd::kReversePictures.nNormal);
    const std::uint32_t from = m_dlg->Player()->Proxy()->GetCurrentFrameNum();
    EXPECT_TRUE(WaitFor([&] { return m_dlg->Player()->Proxy()->GetCurrentFrameNum() > from + 5; }, 3000));
    m_dlg->SwitchBackPlay();
    m_dlg->StopPlay();
    EXPECT_FALSE(m_dlg->BackPlay());
    EXPECT_FALSE(reverse->isEnabled());
}

TEST_F(PlaybackControl, HighSpeedNeedsTheIndexTogglesAndSwitches) {
    ASSERT_FALSE(LongRecording().empty());
    Open(LongRecording());
    // Until the index is there, high speed says so (in the loaded pack's words) and does not
    // start; the library's word that it is ready is held back here, whenever it came.
    ASSERT_TRUE(WaitIndex());
    m_dlg->Player()->Reports().ClearIndexReady();
    EXPECT_EQ(MessageBoxText([&] { m_dlg->OnCommand(ID_HIGH_SPEED_32); }),
              "File index is being created. Please wait...");
    EXPECT_EQ(m_dlg->MultiTimes(), 0);
    EXPECT_FALSE(m_dlg->IsTimerActive(TIMER_HIGH_SPEED));
    m_dlg->Player()->Reports().SetIndexReady();
    m_dlg->OnCommand(ID_HIGH_SPEED_32);
    EXPECT_EQ(m_dlg->MultiTimes(), 32);
    EXPECT_TRUE(m_dlg->IsTimerActive(TIMER_HIGH_SPEED));
    EXPECT_EQ(Label(IDC_STATE_TEXT), "  Speed * 32");
    EXPECT_TRUE(Checked(IDR_CONTEXT_MENU, ID_HIGH_SPEED_32));
    // 100X while 32X runs switches; 100X again switches off.
    m_dlg->OnCommand(ID_HIGH_SPEED_100);
    EXPECT_EQ(m_dlg->MultiTimes(), 100);
    EXPECT_TRUE(m_dlg->IsTimerActive(TIMER_HIGH_SPEED));
    EXPECT_FALSE(Checked(IDR_CONTEXT_MENU, ID_HIGH_SPEED_32));
    EXPECT_TRUE(Checked(IDR_CONTEXT_MENU, ID_HIGH_SPEED_100));
    m_dlg->OnCommand(ID_HIGH_SPEED_100);
    EXPECT_EQ(m_dlg->MultiTimes(), 0);
    EXPECT_FALSE(m_dlg->IsTimerActive(TIMER_HIGH_SPEED));
    EXPECT_EQ(Label(IDC_STATE_TEXT), "  Playing");

    // A jump of 32 s lands inside the 40 s file; pause stops the jumps and keeps the choice;
    // stop keeps it too, and the close that a new play does clears it.
    m_dlg->JumpToStart(false);
    m_dlg->SetHighSpeed(32);
    ASSERT_TRUE(WaitFor([&] { return Played() >= 30; }, 2500)) << Played();
    m_dlg->PlayOrPause();
    EXPECT_EQ(m_dlg->MultiTimes(), 32);
    EXPECT_FALSE(m_dlg->IsTimerActive(TIMER_HIGH_SPEED));
    m_dlg->PlayOrPause();
    EXPECT_TRUE(m_dlg->IsTimerActive(TIMER_HIGH_SPEED));
    m_dlg->StopPlay();
    EXPECT_EQ(m_dlg->MultiTimes(), 32);
    EXPECT_FALSE(m_dlg->IsTimerActive(TIMER_HIGH_SPEED));
    m_dlg->PlayOrPause();
    EXPECT_EQ(State(), PLAY_STATE_PLAYING);
    EXPECT_EQ(m_dlg->MultiTimes(), 0);
    // Not while paused.
    m_dlg->PlayOrPause();
    m_dlg->SetHighSpeed(32);
    EXPECT_EQ(m_dlg->MultiTimes(), 0);
}

// Near the end, forwards: the jump goes to the last second and high speed ends; near the start,
// backwards: to second 1.
TEST_F(PlaybackControl, HighSpeedNearBothEndsStopsAtTheEnd) {
    ASSERT_FALSE(ShortRecording().empty());
    Open(ShortRecording());
    ASSERT_TRUE(WaitIndex());
    m_dlg->SetHighSpeed(32);
    ASSERT_TRUE(WaitFor([&] { return m_dlg->MultiTimes() == 0; }, 2500));
    EXPECT_FALSE(m_dlg->IsTimerActive(TIMER_HIGH_SPEED));
    EXPECT_GE(Played(), 4u) << "file time " << m_dlg->Player()->FileTime();

    m_dlg->SwitchBackPlay();
    ASSERT_TRUE(m_dlg->BackPlay());
    m_dlg->SetHighSpeed(100);
    ASSERT_TRUE(WaitFor([&] { return m_dlg->MultiTimes() == 0; }, 2500));
    EXPECT_LE(Played(), 1u);
}

TEST_F(PlaybackControl, EndOfFileStopsWhilePlayingAndIsIgnoredOtherwise) {
    ASSERT_FALSE(LongRecording().empty());
    Open(LongRecording());
    m_dlg->PlayOrPause();
    for (int i = 0; i < 3; ++i) korvex::PostMessage(m_dlg.get(), korvex::WM_FILE_END);
    QTest::qWait(50);
    EXPECT_EQ(State(), PLAY_STATE_PAUSED);
    m_dlg->PlayOrPause();
    ASSERT_TRUE(WaitIndex());
    m_dlg->SetHighSpeed(32);
    korvex::PostMessage(m_dlg.get(), korvex::WM_FILE_END);
    QTest::qWait(50);
    EXPECT_EQ(State(), PLAY_STATE_STOPPED);
    EXPECT_EQ(m_dlg->MultiTimes(), 0) << "the end of the file ends high speed";
    korvex::PostMessage(m_dlg.get(), korvex::WM_FILE_END);
    QTest::qWait(50);
    EXPECT_EQ(State(), PLAY_STATE_STOPPED);
}

TEST_F(PlaybackControl, StatusLineStartsAtZeroThenFollowsThePositionAndTheRecordersClock) {
    ASSERT_FALSE(ShortRecording().empty());
    Open(ShortRecording());
    CBitmapSlider *progress = Slider(IDC_PROGRESS_SLIDER);
    EXPECT_EQ(progress->GetRangeMax(), 200);
    // The first tick takes the recorder's first time and leaves the position at 0.
    ASSERT_TRUE(WaitFor([&] { return !Label(IDC_FRAME_TIME).isEmpty(); }, 2000));
    EXPECT_EQ(progress->GetPos(), 0);
    EXPECT_TRUE(Label(IDC_FRAME_TIME).contains("/150  00:00:0")) << Label(IDC_FRAME_TIME).toStdString();
    EXPECT_TRUE(Label(IDC_FRAME_TIME).endsWith(QStringLiteral("/00:00:06  2026-03-05 14:25:01")) ||
                Label(IDC_FRAME_TIME).contains(QStringLiteral("/00:00:06  2026-03-05 14:25:0")))
        << Label(IDC_FRAME_TIME).toStdString();
    ASSERT_TRUE(WaitFor([&] { return progress->GetPos() >= 30; }, 4000)) << progress->GetPos();
    // Paused, the line stays; stopped, it empties and the slider goes to 0 with no range.
    m_dlg->PlayOrPause();
    QTest::qWait(600);
    const QString paused = Label(IDC_FRAME_TIME);
    QTest::qWait(600);
    EXPECT_EQ(Label(IDC_FRAME_TIME), paused);
    m_dlg->StopPlay();
    EXPECT_TRUE(Label(IDC_FRAME_TIME).isEmpty());
    EXPECT_EQ(progress->GetRangeMax(), 0);
    EXPECT_EQ(Label(IDC_STATE_TEXT), "  Stop");
    EXPECT_FALSE(m_dlg->IsTimerActive(TIMER_STATUS));
}

TEST_F(PlaybackControl, ProgressSliderSeeksWithItsTextAndTheSettleBringsTheLastPlace) {
    ASSERT_FALSE(LongRecording().empty());
    Open(LongRecording());
    m_dlg->PlayOrPause();
    PostSlider(korvex::WM_SLIDER_CHANGED, IDC_PROGRESS_SLIDER, 100);
    EXPECT_EQ(m_dlg->PicText(), "Locate: 50%");
    EXPECT_NEAR(Played(), 20, 1);
    // A burst of moves is handled once, with the first; the settle brings where the drag ended.
    for (int pos : {120, 140, 160}) korvex::PostMessage(m_dlg.get(), korvex::WM_SLIDER_CHANGED, IDC_PROGRESS_SLIDER, pos);
    korvex::PostMessage(m_dlg.get(), korvex::WM_SLIDER_SETTLED, IDC_PROGRESS_SLIDER, 160);
    QTest::qWait(100);
    EXPECT_EQ(m_dlg->PicText(), "Locate: 80%");
    EXPECT_NEAR(Played(), 32, 1);
    // The text goes after three seconds.
    EXPECT_TRUE(WaitFor([&] { return m_dlg->PicText().isEmpty(); }, 4000));
}

TEST_F(PlaybackControl, VolumeFromTheSliderKeysAndMute) {
    ASSERT_FALSE(ShortRecording().empty());
    Open(ShortRecording());
    CBitmapSlider *volume = Slider(IDC_VOLUME_SLIDER);
    PostSlider(korvex::WM_SLIDER_CHANGED, IDC_VOLUME_SLIDER, 32767);
    EXPECT_EQ(m_dlg->Volume(), 32767u);
    EXPECT_EQ(m_dlg->PicText(), "Volume:49%");
    volume->SetPos(32767);
    QTest::keyClick(m_dlg->VideoArea(), Qt::Key_Up);
    EXPECT_EQ(m_dlg->Volume(), 36043u);
    EXPECT_EQ(volume->GetPos(), 36043);
    EXPECT_EQ(volume->toolTip(), "54");
    QTest::keyClick(m_dlg->VideoArea(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(m_dlg->Volume(), 36043u) << "Ctrl+Up does nothing";
    QTest::keyClick(m_dlg->VideoArea(), Qt::Key_Down);
    EXPECT_EQ(m_dlg->Volume(), 32439u);

    auto *sound = m_dlg->ControlAs<CSkinButton>(IDC_BTN_SOUND);
    m_dlg->OnCommand(IDC_BTN_SOUND);
    EXPECT_FALSE(m_dlg->SoundOn());
    EXPECT_EQ(sound->GetNormalId(), korvex::mainwnd::kSoundOffPictures.nNormal);
    EXPECT_TRUE(Checked(IDR_MAIN_MENU, ID_SOUND_MUTE));
    m_dlg->OnCommand(ID_SOUND_MUTE);
    EXPECT_TRUE(m_dlg->SoundOn());
    EXPECT_EQ(sound->GetNormalId(), korvex::mainwnd::kSoundOnPictures.nNormal);
    // The next file starts at the slider's volume.
    m_dlg->ClosePlayFile();
    Open(ShortRecording());
    EXPECT_EQ(m_dlg->Player()->Settings().nVolume, volume->GetPos());
}

class Capture : public PlaybackControl {
protected:
    void SetUp() override {
        PlaybackControl::SetUp();
        ASSERT_FALSE(ShortRecording().empty());
        Open(ShortRecording());
        m_dlg->SetCaptureSettings({Folder(m_single), 0, Folder(m_continuous), 0});
    }
    static QString Folder(const TempFolder &f) { return QString::fromStdString(f.path().string()); }
    static std::vector<std::filesystem::path> Files(const TempFolder &f) {
        std::vector<std::filesystem::path> files;
        for (const auto &e : std::filesystem::directory_iterator(f.path())) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        return files;
    }
    static std::string Bytes(const std::filesystem::path &p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    TempFolder m_single, m_continuous;
};

TEST_F(Capture, EachTypeCountsItsOwnNamesAndThePicturesDecode) {
    m_dlg->PlayOrPause();
    for (int type : {0, 0, 1, 1}) {
        m_dlg->SetCaptureSettings({Folder(m_single), type, Folder(m_continuous), 0});
        m_dlg->OnCommand(ID_TOOL_CAPTURE);
        EXPECT_TRUE(m_dlg->PicText().startsWith("Capture Successful: " + Folder(m_single) + "/capture_"))
            << m_dlg->PicText().toStdString();
    }
    const auto files = Files(m_single);
    ASSERT_EQ(files.size(), 4u);
    std::vector<std::string> endings;
    for (const auto &f : files) {
        const std::string name = f.filename().string();
        endings.push_back(name.substr(name.rfind('_')));
        const QImage picture(QString::fromStdString(f.string()));
        EXPECT_EQ(picture.size(), QSize(352, 288)) << name;
    }
    std::sort(endings.begin(), endings.end());
    EXPECT_EQ(endings, (std::vector<std::string>{"_00.bmp", "_00.jpeg", "_01.bmp", "_01.jpeg"}));
    // Four files and no more: no temporary file was left beside them.
    EXPECT_EQ(m_dlg->Player()->BmpCounter(), 2);
    EXPECT_EQ(m_dlg->Player()->JpegCounter(), 2);
}

TEST_F(Capture, NeedsMoreFreeBytesThanTheBufferAndFailsCleanly) {
    const std::uint32_t need = korvex::playback::CaptureBufferSize(352, 288);
    for (const std::uint64_t free : {std::uint64_t{0}, std::uint64_t{need}}) {
        korvex::SetFreeSpaceHook([free](const std::string &) { return free; });
        m_dlg->OnCommand(ID_TOOL_CAPTURE);
        EXPECT_EQ(m_dlg->PicText(), "Capture Failed") << free;
    }
    EXPECT_TRUE(Files(m_single).empty());
    korvex::SetFreeSpaceHook([need](const std::string &) { return std::uint64_t{need} + 1; });
    m_dlg->OnCommand(ID_TOOL_CAPTURE);
    EXPECT_TRUE(m_dlg->PicText().startsWith("Capture Success"));
    EXPECT_EQ(Files(m_single).size(), 1u);
    // A folder that is not there is not made: the capture fails.
    korvex::SetFreeSpaceHook({});
    m_dlg->SetCaptureSettings({Folder(m_single) + "/missing", 0, Folder(m_continuous), 0});
    m_dlg->OnCommand(ID_TOOL_CAPTURE);
    EXPECT_EQ(m_dlg->PicText(), "Capture Failed");
    EXPECT_FALSE(std::filesystem::exists(m_single.path() / "missing"));
}

// A capture never takes the open recording's place, even when the name it picks is a link to it.
TEST_F(Capture, NeverReplacesTheOpenRecording) {
    const std::string recording = ShortRecording();
    const std::string before = Bytes(recording);
    const std::time_t now = std::time(nullptr);
    for (std::time_t t = now - 1; t <= now + 5; ++t) {
        std::tm local{};
        localtime_r(&t, &local);
        char name[64];
        std::strftime(name, sizeof name, "capture_%Y%m%d_%H%M%S_00.bmp", &local);
        std::filesystem::create_symlink(recording, m_single.path() / name);
    }
    m_dlg->OnCommand(ID_TOOL_CAPTURE);
    EXPECT_EQ(m_dlg->PicText(), "Capture Failed");
    EXPECT_EQ(Bytes(recording), before);
    for (const auto &f : Files(m_single)) EXPECT_TRUE(std::filesystem::is_symlink(f)) << f;
}

TEST_F(Capture, ContinuousWhilePausedSavesTheSameStillOnceASecondUntilASingleCapture) {
    m_dlg->PlayOrPause();
    m_dlg->OnCommand(ID_TOOL_CONTINUOUS_CAPTURE);
    EXPECT_TRUE(m_dlg->ContinuousCapture());
    EXPECT_TRUE(Checked(IDR_TOOLBOX_MENU, ID_TOOL_CONTINUOUS_CAPTURE));
    ASSERT_TRUE(WaitFor([&] { return Files(m_continuous).size() >= 2; }, 3500));
    const auto files = Files(m_continuous);
    EXPECT_EQ(Bytes(files[0]), Bytes(files[1]));
    EXPECT_TRUE(m_dlg->PicText().isEmpty()) << "success is quiet";
    // One single capture saves one picture and ends the continuous one.
    m_dlg->OnCommand(ID_TOOL_CAPTURE);
    EXPECT_FALSE(m_dlg->ContinuousCapture());
    EXPECT_FALSE(Checked(IDR_TOOLBOX_MENU, ID_TOOL_CONTINUOUS_CAPTURE));
    const std::size_t count = Files(m_continuous).size();
    QTest::qWait(1300);
    EXPECT_EQ(Files(m_continuous).size(), count);
    EXPECT_EQ(Files(m_single).size(), 1u);
    // Stop clears it too.
    m_dlg->OnCommand(ID_TOOL_CONTINUOUS_CAPTURE);
    m_dlg->StopPlay();
    EXPECT_FALSE(m_dlg->ContinuousCapture());
}

// A common-format file shows where it is and seeks with the slider; it has no frame numbers.
TEST_F(PlaybackControl, CommonFormatFileShowsItsPlayedTimeAndSeeks) {
    ASSERT_FALSE(korvex::test::AviFile().empty());
    Open(korvex::test::AviFile());
    ASSERT_EQ(m_dlg->Player()->EngineType(), ENGINE_COMMON_FORMAT);
    ASSERT_TRUE(WaitFor([&] { return Label(IDC_FRAME_TIME).startsWith("0/0  00:00:01/00:00:03"); }, 4000))
        << Label(IDC_FRAME_TIME).toStdString();
    EXPECT_GE(Slider(IDC_PROGRESS_SLIDER)->GetPos(), 66);
    m_dlg->PlayOrPause();
    PostSlider(korvex::WM_SLIDER_CHANGED, IDC_PROGRESS_SLIDER, 150);
    EXPECT_EQ(m_dlg->PicText(), "Locate: 75%");
    // At the key frame at or before 2.25 s.
    EXPECT_GE(Played(), 1u);
    EXPECT_LE(Played(), 2u);
}

}  // namespace
