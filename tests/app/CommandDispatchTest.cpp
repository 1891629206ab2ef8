// The main window's commands over the real library with a recording open: every key of the
// hot-key table with and without Ctrl, every menu command and button through the one
// dispatcher, the gestures, and the enabled and checked state of every menu item in the four
// play states, each against the player's described tables.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "CBitmapSlider.h"
#include "CEvidenceTools.h"
#include "CFileCutDlg.h"
#include "CIHListBox.h"
#include "CKorvexDlg.h"
#include "CRangeDlg.h"
#include "CSkinButton.h"
#include "CWaterMarkDlg.h"
#include "HotKeyTable.h"
#include "MenuResources.h"
#include "ModalAnswers.h"
#include "RecordingFixture.h"
#include "TempFolder.h"
#include "VideoSurfaceWidget.h"
#include "WindowTestSupport.h"

void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

using namespace korvex::cmd;
using namespace korvex::mainwnd;
using korvex::menus::CommandId;
using korvex::menus::FindCommand;

namespace {

const std::string &Recording() {
    static const std::string path = korvex::test::makeRecording({"--seconds", "6", "--size", "352x288"});
    return path;
}

// What an action did, as seen from outside the window.
struct Outcome {
    std::vector<int> commands;  // ids that reached the dispatcher
    QStringList modals;         // message boxes ("title: text") and other modal dialogs (object name)
};

class CommandWindow : public ::testing::Test {
protected:
    void SetUp() override {
        m_dlg = ShowEnglishWindow(m_settings.path());
        ASSERT_TRUE(m_dlg);
        // Snapshots go to a folder of the test's own.
        const QString captures = QString::fromStdString(m_captures.path().string());
        m_dlg->SetCaptureSettings({captures, 0, captures, 0});
        QObject::connect(m_dlg.get(), &CKorvexDlg::commandReceived, [this](int id) { m_commands.push_back(id); });
    }
    void TearDown() override { m_dlg.reset(); }

    std::int32_t State() const { return m_dlg->Player()->PlayState(); }
    std::uint32_t Frame() const {
        CPlayCtrlProxy *proxy = m_dlg->Player()->Proxy();
        return proxy ? proxy->GetCurrentFrameNum() : 0;
    }
    QMenu *Menu(int resource) const { return m_dlg->Menu(resource); }

    void Open() {
        ASSERT_FALSE(Recording().empty());
        // As Open File does: into the playlist and played.
        ASSERT_TRUE(m_dlg->OpenAndList(QString::fromStdString(Recording()).toStdWString()));
        ASSERT_EQ(State(), PLAY_STATE_PLAYING);
    }
    // The recording open, paused a few frames in, so that every step and jump shows.
    void PausedInside() {
        if (State() == PLAY_STATE_CLOSED || State() == PLAY_STATE_STOPPED) Open();
        if (State() == PLAY_STATE_PLAYING) m_dlg->PlayOrPause();
        ASSERT_EQ(State(), PLAY_STATE_PAUSED);
        m_dlg->JumpToStart(false);
        for (int i = 0; i < 3; ++i) m_dlg->StepForward();
        ASSERT_EQ(Frame(), 3u);
        m_dlg->SetPicText(QString());
    }

    // Runs `action`, answering the modal windows it raises.
    Outcome Run(const std::function<void()> &action) {
        m_commands.clear();
        ModalAnswers answers;
        answers.Run(action);
        return {m_commands, answers.messages + answers.dialogs};
    }
    Outcome Key(int key, Qt::KeyboardModifiers modifiers, QWidget *to = nullptr) {
        return Run([&] { QTest::keyClick(to ? to : m_dlg->VideoArea(), static_cast<Qt::Key>(key), modifiers); });
    }
    // A menu command as the user picks it: the item of the main menu (of the context menu for
    // the items only it holds), its states refreshed first as before every pop-up.
    Outcome Pick(int id) {
        m_dlg->UpdateMenuState();
        QAction *item = FindCommand(Menu(IDR_MAIN_MENU), id);
        if (!item) item = FindCommand(Menu(IDR_CONTEXT_MENU), id);
        if (!item) {
            ADD_FAILURE() << "no menu item " << id;
            return {};
        }
        EXPECT_TRUE(item->isEnabled()) << id;
        return Run([&] { item->trigger(); });
    }
    // A button of the window: clicked when the layout shows it, else its command as the
    // button sends it.
    Outcome Press(int id) {
        auto *button = m_dlg->ControlAs<CSkinButton>(id);
        if (!button) {
            ADD_FAILURE() << "no button " << id;
            return {};
        }
        if (button->isVisible()) return Run([&] { QTest::mouseClick(button, Qt::LeftButton); });
        return Run([&] { m_dlg->OnCommand(id); });
    }
    bool Checked(int resource, int id) const {
        QAction *item = FindCommand(Menu(resource), id);
        EXPECT_TRUE(item) << resource << "/" << id;
        return item && item->isCheckable() && item->isChecked();
    }

    TempFolder m_settings;
    TempFolder m_captures;
    std::unique_ptr<CKorvexDlg> m_dlg;
    std::vector<int> m_commands;
};

// ---- Keys ----------------------------------------------------------------------------------------

// What a key is described to do, checked from a recording paused at frame 3.
enum class Effect { Nothing, StepBackward, StepForward, ToStart, ToEnd, PlayPause, Stop, Close, OpenDialog, VolumeUp, VolumeDown };

struct KeyCase {
    int key;
    bool ctrl;
    int command;  // what reaches the dispatcher; 0 for nothing
    Effect effect;
};

const KeyCase kKeys[] = {
    {Qt::Key_Left, false, ID_STEP_BACKWARD, Effect::StepBackward},
    {Qt::Key_Left, true, IDC_BTN_GOTO_START, Effect::ToStart},
    {Qt::Key_Right, false, ID_STEP_FORWARD, Effect::StepForward},
    {Qt::Key_Right, true, IDC_BTN_GOTO_END, Effect::ToEnd},
    {Qt::Key_Up, false, ID_SOUND_UP, Effect::VolumeUp},
    {Qt::Key_Up, true, 0, Effect::Nothing},
    {Qt::Key_Down, false, ID_SOUND_DOWN, Effect::VolumeDown},
    {Qt::Key_Down, true, 0, Effect::Nothing},
    {Qt::Key_F2, false, ID_PLAY_PAUSE, Effect::PlayPause},
    {Qt::Key_F2, true, 0, Effect::Nothing},
    {Qt::Key_Period, false, ID_PLAY_STOP, Effect::Stop},
    {Qt::Key_Period, true, 0, Effect::Nothing},
    {Qt::Key_C, false, 0, Effect::Nothing},
    {Qt::Key_C, true, ID_FILE_CLOSE, Effect::Close},
    {Qt::Key_O, false, 0, Effect::Nothing},
    {Qt::Key_O, true, ID_FILE_OPEN, Effect::OpenDialog},
    // Swallowed: they neither press a button nor close the window.
    {Qt::Key_Escape, false, 0, Effect::Nothing},
    {Qt::Key_Escape, true, 0, Effect::Nothing},
    {Qt::Key_Return, false, 0, Effect::Nothing},
    {Qt::Key_Enter, false, 0, Effect::Nothing},
    {Qt::Key_Space, false, 0, Effect::Nothing},
};

TEST_F(CommandWindow, EveryKeyWithAndWithoutCtrlSendsItsTableCommandAndActs) {
    // The described keys are exactly the table's: each row's key sends the row's command.
    std::set<std::pair<int, bool>> described;
    for (const KeyCase &c : kKeys)
        if (c.command) described.insert({c.key, c.ctrl});
    std::set<std::pair<int, bool>> table;
    for (const korvex::HotKey &row : korvex::HotKeyTable()) {
        if (row.input != korvex::HotKeyInput::Key) continue;
        const bool ctrl = row.modifiers.testFlag(Qt::ControlModifier);
        table.insert({row.key, ctrl});
        const auto c = std::find_if(std::begin(kKeys), std::end(kKeys),
                                    [&](const KeyCase &k) { return k.key == row.key && k.ctrl == ctrl; });
        ASSERT_NE(c, std::end(kKeys)) << "a key the player does not describe: " << row.key;
        EXPECT_EQ(c->command, row.commandId) << row.key << " ctrl " << ctrl;
    }
    EXPECT_EQ(table, described);

    for (const KeyCase &c : kKeys) {
        SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << c.key << (c.ctrl ? " with Ctrl" : ""));
        PausedInside();
        const std::uint32_t volume = static_cast<std::uint32_t>(m_dlg->Playback().nVolume);
        const Outcome seen = Key(c.key, c.ctrl ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(seen.commands, c.command ? std::vector<int>{c.command} : std::vector<int>{});
        EXPECT_TRUE(m_dlg->isVisible());
        const bool dialogShown = !seen.modals.isEmpty();
        EXPECT_EQ(dialogShown, c.effect == Effect::OpenDialog) << seen.modals.join("|").toStdString();
        switch (c.effect) {
        case Effect::Nothing:
            EXPECT_EQ(State(), PLAY_STATE_PAUSED);
            EXPECT_EQ(Frame(), 3u);
            EXPECT_EQ(m_dlg->Playback().nVolume, static_cast<std::int32_t>(volume));
            break;
        case Effect::StepBackward:
        case Effect::StepForward:
            EXPECT_EQ(State(), PLAY_STATE_PAUSED);
            EXPECT_EQ(Frame(), c.effect == Effect::StepForward ? 4u : 2u);
            break;
        case Effect::ToStart:
            EXPECT_EQ(Frame(), 0u);
            EXPECT_EQ(m_dlg->PicText(), "Go to Start");
            break;
        case Effect::ToEnd:
            EXPECT_GE(Frame() + 2, m_dlg->Player()->TotalFrames());
            EXPECT_EQ(m_dlg->PicText(), "Go to End");
            break;
        case Effect::PlayPause: EXPECT_EQ(State(), PLAY_STATE_PLAYING); break;
        case Effect::Stop: EXPECT_EQ(State(), PLAY_STATE_STOPPED); break;
        case Effect::Close: EXPECT_EQ(State(), PLAY_STATE_CLOSED); break;
        case Effect::OpenDialog:
            ASSERT_EQ(seen.modals.size(), 1);
            EXPECT_EQ(State(), PLAY_STATE_PAUSED) << "a cancelled open changes nothing";
            break;
        case Effect::VolumeUp: EXPECT_GT(m_dlg->Volume(), volume); break;
        case Effect::VolumeDown: EXPECT_LT(m_dlg->Volume(), volume); break;
        }
    }
}

// Shift, Alt and the keypad are not read; Ctrl+Up does not reach a focused slider either.
TEST_F(CommandWindow, OnlyCtrlIsReadAndAKeyTheWindowKeepsNeverReachesTheFocusedControl) {
    PausedInside();
    EXPECT_EQ(Key(Qt::Key_Right, Qt::ShiftModifier | Qt::AltModifier).commands, std::vector<int>{ID_STEP_FORWARD});
    EXPECT_EQ(Key(Qt::Key_Left, Qt::KeypadModifier).commands, std::vector<int>{ID_STEP_BACKWARD});
    EXPECT_EQ(Key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier).commands,
              std::vector<int>{IDC_BTN_GOTO_START});
    auto *volume = m_dlg->ControlAs<CBitmapSlider>(IDC_VOLUME_SLIDER);
    ASSERT_TRUE(volume);
    volume->setFocus();
    const int pos = volume->GetPos();
    for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Escape}) {
        EXPECT_TRUE(Key(key, Qt::ControlModifier, volume).commands.empty());
        EXPECT_EQ(volume->GetPos(), pos);
    }
    EXPECT_TRUE(m_dlg->isVisible());

    // An open menu has its own keys: the arrows move through it and step nothing.
    const std::uint32_t frame = Frame();
    QMenu *context = Menu(IDR_CONTEXT_MENU);
    context->popup(m_dlg->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(context));
    for (int key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Left})
        EXPECT_TRUE(Key(key, Qt::NoModifier, context).commands.empty());
    context->close();
    EXPECT_EQ(Frame(), frame);
}

// ---- Menu commands -------------------------------------------------------------------------------

// A described command and what it is seen to do, from a recording paused at frame 3.
struct CommandCase {
    int id;
    std::function<void(CommandWindow &, const Outcome &)> expect;
};

}  // namespace

// The fixture's view of the window, for the rows below.
class CommandRows : public CommandWindow {
protected:
    using Check = std::function<void(const Outcome &)>;
    // The row's command from a recording paused at frame 3, or playing on from there.
    void ExpectRow(int id, bool viaMenu, const Check &check, bool playing = false) {
        SCOPED_TRACE(testing::Message() << "command " << id);
        PausedInside();
        if (playing) m_dlg->PlayOrPause();
        ASSERT_EQ(State(), playing ? PLAY_STATE_PLAYING : PLAY_STATE_PAUSED);
        m_nVolumeBefore = m_dlg->Volume();
        const Outcome seen = viaMenu ? Pick(id) : Press(id);
        EXPECT_EQ(seen.commands.empty() ? 0 : seen.commands.front(), id);
        check(seen);
    }
    void NoModal(const Outcome &seen) { EXPECT_TRUE(seen.modals.isEmpty()) << seen.modals.join("|").toStdString(); }
    void Modal(const Outcome &seen, const QString &name) { EXPECT_EQ(seen.modals, QStringList{name}); }
    bool IndexReady() {
        return WaitFor([&] { return m_dlg->Player()->Reports().IsIndexReady(); }, 10000);
    }
    std::uint32_t m_nVolumeBefore = 0;
};

TEST_F(CommandRows, EveryMenuCommandDoesWhatItsRowSays) {
    const QString fileDialog = "QFileDialog";
    const auto paused = [&](std::uint32_t frame) {
        return [=, this](const Outcome &seen) {
            NoModal(seen);
            EXPECT_EQ(State(), PLAY_STATE_PAUSED);
            EXPECT_EQ(Frame(), frame);
        };
    };
    const auto settingsPage = [&](const Outcome &seen) {
        // The settings dialog opens (its pages are tested with it); cancelled, nothing changes.
        Modal(seen, QString::number(IDD_PLAYER_SET));
        EXPECT_EQ(State(), PLAY_STATE_PAUSED);
    };
    const std::vector<std::pair<int, Check>> rows = {
        {ID_FILE_OPEN, [&](const Outcome &seen) { Modal(seen, fileDialog); }},
        // The first file played fills the last of the five slots.
        {ID_RECENT_FILE_LAST,
         [&](const Outcome &seen) {
             NoModal(seen);
             EXPECT_EQ(State(), PLAY_STATE_PLAYING) << "the recording, opened again";
         }},
        {ID_RECENT_AUTO_CLEAR, [&](const Outcome &) { EXPECT_FALSE(m_dlg->Persisted().ClearPlayedFile()); }},
        {ID_RECENT_CLEAR, [&](const Outcome &) { EXPECT_EQ(m_dlg->Persisted().RecentFiles().Count(), 0); }},
        {ID_FILE_INFO, [&](const Outcome &seen) { Modal(seen, "285"); }},
        {ID_PLAY_PAUSE, [&](const Outcome &) { EXPECT_EQ(State(), PLAY_STATE_PLAYING); }},
        {ID_PLAY_STOP, [&](const Outcome &) { EXPECT_EQ(State(), PLAY_STATE_STOPPED); }},
        {ID_TOP_ALWAYS, [&](const Outcome &) { EXPECT_EQ(m_dlg->OnTopMode(), ON_TOP_ALWAYS); }},
        {ID_TOP_WHEN_PLAYING, [&](const Outcome &) { EXPECT_EQ(m_dlg->OnTopMode(), ON_TOP_WHEN_PLAYING); }},
        {ID_TOP_NEVER, [&](const Outcome &) { EXPECT_EQ(m_dlg->OnTopMode(), ON_TOP_NEVER); }},
        {ID_PLAY_LOCATE, settingsPage},
        {ID_PLAY_REVERSE,
         [&](const Outcome &) {
             EXPECT_TRUE(m_dlg->BackPlay());
             m_dlg->SwitchBackPlay();
             EXPECT_FALSE(m_dlg->BackPlay());
         }},
        {ID_STEP_FORWARD, paused(4)},
        {ID_STEP_BACKWARD, paused(2)},
        {ID_MODE_SINGLE_PLAY, [&](const Outcome &) { EXPECT_EQ(m_dlg->Playlist().PlayMode(), 1); }},
        {ID_MODE_LIST_PLAY, [&](const Outcome &) { EXPECT_EQ(m_dlg->Playlist().PlayMode(), 2); }},
        {ID_MODE_SINGLE_REPEAT, [&](const Outcome &) { EXPECT_EQ(m_dlg->Playlist().PlayMode(), 3); }},
        {ID_MODE_LIST_REPEAT, [&](const Outcome &) { EXPECT_EQ(m_dlg->Playlist().PlayMode(), 4); }},
        {ID_VIEW_FULL_SCREEN,
         [&](const Outcome &) {
             EXPECT_TRUE(m_dlg->IsFullScreen());
             m_dlg->ToggleFullScreen();
             EXPECT_FALSE(m_dlg->IsFullScreen());
         }},
        {ID_VIEW_DOUBLE_SIZE, [&](const Outcome &) { EXPECT_EQ(m_dlg->ViewSize(), VIEW_DOUBLE); }},
        {ID_VIEW_HALF_SIZE, [&](const Outcome &) { EXPECT_EQ(m_dlg->ViewSize(), VIEW_HALF); }},
        {ID_VIEW_QUARTER_SIZE, [&](const Outcome &) { EXPECT_EQ(m_dlg->ViewSize(), VIEW_QUARTER); }},
        {ID_VIEW_NORMAL_SIZE, [&](const Outcome &) { EXPECT_EQ(m_dlg->ViewSize(), VIEW_NORMAL); }},
        {ID_VIEW_FIXED_SIZE, [&](const Outcome &) { EXPECT_TRUE(Checked(IDR_MAIN_MENU, ID_VIEW_FIXED_SIZE)); }},
        {ID_VIEW_HIGH_QUALITY,
         [&](const Outcome &) {
             EXPECT_FALSE(m_dlg->Playback().bHighQuality);
             EXPECT_FALSE(m_dlg->Player()->Settings().bHighQuality) << "the open file takes it at once";
         }},
        {ID_VIEW_WATERMARK,
         [&](const Outcome &seen) {
             NoModal(seen);
             ASSERT_TRUE(m_dlg->EvidenceTools().WatermarkWindow());
             EXPECT_TRUE(m_dlg->EvidenceTools().WatermarkWindow()->isVisible());
             m_dlg->EvidenceTools().WatermarkWindow()->hide();
         }},
        {ID_VIEW_IMAGE_CONTROL, settingsPage},
        {ID_VIEW_COLOR_ADJUST, settingsPage},
        {ID_VIEW_TEXT_IN,
         [&](const Outcome &) {
             m_dlg->UpdateMenuState();
             EXPECT_TRUE(Checked(IDR_MAIN_MENU, ID_VIEW_TEXT_IN));
         }},
        {ID_VIEW_MOVE_DETECT,
         [&](const Outcome &) {
             m_dlg->UpdateMenuState();
             EXPECT_TRUE(Checked(IDR_MAIN_MENU, ID_VIEW_MOVE_DETECT));
         }},
        {ID_SOUND_UP, [&](const Outcome &) { EXPECT_GT(m_dlg->Volume(), m_nVolumeBefore); }},
        {ID_SOUND_DOWN, [&](const Outcome &) { EXPECT_LT(m_dlg->Volume(), m_nVolumeBefore); }},
        {ID_SOUND_MUTE,
         [&](const Outcome &) {
             EXPECT_FALSE(m_dlg->SoundOn());
             m_dlg->SwitchSound();
         }},
        {ID_TOOL_CAPTURE,
         [&](const Outcome &seen) {
             NoModal(seen);
             EXPECT_FALSE(std::filesystem::is_empty(m_captures.path())) << "a picture was saved";
         }},
        {ID_TOOL_CONTINUOUS_CAPTURE,
         [&](const Outcome &) {
             EXPECT_TRUE(m_dlg->ContinuousCapture());
             EXPECT_TRUE(m_dlg->IsTimerActive(TIMER_CONTINUOUS_CAPTURE));
             m_dlg->OnContinuousCapture();
             EXPECT_FALSE(m_dlg->IsTimerActive(TIMER_CONTINUOUS_CAPTURE));
         }},
        {ID_TOOL_CUT,
         [&](const Outcome &seen) {
             NoModal(seen);
             EXPECT_TRUE(m_dlg->EvidenceTools().IsCutPanelShown());
             EXPECT_EQ(Frame(), 0u) << "the cut starts at the start";
             m_dlg->EvidenceTools().CutPanel()->close();
         }},
        {ID_TOOL_WAV2G722, [&](const Outcome &seen) { Modal(seen, "310"); }},
        {ID_TOOL_PARTIAL_ZOOM,
         [&](const Outcome &seen) {
             NoModal(seen);
             ASSERT_TRUE(m_dlg->RangeDlg());
             EXPECT_TRUE(m_dlg->RangeDlg()->isVisible());
             m_dlg->RangeDlg()->close();
         }},
        {ID_SETTING_PLAYER, settingsPage},
        {ID_HELP_HOT_KEYS, settingsPage},
        {ID_HELP_ABOUT, [&](const Outcome &seen) { Modal(seen, "100"); }},
        {ID_LANG_CHINESE_SI, [&](const Outcome &) { EXPECT_EQ(m_dlg->Language(), 1); }},
        {ID_LANG_FINNISH, [&](const Outcome &) { EXPECT_EQ(m_dlg->Language(), 12); }},
        {ID_LANG_ENGLISH, [&](const Outcome &) { EXPECT_EQ(m_dlg->Language(), 2); }},
        {ID_FILE_CLOSE, [&](const Outcome &) { EXPECT_EQ(State(), PLAY_STATE_CLOSED); }},
    };
    for (const auto &[id, check] : rows) ExpectRow(id, true, check);

    // The speed ladder and high-speed viewing act while playing; each is undone after its row.
    const auto speed = [&](std::int32_t level, void (CKorvexDlg::*undo)()) {
        return [=, this](const Outcome &) {
            EXPECT_EQ(m_dlg->SpeedLevel(), level);
            (m_dlg.get()->*undo)();
            EXPECT_EQ(m_dlg->SpeedLevel(), 0);
        };
    };
    ExpectRow(ID_SPEED_UP, true, speed(1, &CKorvexDlg::SpeedDown), true);
    ExpectRow(ID_SPEED_DOWN, true, speed(-1, &CKorvexDlg::SpeedUp), true);
    ASSERT_TRUE(IndexReady());
    for (const auto &[id, seconds] : {std::pair{ID_HIGH_SPEED_32, 32}, {ID_HIGH_SPEED_100, 100}, {ID_HIGH_SPEED_300, 300}})
        ExpectRow(id, true, [&, seconds = seconds](const Outcome &) {
            EXPECT_EQ(m_dlg->MultiTimes(), seconds);
            m_dlg->SetHighSpeed(seconds);
            EXPECT_EQ(m_dlg->MultiTimes(), 0) << "picked again, it stops";
        }, true);

    // Merge and Convert are in no menu, but their commands still open their tools, the
    // libraries they need being beside the program.
    PausedInside();
    Modal(Run([&] { m_dlg->OnCommand(ID_TOOL_MERGE); }), QString::number(IDD_FILE_MERGE));
    Modal(Run([&] { m_dlg->OnCommand(ID_TOOL_CONVERT); }), QString::number(IDD_AVI_CONVERT));
    // An id no row holds does nothing.
    for (int id : {kFirstMenuCommand - 1, ID_RECENT_PLACEHOLDER, ID_VIEW_IVS_INFO, kLastMenuCommand + 1}) {
        const Outcome seen = Run([&] { m_dlg->OnCommand(id); });
        NoModal(seen);
        EXPECT_EQ(State(), PLAY_STATE_PAUSED);
        EXPECT_EQ(Frame(), 3u);
    }

    // Exit closes the window as its close box does.
    ExpectRow(ID_FILE_EXIT, true, [&](const Outcome &) { EXPECT_FALSE(m_dlg->isVisible()); });
}

TEST_F(CommandRows, EveryButtonDoesWhatItsRowSays) {
    const std::vector<std::pair<int, Check>> rows = {
        {IDC_BTN_PLAYLIST_ADD, [&](const Outcome &seen) { Modal(seen, "QFileDialog"); }},
        {IDC_BTN_OPEN,
         [&](const Outcome &seen) {
             Modal(seen, "QFileDialog");
             ASSERT_EQ(seen.commands.size(), 2u);
             EXPECT_EQ(seen.commands[1], ID_FILE_OPEN) << "the open button is the Open File command";
         }},
        {IDC_BTN_STOP, [&](const Outcome &) { EXPECT_EQ(State(), PLAY_STATE_STOPPED); }},
        {IDC_BTN_GOTO_START,
         [&](const Outcome &) {
             EXPECT_EQ(Frame(), 0u);
             EXPECT_EQ(m_dlg->PicText(), "Go to Start");
         }},
        {IDC_BTN_GOTO_END,
         [&](const Outcome &) {
             EXPECT_GE(Frame() + 2, m_dlg->Player()->TotalFrames());
             EXPECT_EQ(m_dlg->PicText(), "Go to End");
         }},
        {IDC_BTN_NEXT_FRAME, [&](const Outcome &) { EXPECT_EQ(Frame(), 4u); }},
        {IDC_BTN_LAST_FRAME, [&](const Outcome &) { EXPECT_EQ(Frame(), 2u); }},
        {IDC_BTN_PLAY, [&](const Outcome &) { EXPECT_EQ(State(), PLAY_STATE_PLAYING); }},
        {IDC_BTN_REVERSE,
         [&](const Outcome &) {
             EXPECT_TRUE(m_dlg->BackPlay());
             m_dlg->SwitchBackPlay();
         }},
        {IDC_BTN_SOUND,
         [&](const Outcome &) {
             EXPECT_FALSE(m_dlg->SoundOn());
             m_dlg->SwitchSound();
         }},
        {IDC_BTN_HIDE_PLAYLIST, [&](const Outcome &) { EXPECT_FALSE(m_dlg->PlaylistShown()); }},
        {IDC_BTN_PLAYLIST, [&](const Outcome &) { EXPECT_TRUE(m_dlg->PlaylistShown()); }},
        {IDC_BTN_PLAY_MODE,
         [&](const Outcome &) {
             EXPECT_TRUE(Menu(IDR_PLAYMODE_MENU)->isVisible());
             Menu(IDR_PLAYMODE_MENU)->close();
         }},
        {IDC_BTN_TOOLBOX,
         [&](const Outcome &) {
             EXPECT_TRUE(Menu(IDR_TOOLBOX_MENU)->isVisible());
             EXPECT_TRUE(FindCommand(Menu(IDR_TOOLBOX_MENU), ID_TOOL_CUT)->isEnabled()) << "refreshed as it shows";
             Menu(IDR_TOOLBOX_MENU)->close();
         }},
        {IDC_BTN_PLAYLIST_DELETE, [&](const Outcome &) { EXPECT_EQ(m_dlg->Playlist().Count(), 0); }},
    };
    for (const auto &[id, check] : rows) {
        if (id == IDC_BTN_PLAYLIST_DELETE) {
            PausedInside();
            ASSERT_EQ(m_dlg->Playlist().Count(), 1);
            m_dlg->PlaylistBox()->setCurrentRow(0);
        }
        ExpectRow(id, false, check);
    }
    ExpectRow(IDC_BTN_FASTER, false, [&](const Outcome &) {
        EXPECT_EQ(m_dlg->SpeedLevel(), 1);
        m_dlg->SpeedDown();
    }, true);
    ExpectRow(IDC_BTN_SLOWER, false, [&](const Outcome &) {
        EXPECT_EQ(m_dlg->SpeedLevel(), -1);
        m_dlg->SpeedUp();
    }, true);
    m_dlg->AddToPlayListBox(QString::fromStdString(Recording()).toStdWString());
    ASSERT_EQ(m_dlg->Playlist().Count(), 1);
    ExpectRow(IDC_BTN_PLAYLIST_CLEAR, false, [&](const Outcome &) { EXPECT_EQ(m_dlg->Playlist().Count(), 0); });

    // The language button (hidden by every layout, so sent as its command) goes between
    // Simplified Chinese and English, and from any other language to Simplified Chinese.
    for (const auto &[from, to] : {std::pair{2, 1}, {1, 2}, {5, 1}, {12, 1}}) {
        m_dlg->ApplyLanguage(from);
        m_dlg->OnCommand(IDC_BTN_LANGUAGE);
        EXPECT_EQ(m_dlg->Language(), to) << "from " << from;
    }
}

// Double click on the picture is the table's full-screen command; the right button opens the
// context menu; the wheel over the picture sends the volume commands, a notch each.
TEST_F(CommandWindow, GesturesOnThePictureGoThroughTheDispatcher) {
    PausedInside();
    QWidget *video = m_dlg->VideoArea();
    const QPoint middle = video->rect().center();
    const korvex::HotKey *doubleClick = korvex::FindHotKey(korvex::HotKeyInput::DoubleClick);
    ASSERT_TRUE(doubleClick);
    Outcome seen = Run([&] { QTest::mouseDClick(video, Qt::LeftButton, Qt::NoModifier, middle); });
    EXPECT_EQ(seen.commands, std::vector<int>{doubleClick->commandId});
    EXPECT_TRUE(m_dlg->IsFullScreen());
    seen = Run([&] { QTest::mouseDClick(m_dlg->VideoArea(), Qt::LeftButton, Qt::NoModifier, middle); });
    EXPECT_FALSE(m_dlg->IsFullScreen());

    auto wheel = [&](int delta) {
        QWheelEvent event(middle, video->mapToGlobal(middle), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        return Run([&] { QApplication::sendEvent(video, &event); }).commands;
    };
    const std::uint32_t volume = m_dlg->Volume();
    EXPECT_EQ(wheel(240), (std::vector<int>{ID_SOUND_UP, ID_SOUND_UP}));
    EXPECT_GT(m_dlg->Volume(), volume);
    const std::uint32_t raised = m_dlg->Volume();
    EXPECT_EQ(wheel(-120), std::vector<int>{ID_SOUND_DOWN});
    EXPECT_LT(m_dlg->Volume(), raised);
    // A fine wheel's small turns add up to a notch.
    EXPECT_TRUE(wheel(60).empty());
    EXPECT_EQ(wheel(60), std::vector<int>{ID_SOUND_UP});
}

// ---- Menu states ---------------------------------------------------------------------------------

namespace {

// Enabled by play state: the character for state n is 'x' (enabled) or '-'. Items no row
// names are enabled in every state.
using StateRules = std::map<int, const char *>;
// Main menu, and the toolbox and mode menus with it.
const StateRules kMainRules = {
    {ID_FILE_INFO, "-xxx"},        {ID_FILE_CLOSE, "-xxx"},        {ID_PLAY_PAUSE, "-xxx"},
    {ID_PLAY_STOP, "-xxx"},        {ID_PLAY_LOCATE, "-xx-"},       {ID_STEP_FORWARD, "-xx-"},
    {ID_STEP_BACKWARD, "-xx-"},    {ID_SPEED_UP, "-xx-"},          {ID_SPEED_DOWN, "-xx-"},
    {ID_VIEW_FULL_SCREEN, "-xx-"}, {ID_PLAY_REVERSE, "-xx-"},      {ID_VIEW_NORMAL_SIZE, "-xxx"},
    {ID_VIEW_DOUBLE_SIZE, "-xxx"}, {ID_VIEW_HALF_SIZE, "-xxx"},    {ID_VIEW_QUARTER_SIZE, "-xxx"},
    {ID_TOOL_CAPTURE, "-xx-"},     {ID_TOOL_CONTINUOUS_CAPTURE, "-xx-"}, {ID_TOOL_CUT, "-xx-"},
    {ID_TOOL_PARTIAL_ZOOM, "-xx-"},
};
// The context menu: stopped, only play/pause and stop remain (the view sizes do not).
const StateRules kContextRules = {
    {ID_PLAY_PAUSE, "-xxx"},        {ID_PLAY_STOP, "-xxx"},         {ID_PLAY_REVERSE, "-xx-"},
    {ID_PLAY_LOCATE, "-xx-"},       {ID_STEP_FORWARD, "-xx-"},      {ID_STEP_BACKWARD, "-xx-"},
    {ID_SPEED_UP, "-xx-"},          {ID_SPEED_DOWN, "-xx-"},        {ID_VIEW_FULL_SCREEN, "-xx-"},
    {ID_VIEW_NORMAL_SIZE, "-xx-"},  {ID_VIEW_DOUBLE_SIZE, "-xx-"},  {ID_VIEW_HALF_SIZE, "-xx-"},
    {ID_VIEW_QUARTER_SIZE, "-xx-"}, {ID_TOOL_CAPTURE, "-xx-"},      {ID_TOOL_CONTINUOUS_CAPTURE, "-xx-"},
};

void CollectItems(const QMenu *menu, std::vector<QAction *> &items) {
    for (QAction *action : menu->actions()) {
        if (action->menu()) CollectItems(action->menu(), items);
        else if (CommandId(action)) items.push_back(action);
    }
}

}  // namespace

TEST_F(CommandWindow, EveryItemOfEveryMenuIsEnabledByItsRuleInTheFourPlayStates) {
    auto expectStates = [&](std::int32_t state) {
        m_dlg->UpdateMenuState();
        for (int resource : {IDR_MAIN_MENU, IDR_TOOLBOX_MENU, IDR_PLAYMODE_MENU, IDR_CONTEXT_MENU}) {
            const StateRules &rules = resource == IDR_CONTEXT_MENU ? kContextRules : kMainRules;
            std::vector<QAction *> items;
            CollectItems(Menu(resource), items);
            ASSERT_GE(items.size(), 4u);
            for (QAction *item : items) {
                const auto rule = rules.find(CommandId(item));
                const bool expected = rule == rules.end() || rule->second[state] == 'x';
                EXPECT_EQ(item->isEnabled(), expected)
                    << "menu " << resource << " item " << CommandId(item) << " state " << state;
            }
        }
    };
    expectStates(PLAY_STATE_CLOSED);
    Open();
    expectStates(PLAY_STATE_PLAYING);
    m_dlg->PlayOrPause();
    ASSERT_EQ(State(), PLAY_STATE_PAUSED);
    expectStates(PLAY_STATE_PAUSED);
    m_dlg->StopPlay();
    ASSERT_EQ(State(), PLAY_STATE_STOPPED);
    expectStates(PLAY_STATE_STOPPED);
}

// Each check mark follows its flag in every menu that holds the item; full screen is marked in
// the context menu only; Text In and Move Detect keep their marks while no file is open.
TEST_F(CommandWindow, CheckMarksFollowTheirFlagsInEveryMenuThatHoldsThem) {
    const int all[] = {IDR_MAIN_MENU, IDR_TOOLBOX_MENU, IDR_PLAYMODE_MENU, IDR_CONTEXT_MENU};
    // The marks of `ids` wherever they appear: exactly those in `on` are checked.
    auto expectMarks = [&](std::initializer_list<int> ids, std::set<int> on, const char *when) {
        m_dlg->UpdateMenuState();
        for (int resource : all)
            for (int id : ids)
                if (QAction *item = FindCommand(Menu(resource), id))
                    EXPECT_EQ(item->isChecked(), on.count(id) == 1) << when << ": menu " << resource << " item " << id;
    };
    const auto onTop = {ID_TOP_ALWAYS, ID_TOP_WHEN_PLAYING, ID_TOP_NEVER};
    const auto modes = {ID_MODE_SINGLE_PLAY, ID_MODE_LIST_PLAY, ID_MODE_SINGLE_REPEAT, ID_MODE_LIST_REPEAT};
    const auto flags = {ID_VIEW_HIGH_QUALITY, ID_SOUND_MUTE, ID_PLAY_REVERSE, ID_VIEW_FIXED_SIZE,
                        ID_VIEW_TEXT_IN,      ID_VIEW_MOVE_DETECT, ID_RECENT_AUTO_CLEAR};
    expectMarks(flags, {ID_VIEW_HIGH_QUALITY, ID_RECENT_AUTO_CLEAR}, "at start");
    expectMarks(onTop, {ID_TOP_NEVER}, "at start");
    expectMarks(modes, {ID_MODE_LIST_REPEAT}, "at start");

    // Text In and Move Detect need a file; their marks then keep their last value.
    m_dlg->OnCommand(ID_VIEW_TEXT_IN);
    m_dlg->OnCommand(ID_VIEW_MOVE_DETECT);
    expectMarks({ID_VIEW_TEXT_IN, ID_VIEW_MOVE_DETECT}, {}, "no file");
    Open();
    m_dlg->OnCommand(ID_VIEW_TEXT_IN);
    m_dlg->OnCommand(ID_VIEW_MOVE_DETECT);
    expectMarks({ID_VIEW_TEXT_IN, ID_VIEW_MOVE_DETECT}, {ID_VIEW_TEXT_IN, ID_VIEW_MOVE_DETECT}, "with a file");
    m_dlg->ClosePlayFile();
    m_dlg->OnCommand(ID_VIEW_TEXT_IN);
    expectMarks({ID_VIEW_TEXT_IN, ID_VIEW_MOVE_DETECT}, {ID_VIEW_TEXT_IN, ID_VIEW_MOVE_DETECT}, "closed again");

    m_dlg->OnCommand(ID_VIEW_HIGH_QUALITY);
    m_dlg->OnCommand(ID_VIEW_FIXED_SIZE);
    m_dlg->OnCommand(ID_RECENT_AUTO_CLEAR);
    expectMarks(flags, {ID_VIEW_FIXED_SIZE, ID_VIEW_TEXT_IN, ID_VIEW_MOVE_DETECT}, "switched");

    for (int mode : {ID_TOP_ALWAYS, ID_TOP_WHEN_PLAYING}) {
        m_dlg->OnCommand(mode);
        expectMarks(onTop, {mode}, "on top");
    }
    for (int mode : modes) {
        m_dlg->OnCommand(mode);
        expectMarks(modes, {mode}, "play mode");
    }
    // A stored mode the menus do not name shows as playlist repeat.
    m_dlg->SetPlayMode(7);
    expectMarks(modes, {ID_MODE_LIST_REPEAT}, "mode 7");

    // Full screen: marked in the context menu, never in the main menu.
    Open();
    m_dlg->OnCommand(ID_VIEW_FULL_SCREEN);
    ASSERT_TRUE(m_dlg->IsFullScreen());
    m_dlg->UpdateMenuState();
    EXPECT_TRUE(Checked(IDR_CONTEXT_MENU, ID_VIEW_FULL_SCREEN));
    EXPECT_FALSE(FindCommand(Menu(IDR_MAIN_MENU), ID_VIEW_FULL_SCREEN)->isChecked());
    m_dlg->OnCommand(ID_VIEW_FULL_SCREEN);
    m_dlg->UpdateMenuState();
    EXPECT_FALSE(Checked(IDR_CONTEXT_MENU, ID_VIEW_FULL_SCREEN));

    // Reverse, mute and continuous capture wherever their items are; high speed in the
    // context menu, which alone holds it.
    m_dlg->OnCommand(ID_PLAY_REVERSE);
    m_dlg->OnCommand(ID_SOUND_MUTE);
    m_dlg->OnCommand(ID_TOOL_CONTINUOUS_CAPTURE);
    expectMarks({ID_PLAY_REVERSE, ID_SOUND_MUTE, ID_TOOL_CONTINUOUS_CAPTURE},
                {ID_PLAY_REVERSE, ID_SOUND_MUTE, ID_TOOL_CONTINUOUS_CAPTURE}, "switched on");
    EXPECT_TRUE(Checked(IDR_TOOLBOX_MENU, ID_TOOL_CONTINUOUS_CAPTURE));
    m_dlg->OnCommand(ID_PLAY_REVERSE);
    m_dlg->OnCommand(ID_SOUND_MUTE);
    m_dlg->OnCommand(ID_TOOL_CONTINUOUS_CAPTURE);
    expectMarks({ID_PLAY_REVERSE, ID_SOUND_MUTE, ID_TOOL_CONTINUOUS_CAPTURE}, {}, "switched off");
    ASSERT_EQ(State(), PLAY_STATE_PLAYING);
    ASSERT_TRUE(WaitFor([&] { return m_dlg->Player()->Reports().IsIndexReady(); }, 10000));
    const auto highSpeeds = {ID_HIGH_SPEED_32, ID_HIGH_SPEED_100, ID_HIGH_SPEED_300};
    m_dlg->OnCommand(ID_HIGH_SPEED_100);
    expectMarks(highSpeeds, {ID_HIGH_SPEED_100}, "100X");
    m_dlg->OnCommand(ID_HIGH_SPEED_100);
    expectMarks(highSpeeds, {}, "100X again");

    // The current language only.
    m_dlg->OnCommand(ID_LANG_RUSSIAN);
    m_dlg->UpdateMenuState();
    for (const QAction *item : Menu(IDR_MAIN_MENU)->actions().first()->menu()->actions().first()->menu()->actions())
        EXPECT_EQ(item->isChecked(), CommandId(item) == ID_LANG_RUSSIAN) << CommandId(item);
}
