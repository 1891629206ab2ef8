// The clip-cut panel in the real main window over real recordings: docked over the bottom of
// the window, the mark buttons at their limits, a drag that stops at the other mark, the
// preview and what ends it, a cut through the save dialog with its messages, the empty
// selection of a common-format file, the index that is not ready yet, and the panel following
// the open file until it is closed.
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "CEvidenceTools.h"
#include "CFileCutDlg.h"
#include "CKorvexDlg.h"
#include "CSkinButton.h"
#include "MediaFiles.h"
#include "Process.h"
#include "RecordingFixture.h"
#include "StreamPlayInternal.h"
#include "TempFolder.h"
#include "WaitFor.h"
#include "korvex/SettingsStore.h"

namespace fs = std::filesystem;
using korvex::filecut::KeyFrameOffset;

namespace {

// 8 s at 25 frames/s with a key frame every second.
const std::string &Recording() {
    static const std::string path =
        korvex::test::makeRecording({"--seconds", "8", "--size", "320x240", "--gop", "25"});
    return path;
}

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What the dialogs raised while an action runs were, and how they were answered: a save
// dialog gets `savePath` (cancelled when it is empty), a question is answered Yes, a message
// box is read and closed.
struct Dialogs {
    QString savePath;
    bool bSaveDialog = false;
    QString filter;
    QStringList messages;
};

void Answering(Dialogs &dialogs, const std::function<void()> &action, const std::function<bool()> &done, int ms = 20000) {
    QTimer poll;
    QPointer<QFileDialog> answered;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *save = qobject_cast<QFileDialog *>(modal)) {
            if (save == answered) return;
            answered = save;
            dialogs.bSaveDialog = true;
            dialogs.filter = save->nameFilters().join(';');
            if (!dialogs.savePath.isEmpty()) save->selectFile(dialogs.savePath);
            // Queued: accepting may ask whether to replace the file, which the next poll answers.
            QMetaObject::invokeMethod(save, dialogs.savePath.isEmpty() ? "reject" : "accept", Qt::QueuedConnection);
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            if (QAbstractButton *yes = box->button(QMessageBox::Yes)) {
                yes->click();
            } else {
                dialogs.messages << box->windowTitle() + ": " + box->text();
                box->accept();
            }
        }
    });
    poll.start(20);
    action();
    WaitFor(done, ms);
    QTest::qWait(50);
}

class CutPanel : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::SettingsStore store(m_settings.path());
        ASSERT_TRUE(store.open() && store.setNumber("Korvex Language", 2));
        m_dlg = std::make_unique<CKorvexDlg>(nullptr, m_settings.path());
        m_dlg->resize(800, 600);
        m_dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.get()));
    }
    void TearDown() override { m_dlg.reset(); }

    // Opens `path` and waits until the library has indexed it.
    void Open(const std::string &path, bool waitForIndex = true) {
        m_dlg->OpenFromCommandLine(QString::fromStdString(path));
        ASSERT_NE(m_dlg->Player()->PlayState(), PLAY_STATE_CLOSED);
        if (waitForIndex)
            ASSERT_TRUE(WaitFor([&] { return m_dlg->Player()->Reports().IsIndexReady(); }, 20000));
    }
    CFileCutDlg *Panel() { return m_dlg->EvidenceTools().CutPanel(); }
    CFileCutDlg *OpenPanel() {
        m_dlg->OnCommand(korvex::cmd::ID_TOOL_CUT);
        return Panel();
    }
    template <typename T>
    T *Control(int id) {
        return Panel()->findChild<T *>(QString::number(id));
    }
    QString Text(int id) {
        if (auto *box = Control<QLineEdit>(id)) return box->text();
        if (auto *label = Control<QLabel>(id)) return label->text();
        return {};
    }
    void Click(int id) { QTest::mouseClick(Control<QAbstractButton>(id), Qt::LeftButton); }
    std::int32_t State() const { return m_dlg->Player()->PlayState(); }
    std::uint32_t PlayedTime() const { return m_dlg->Player()->Proxy()->GetPlayedTime(); }

    TempFolder m_settings;
    TempFolder m_out;
    std::unique_ptr<CKorvexDlg> m_dlg;
};

}  // namespace

TEST_F(CutPanel, DocksOverTheWindowWithTheWholeFileSelected) {
    Open(Recording());
    CFileCutDlg *panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->objectName(), "296");
    // The command paused playback and went to the start.
    EXPECT_EQ(State(), PLAY_STATE_PAUSED);
    EXPECT_EQ(m_dlg->PicText(), "Go to Start");
    EXPECT_EQ(panel->geometry(), QRect(4, m_dlg->height() - 87, m_dlg->width() - 8, 83));
    EXPECT_EQ(Text(CFileCutDlg::IDC_START_TIME), "00:00:00");
    EXPECT_EQ(Text(CFileCutDlg::IDC_END_TIME), "00:00:08");
    EXPECT_EQ(Text(CFileCutDlg::IDC_SELECTION), "00:00:00/00:00:08");
    EXPECT_EQ(Text(CFileCutDlg::IDC_TITLE), "Cut File");
    EXPECT_EQ(Control<QPushButton>(CFileCutDlg::IDC_PREVIEW)->text(), "Live View");  // the English pack's
    EXPECT_EQ(Control<CSkinButton>(CFileCutDlg::IDC_START_BACK)->GetToolTipText(), "Forward");
    // The track runs from 20 to width - 20; the marks sit at its ends.
    const int w = panel->width();
    EXPECT_EQ(Control<QWidget>(CFileCutDlg::IDC_START_MARK)->geometry(), QRect(10, 30, 10, 15));
    EXPECT_EQ(Control<QWidget>(CFileCutDlg::IDC_END_MARK)->geometry(), QRect(w - 20, 30, 10, 15));
    EXPECT_EQ(Control<QWidget>(CFileCutDlg::IDC_TRACK_SELECTED)->geometry(), QRect(20, 25, w - 40, 5));
    EXPECT_TRUE(panel->Source().IsOpen());
    EXPECT_EQ(panel->OutputPath().section('/', -1), "Clip.mp4");

    // It follows the window's size.
    m_dlg->resize(700, 500);
    QTest::qWait(20);
    EXPECT_EQ(panel->geometry(), QRect(4, 500 - 87, 700 - 8, 83));
    EXPECT_EQ(Control<QWidget>(CFileCutDlg::IDC_END_MARK)->x(), 692 - 20);
}

// Each button moves its mark by a second, seeks there, or does nothing at its limit.
TEST_F(CutPanel, MarkButtonsAtTheirLimits) {
    Open(Recording());
    CFileCutDlg *panel = OpenPanel();
    struct Step {
        int button;
        std::int32_t start, end;
        std::int32_t seek;  // where the player stands afterwards
    };
    const Step steps[] = {
        {CFileCutDlg::IDC_START_BACK, 0, 8, 0},  // start 0: nothing
        {CFileCutDlg::IDC_END_ON, 0, 8, 0},      // end at the length: nothing
        {CFileCutDlg::IDC_START_ON, 1, 8, 1},
        {CFileCutDlg::IDC_END_BACK, 1, 7, 7},
        {CFileCutDlg::IDC_START_ON, 2, 7, 2},
    };
    for (const Step &s : steps) {
        Click(s.button);
        EXPECT_EQ(panel->StartTime(), s.start) << s.button;
        EXPECT_EQ(panel->EndTime(), s.end) << s.button;
        EXPECT_EQ(PlayedTime(), static_cast<std::uint32_t>(s.seek)) << s.button;
    }
    EXPECT_EQ(Text(CFileCutDlg::IDC_START_TIME), "00:00:02");
    EXPECT_EQ(Text(CFileCutDlg::IDC_END_TIME), "00:00:07");
    EXPECT_EQ(Text(CFileCutDlg::IDC_SELECTION), "00:00:00/00:00:05");
    const int w = panel->width();
    EXPECT_EQ(Control<QWidget>(CFileCutDlg::IDC_START_MARK)->x(), 2 * (w - 40) / 8 + 20 - 10);
    EXPECT_EQ(Control<QWidget>(CFileCutDlg::IDC_END_MARK)->x(), 7 * (w - 40) / 8 + 20);
    // start = end: start + 1 and end - 1 do nothing.
    for (int i = 0; i < 5; ++i) Click(CFileCutDlg::IDC_START_ON);
    EXPECT_EQ(panel->StartTime(), 7);
    Click(CFileCutDlg::IDC_START_ON);
    Click(CFileCutDlg::IDC_END_BACK);
    EXPECT_EQ(panel->StartTime(), 7);
    EXPECT_EQ(panel->EndTime(), 7);
}

// Dragging the start mark past the end mark stops at the end mark; the start never passes the
// end, and a preview of nothing does not start.
TEST_F(CutPanel, DragStopsAtTheOtherMark) {
    Open(Recording());
    CFileCutDlg *panel = OpenPanel();
    Click(CFileCutDlg::IDC_END_BACK);
    Click(CFileCutDlg::IDC_END_BACK);  // end 6
    const QPoint grip = Control<QWidget>(CFileCutDlg::IDC_START_MARK)->geometry().center();
    const QPoint endMarkLeft(Control<QWidget>(CFileCutDlg::IDC_END_MARK)->x(), grip.y());
    QTest::mousePress(panel, Qt::LeftButton, {}, grip);
    QTest::mouseMove(panel, QPoint(panel->width() - 5, grip.y()));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(panel->width() - 5, grip.y()));
    EXPECT_EQ(Control<QWidget>(CFileCutDlg::IDC_START_MARK)->x(), endMarkLeft.x() - 10);
    EXPECT_EQ(panel->StartTime(), 6);
    EXPECT_EQ(panel->EndTime(), 6);
    EXPECT_EQ(Text(CFileCutDlg::IDC_SELECTION), "00:00:00/00:00:00");
    EXPECT_EQ(PlayedTime(), 6u);
    Click(CFileCutDlg::IDC_PREVIEW);
    EXPECT_FALSE(panel->IsPreviewing());

    // The end mark dragged to the far left stops at the start mark.
    QTest::mousePress(panel, Qt::LeftButton, {}, Control<QWidget>(CFileCutDlg::IDC_END_MARK)->geometry().center());
    QTest::mouseMove(panel, QPoint(0, grip.y()));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(0, grip.y()));
    EXPECT_EQ(panel->EndTime(), 6);
    EXPECT_EQ(Control<QWidget>(CFileCutDlg::IDC_END_MARK)->x(), Control<QWidget>(CFileCutDlg::IDC_START_MARK)->x() + 10);
}

// Preview plays the selection from its start and pauses at its end; a step during it stops it.
TEST_F(CutPanel, PreviewPlaysTheSelection) {
    Open(Recording());
    CFileCutDlg *panel = OpenPanel();
    for (int i = 0; i < 6; ++i) Click(CFileCutDlg::IDC_END_BACK);  // 0..2
    ASSERT_EQ(State(), PLAY_STATE_PAUSED);
    Click(CFileCutDlg::IDC_PREVIEW);
    EXPECT_TRUE(panel->IsPreviewing());
    EXPECT_EQ(State(), PLAY_STATE_PLAYING);
    ASSERT_TRUE(WaitFor([&] { return panel->Elapsed() == 1; }, 3000));
    EXPECT_EQ(Text(CFileCutDlg::IDC_SELECTION), "00:00:01/00:00:02");
    // A step during the preview ends it, shows the idle label and pauses.
    Click(CFileCutDlg::IDC_END_BACK);
    EXPECT_FALSE(panel->IsPreviewing());
    EXPECT_EQ(Text(CFileCutDlg::IDC_SELECTION), "00:00:00/00:00:01");
    EXPECT_EQ(State(), PLAY_STATE_PAUSED);
    // Run to its end: paused there, the timer stopped.
    Click(CFileCutDlg::IDC_PREVIEW);
    ASSERT_TRUE(WaitFor([&] { return !panel->IsPreviewing(); }, 4000));
    EXPECT_EQ(Text(CFileCutDlg::IDC_SELECTION), "00:00:01/00:00:01");
    EXPECT_EQ(State(), PLAY_STATE_PAUSED);
}

// Cut: the save dialog, then the clip of the header and the source between the key frame at
// or before the start and the one after the end, and the success message. The source chosen
// as the output is refused and left as it was.
TEST_F(CutPanel, CutWritesTheClipThroughTheSaveDialog) {
    Open(Recording());
    CFileCutDlg *panel = OpenPanel();
    Click(CFileCutDlg::IDC_START_ON);
    Click(CFileCutDlg::IDC_START_ON);
    for (int i = 0; i < 4; ++i) Click(CFileCutDlg::IDC_END_BACK);  // 2..4
    const std::string out = (m_out.path() / "evidence.mp4").string();

    Dialogs dialogs;
    dialogs.savePath = QString::fromStdString(out);
    Answering(dialogs, [&] { Click(CFileCutDlg::IDC_CUT); },
              [&] { return !panel->IsCutting() && !dialogs.messages.isEmpty(); });
    EXPECT_TRUE(dialogs.bSaveDialog);
    EXPECT_EQ(dialogs.filter, "Media Files (*.mp4)");
    EXPECT_EQ(dialogs.messages, QStringList{"Player: File cutting successful."});
    EXPECT_EQ(panel->StartRecord().nFrameTime, 2000u);
    EXPECT_EQ(panel->EndRecord().nFrameTime, 5000u);  // the key frame after the end mark
    const std::string source = ReadAll(Recording());
    const std::uint64_t start = KeyFrameOffset(panel->StartRecord()), end = KeyFrameOffset(panel->EndRecord());
    EXPECT_EQ(ReadAll(out), source.substr(0, 40) + source.substr(start, end - start));
    EXPECT_EQ(panel->OutputPath().toStdString(), out);
    EXPECT_EQ(Control<QPushButton>(CFileCutDlg::IDC_CUT)->text(), "Cut");

    // Its manifest, the same as the command line writes: the clip checks out against it and its
    // source, and one changed byte fails the check.
    ASSERT_TRUE(panel->LastEvidence().manifest) << panel->LastEvidence().strManifestError;
    EXPECT_EQ(panel->LastEvidence().strManifestPath, out + ".manifest.json");
    const std::string manifest = ReadAll(out + ".manifest.json");
    for (const char *field : {"\"tool\": \"korvex-player ", "\"recorder_time\": {", "\"first_frame\": {\n    \"number\": 50"})
        EXPECT_NE(manifest.find(field), std::string::npos) << field << manifest;
    korvex::test::ProcessResult verified = korvex::test::runProcess({KORVEX_CLI_PATH, "verify-clip", out});
    EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
    EXPECT_NE(verified.out.find("bytes: equal to the source's"), std::string::npos) << verified.out;
    {
        std::fstream f(out, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(1000);
        f.put('\x5a' ^ source[start + 1000 - 40]);
    }
    verified = korvex::test::runProcess({KORVEX_CLI_PATH, "verify-clip", out});
    EXPECT_EQ(verified.status, 2) << verified.out;
    EXPECT_NE(verified.out.find("result: FAILED"), std::string::npos) << verified.out;

    // Cancelling the save dialog ends the cut without a word.
    Dialogs cancelled;
    Answering(cancelled, [&] { Click(CFileCutDlg::IDC_CUT); }, [&] { return cancelled.bSaveDialog; }, 5000);
    EXPECT_TRUE(cancelled.bSaveDialog);
    EXPECT_TRUE(cancelled.messages.isEmpty());

    // The source itself: refused before anything is created.
    const std::string sourcePath = (m_out.path() / "source.mp4").string();
    fs::copy_file(Recording(), sourcePath);
    Open(sourcePath);
    panel = Panel();  // opening another file brought a new panel for it
    ASSERT_TRUE(panel && panel->isVisible());
    EXPECT_EQ(panel->Source().Path(), sourcePath);
    Dialogs self;
    self.savePath = QString::fromStdString(sourcePath);
    Answering(self, [&] { Click(CFileCutDlg::IDC_CUT); }, [&] { return !panel->IsCutting() && !self.messages.isEmpty(); });
    EXPECT_EQ(self.messages, QStringList{"Player: File creation failed."});
    EXPECT_EQ(ReadAll(sourcePath), source);
}

// A file of the common-format engine has no key-frame positions: the selection measures
// nothing and no save dialog appears.
TEST_F(CutPanel, CommonFormatFileGivesTheEmptySelectionMessage) {
    ASSERT_FALSE(korvex::test::AviFile().empty());
    Open(korvex::test::AviFile(), false);
    ASSERT_EQ(m_dlg->Player()->EngineType(), ENGINE_COMMON_FORMAT);
    CFileCutDlg *panel = OpenPanel();
    ASSERT_TRUE(panel);
    Dialogs dialogs;
    dialogs.savePath = QString::fromStdString((m_out.path() / "x.mp4").string());
    Answering(dialogs, [&] { Click(CFileCutDlg::IDC_CUT); }, [&] { return !dialogs.messages.isEmpty(); }, 5000);
    EXPECT_EQ(dialogs.messages, QStringList{"Player: Start position should be earlier than end position."});
    EXPECT_FALSE(dialogs.bSaveDialog);
}

// Before the library has indexed the file, a key frame after the end mark cannot be told from
// none: the cut asks the user to wait instead of running to the end of the file.
TEST_F(CutPanel, CutWaitsForTheIndex) {
    const std::string rec = korvex::test::makeRecording({"--seconds", "20", "--size", "704x576", "--gop", "25"});
    SPlayInternal_SetReadDelay(100000);  // 0.1 s a read of at most 64 KiB
    Open(rec, false);
    CFileCutDlg *panel = OpenPanel();
    const bool indexed = m_dlg->Player()->Reports().IsIndexReady();
    Dialogs dialogs;
    if (!indexed)
        Answering(dialogs, [&] { Click(CFileCutDlg::IDC_CUT); }, [&] { return !dialogs.messages.isEmpty(); }, 5000);
    SPlayInternal_SetReadDelay(0);
    ASSERT_FALSE(indexed);
    EXPECT_EQ(dialogs.messages, QStringList{"Player: File index is being created. Please wait..."});
    EXPECT_FALSE(dialogs.bSaveDialog);
    EXPECT_FALSE(panel->IsCutting());
}

// The panel follows the open file until its close button closes it; then it stays closed.
TEST_F(CutPanel, CloseButtonEndsItForGood) {
    Open(Recording());
    CFileCutDlg *panel = OpenPanel();
    Click(CFileCutDlg::IDC_START_ON);
    Click(CFileCutDlg::IDC_CLOSE);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->Source().IsOpen());
    EXPECT_FALSE(m_dlg->EvidenceTools().IsCutPanelShown());
    EXPECT_EQ(State(), PLAY_STATE_PAUSED);
    EXPECT_EQ(PlayedTime(), 0u);  // back at the start
    Open(Recording());
    EXPECT_EQ(Panel(), panel);
    EXPECT_FALSE(panel->isVisible());
    // The command brings a new one.
    EXPECT_NE(OpenPanel(), nullptr);
    EXPECT_TRUE(Panel()->isVisible());
    EXPECT_TRUE(m_dlg->EvidenceTools().IsCutPanelShown());
}
