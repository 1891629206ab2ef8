// The merge dialog over the real libFileEdit: files measured as they are added, the checks of
// OK with their messages, a merge to its result, Cancel during a merge and when idle; and the
// main window's Merge command with its "Need " check.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "CFileMergeDlg.h"
#include "CFileMergeOwner.h"
#include "CKorvexDlg.h"
#include "CLibraryTools.h"
#include "CReportCtrl.h"
#include "CommandIds.h"
#include "ModalAnswers.h"
#include "RecordingFixture.h"
#include "ScopedEnv.h"
#include "TempFolder.h"
#include "korvex/FreeSpace.h"
#include "korvex/RuntimeLibrary.h"
#include "korvex/SettingsStore.h"

namespace fs = std::filesystem;
using namespace korvex::cmd;

namespace {

// The main window's part: libFileEdit as the Merge command loads it.
class Owner : public CFileMergeOwner {
public:
    void *FileEditModule() const override { return m_module; }

private:
    korvex::RuntimeLibraries m_libraries;
    void *m_module = m_libraries.Load(korvex::merge::kFileEditLibrary);
};

std::string Recording(const char *seconds) {
    return korvex::test::makeRecording({"--seconds", seconds, "--size", "320x240", "--gop", "25", "--audio", "alaw"});
}

QPushButton *Button(QWidget &dlg, int id) { return dlg.findChild<QPushButton *>(QString::number(id)); }

class MergeDialog : public ::testing::Test {
protected:
    void SetUp() override {
        m_dlg = std::make_unique<CFileMergeDlg>(&m_owner, nullptr);
        m_dlg->show();
    }
    void TearDown() override { korvex::SetFreeSpaceHook({}); }

    Owner m_owner;
    std::unique_ptr<CFileMergeDlg> m_dlg;
    TempFolder m_temp;
};

}  // namespace

// Each added file is measured (its length in whole seconds in the second column); a file that
// is no recording is refused; Delete removes the selected row, and does nothing without one.
TEST_F(MergeDialog, AddAndDeleteFiles) {
    const QString three = QString::fromStdString(Recording("3")), text = QString::fromStdString((m_temp.path() / "a.mp4").string());
    std::ofstream(text.toStdString()) << "text";
    ModalAnswers answers;
    answers.Run([&] {
        m_dlg->AddFile(three);
        m_dlg->AddFile(text);
    });
    EXPECT_EQ(answers.messages, QStringList{"Player: Unknown file. Cannot add it."});
    ASSERT_EQ(m_dlg->FileCount(), 1);
    auto *list = m_dlg->findChild<CReportCtrl *>(QString::number(IDC_MERGE_FILE_LIST));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemText(0, 0), three);
    EXPECT_EQ(list->GetItemText(0, 1), "3");

    m_dlg->OnDeleteFile();  // nothing selected
    EXPECT_EQ(m_dlg->FileCount(), 1);
    list->selectRow(0);
    m_dlg->OnDeleteFile();
    EXPECT_EQ(m_dlg->FileCount(), 0);
    EXPECT_EQ(list->GetRowCount(), 0);
}

// OK's checks in their order, each with its message and no merge: one file, no output path,
// too little space (a sum equal to the free space passes), a listed file gone from the disk
// (its path, a blank and " can not be merged!").
TEST_F(MergeDialog, OkChecks) {
    const std::string a = Recording("2"), b = Recording("3");
    const fs::path gone = m_temp.path() / "gone.mp4";
    fs::copy_file(b, gone);
    const QString out = QString::fromStdString((m_temp.path() / "out.mp4").string());
    ModalAnswers answers;
    answers.Run([&] {
        m_dlg->AddFile(QString::fromStdString(a));
        m_dlg->OnOK();
        m_dlg->AddFile(QString::fromStdString(gone.string()));
        m_dlg->OnOK();
        m_dlg->SetOutputPath(out);
        const std::uint64_t sum = fs::file_size(a) + fs::file_size(gone);
        korvex::SetFreeSpaceHook([sum](const std::string &) { return sum - 1; });
        m_dlg->OnOK();
        korvex::SetFreeSpaceHook([sum](const std::string &) { return sum; });
        fs::remove(gone);
        m_dlg->OnOK();
    });
    EXPECT_EQ(answers.messages, (QStringList{"Player: At least two files should be added.",
                                             "Player: The saving path can not be empty.",
                                             "Player: Not enough disk space.",
                                             "Player: " + QString::fromStdString(gone.string()) + "  can not be merged!"}));
    EXPECT_FALSE(fs::exists(out.toStdString()));
    EXPECT_FALSE(m_dlg->IsMerging());
    EXPECT_TRUE(Button(*m_dlg, IDC_MERGE_OK)->isEnabled());
}

// A merge runs on the worker: OK is disabled while it runs, the result box says so, and then
// OK is enabled again and the library's handle is given back.
TEST_F(MergeDialog, MergesToTheResult) {
    const QString out = QString::fromStdString((m_temp.path() / "out.mp4").string());
    bool ended = false;
    QObject::connect(m_dlg.get(), &CFileMergeDlg::mergeEnded, [&](bool) { ended = true; });
    ModalAnswers answers;
    answers.Run(
        [&] {
            m_dlg->AddFile(QString::fromStdString(Recording("2")));
            m_dlg->AddFile(QString::fromStdString(Recording("3")));
            m_dlg->SetOutputPath(out);
            m_dlg->OnOK();
            EXPECT_FALSE(Button(*m_dlg, IDC_MERGE_OK)->isEnabled());
        },
        [&] { return ended; });
    EXPECT_EQ(answers.messages, QStringList{"Player: Merging successful."});
    EXPECT_TRUE(Button(*m_dlg, IDC_MERGE_OK)->isEnabled());
    EXPECT_FALSE(m_dlg->HoldsHandle());
    EXPECT_GT(fs::file_size(out.toStdString()), 0u);
}

// Cancel during a merge stops it (no output, no temporary file, no result box), enables OK and
// keeps the dialog open; Cancel when idle closes it.
TEST_F(MergeDialog, CancelStopsThenCloses) {
    const std::string big = korvex::test::makeRecording(
        {"--seconds", "60", "--size", "1280x720", "--gop", "50", "--loop", "--audio", "none"});
    const fs::path in = m_temp.path() / "in";
    fs::create_directories(in);
    for (int i = 0; i < 40; ++i) {  // hard links: a long merge without the disk space
        const fs::path link = in / (std::to_string(i) + ".mp4");
        fs::create_hard_link(big, link);
        m_dlg->AddFile(QString::fromStdString(link.string()));
    }
    ASSERT_EQ(m_dlg->FileCount(), 40);
    const fs::path out = m_temp.path() / "out.mp4";
    m_dlg->SetOutputPath(QString::fromStdString(out.string()));
    ModalAnswers answers;
    answers.Run([&] {
        m_dlg->OnOK();
        ASSERT_TRUE(m_dlg->IsMerging());
        // Early enough that the merge (page-cached hard links) cannot have finished.
        QTest::qWait(20);
        Button(*m_dlg, IDC_MERGE_CANCEL)->click();
    });
    EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
    EXPECT_FALSE(m_dlg->IsMerging());
    EXPECT_TRUE(Button(*m_dlg, IDC_MERGE_OK)->isEnabled());
    EXPECT_TRUE(m_dlg->isVisible());
    std::vector<std::string> left;
    for (const auto &e : fs::directory_iterator(m_temp.path())) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"in"});

    Button(*m_dlg, IDC_MERGE_CANCEL)->click();
    EXPECT_FALSE(m_dlg->isVisible());
}

// A disk that stops answering in the middle of a merge: Cancel comes back within the bound of
// its wait (the worker is let go), the dialog is idle and open with OK enabled, and no result
// box comes; once the disk answers again the worker ends and its temporary output goes.
TEST_F(MergeDialog, CancelIsBoundedWhenTheDiskStalls) {
    const std::string stall = korvex::test::tempPath("-stall");
    korvex::test::ScopedEnv hook("KORVEX_TEST_STALL_WHILE", stall);
    m_dlg->AddFile(QString::fromStdString(Recording("2")));
    m_dlg->AddFile(QString::fromStdString(Recording("3")));
    m_dlg->SetOutputPath(QString::fromStdString((m_temp.path() / "out.mp4").string()));
    std::ofstream(stall) << "held";
    std::chrono::milliseconds took{};
    ModalAnswers answers;
    answers.Run([&] {
        m_dlg->OnOK();
        ASSERT_TRUE(m_dlg->IsMerging());
        QTest::qWait(100);  // the worker is in its first read
        const auto before = std::chrono::steady_clock::now();
        Button(*m_dlg, IDC_MERGE_CANCEL)->click();
        took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
    });
    EXPECT_GE(took.count(), CFileMergeDlg::kWorkerWaitMs - 50);
    EXPECT_LT(took.count(), CFileMergeDlg::kWorkerWaitMs + 500);
    EXPECT_FALSE(m_dlg->IsMerging());
    EXPECT_FALSE(m_dlg->HoldsHandle());
    EXPECT_TRUE(Button(*m_dlg, IDC_MERGE_OK)->isEnabled());
    EXPECT_TRUE(m_dlg->isVisible());
    EXPECT_FALSE(fs::is_empty(m_temp.path()));  // the worker's temporary output, still held up
    EXPECT_FALSE(fs::exists(m_temp.path() / "out.mp4"));

    fs::remove(stall);
    EXPECT_TRUE(WaitFor([&] { return fs::is_empty(m_temp.path()); }, 10000));
    QTest::qWait(100);
    EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
}

// A merge of recordings with a damaged middle keeps its success text and names what it left
// out on a second line: the file and the stretch of bytes, with the frames lost.
TEST_F(MergeDialog, NamesWhatTheMergeLeftOut) {
    std::ifstream in(Recording("3"), std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 3000; ++i) bytes[i] = char(0x5A ^ (i * 11));
    const fs::path damaged = m_temp.path() / "damaged.mp4";
    std::ofstream(damaged, std::ios::binary) << bytes;
    bool ended = false;
    QObject::connect(m_dlg.get(), &CFileMergeDlg::mergeEnded, [&](bool) { ended = true; });
    ModalAnswers answers;
    answers.Run(
        [&] {
            m_dlg->AddFile(QString::fromStdString(Recording("2")));
            m_dlg->AddFile(QString::fromStdString(damaged.string()));
            m_dlg->SetOutputPath(QString::fromStdString((m_temp.path() / "out.mp4").string()));
            m_dlg->OnOK();
        },
        [&] { return ended; });
    ASSERT_EQ(answers.messages.size(), 1);
    const QStringList lines = answers.messages.first().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << answers.messages.first().toStdString();
    EXPECT_EQ(lines[0], "Player: Merging successful.");
    EXPECT_TRUE(lines[1].startsWith("Damaged parts left out: damaged.mp4 (bytes ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(", frames ")) << lines[1].toStdString();
    EXPECT_GT(fs::file_size(m_temp.path() / "out.mp4"), 0u);
}

// The main window's Merge: without libFileEdit in the folders searched it names the library
// (after the English pack's "Need") and opens nothing; with it, the merge dialog opens.
TEST(MergeCommand, NeedsTheLibrary) {
    TempFolder settings, empty;
    korvex::SettingsStore store(settings.path());
    ASSERT_TRUE(store.open() && store.setNumber("Korvex Language", 2));
    CKorvexDlg window(nullptr, settings.path());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.LibraryTools().SetLibraryFolders({empty.path().string()});
    ModalAnswers answers;
    answers.Run([&] { window.OnCommand(ID_TOOL_MERGE); });
    EXPECT_EQ(answers.messages.join("|").toStdString(), "Player: NeedlibFileEdit.so");
    EXPECT_TRUE(answers.dialogs.isEmpty());

    window.LibraryTools().SetLibraryFolders(korvex::DefaultLibraryFolders());
    answers = {};
    answers.Run([&] { window.OnCommand(ID_TOOL_MERGE); });
    EXPECT_TRUE(answers.messages.isEmpty());
    EXPECT_EQ(answers.dialogs, QStringList{QString::number(IDD_FILE_MERGE)});
}
