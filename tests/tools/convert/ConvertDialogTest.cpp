// The AVI conversion dialog over the real libraries: the path check, a conversion to its
// result (and a second one with a new handle), a failure, Cancel while converting (bar back to
// 0, no target, the dialog open) and when idle; the main window's Convert command naming the
// first of the three libraries missing.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "CConvertDlg.h"
#include "CConvertOwner.h"
#include "CKorvexDlg.h"
#include "CLibraryTools.h"
#include "CommandIds.h"
#include "ModalAnswers.h"
#include "RecordingFixture.h"
#include "ScopedEnv.h"
#include "TempFolder.h"
#include "korvex/RuntimeLibrary.h"
#include "korvex/SettingsStore.h"

namespace fs = std::filesystem;
using namespace korvex::cmd;

namespace {

// The main window's part: the three libraries as the Convert command loads them.
class Owner : public CConvertOwner {
public:
    Owner() {
        for (const char *name : korvex::convert::kConvertLibraries) m_libraries.Load(name);
        m_module = m_libraries.Load(korvex::convert::kFormatConvertLibrary);
    }
    void *FormatConvertModule() const override { return m_module; }

private:
    korvex::RuntimeLibraries m_libraries;
    void *m_module = nullptr;
};

QPushButton *Button(QWidget &dlg, int id) { return dlg.findChild<QPushButton *>(QString::number(id)); }

class ConvertDialog : public ::testing::Test {
protected:
    void SetUp() override {
        m_dlg = std::make_unique<CConvertDlg>(&m_owner, nullptr);
        m_dlg->show();
    }
    QString Temp(const char *name) const { return QString::fromStdString((m_temp.path() / name).string()); }

    Owner m_owner;
    std::unique_ptr<CConvertDlg> m_dlg;
    TempFolder m_temp;
};

}  // namespace

// Convert with a target but no source asks for the paths and starts nothing; a source that is
// no recording fails at once.
TEST_F(ConvertDialog, RefusesBeforeStarting) {
    const QString text = Temp("notes.mp4");
    std::ofstream(text.toStdString()) << "text";
    ModalAnswers answers;
    answers.Run([&] {
        m_dlg->SetTargetPath(Temp("out.avi"));
        m_dlg->OnConvert();
        m_dlg->SetSourcePath(text);
        m_dlg->OnConvert();
    });
    EXPECT_EQ(answers.messages, (QStringList{"Player: Please select the path.", "Player: Convertion failed."}));
    EXPECT_FALSE(m_dlg->IsConverting());
    EXPECT_EQ(m_dlg->Handle(), nullptr);
    EXPECT_TRUE(Button(*m_dlg, IDC_CONVERT_START)->isEnabled());
    EXPECT_FALSE(fs::exists(Temp("out.avi").toStdString()));
}

// A conversion that fails on the library's thread (here: its target folder does not exist)
// is reported instead of leaving the bar waiting for 100 for ever.
TEST_F(ConvertDialog, ReportsAFailureAfterTheStart) {
    const QString rec = QString::fromStdString(korvex::test::makeRecording({"--seconds", "1", "--size", "320x240"}));
    ModalAnswers answers;
    answers.Run(
        [&] {
            m_dlg->SetSourcePath(rec);
            m_dlg->SetTargetPath(Temp("no-such-folder/out.avi"));
            m_dlg->OnConvert();
        },
        [&] { return !m_dlg->IsConverting(); });
    EXPECT_EQ(answers.messages, QStringList{"Player: Convertion failed."});
    EXPECT_EQ(m_dlg->ProgressPos(), 0);
    EXPECT_EQ(m_dlg->Handle(), nullptr);
    EXPECT_TRUE(Button(*m_dlg, IDC_CONVERT_START)->isEnabled());
}

// A conversion runs to 100 with Convert disabled meanwhile, says so, and releases its handle;
// a second Convert creates a new one and succeeds as well.
TEST_F(ConvertDialog, ConvertsTwice) {
    const QString rec = QString::fromStdString(
        korvex::test::makeRecording({"--seconds", "2", "--size", "320x240", "--audio", "alaw"}));
    for (const char *name : {"one.avi", "two.avi"}) {
        ModalAnswers answers;
        answers.Run(
            [&] {
                m_dlg->SetSourcePath(rec);
                m_dlg->SetTargetPath(Temp(name));
                m_dlg->OnConvert();
                EXPECT_NE(m_dlg->Handle(), nullptr);
                EXPECT_FALSE(Button(*m_dlg, IDC_CONVERT_START)->isEnabled());
            },
            [&] { return !m_dlg->IsConverting(); });
        EXPECT_EQ(answers.messages, QStringList{"Player: Conversion successful."}) << name;
        EXPECT_EQ(m_dlg->ProgressPos(), 100);
        EXPECT_EQ(m_dlg->Handle(), nullptr);
        EXPECT_TRUE(Button(*m_dlg, IDC_CONVERT_START)->isEnabled());
        EXPECT_GT(fs::file_size(Temp(name).toStdString()), 0u);
    }
}

// While the percentage is below 100 the bar and the timer go on; Cancel then stops the
// conversion (no target), returns the bar to 0, enables Convert and keeps the dialog open;
// Cancel when idle closes it.
TEST_F(ConvertDialog, CancelStopsThenCloses) {
    const QString rec = QString::fromStdString(korvex::test::makeRecording(
        {"--seconds", "120", "--size", "1280x720", "--gop", "50", "--loop", "--audio", "alaw"}));
    m_dlg->SetSourcePath(rec);
    m_dlg->SetTargetPath(Temp("out.avi"));
    ModalAnswers answers;
    answers.Run([&] {
        m_dlg->OnConvert();
        ASSERT_TRUE(WaitFor([&] { return m_dlg->ProgressPos() > 0; }, 20000));
        EXPECT_LT(m_dlg->ProgressPos(), 100);
        EXPECT_TRUE(m_dlg->IsConverting());
        Button(*m_dlg, IDC_CONVERT_CANCEL)->click();
    });
    EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
    EXPECT_FALSE(m_dlg->IsConverting());
    EXPECT_EQ(m_dlg->ProgressPos(), 0);
    EXPECT_TRUE(Button(*m_dlg, IDC_CONVERT_START)->isEnabled());
    EXPECT_TRUE(m_dlg->isVisible());
    EXPECT_TRUE(fs::is_empty(m_temp.path()));

    Button(*m_dlg, IDC_CONVERT_CANCEL)->click();
    EXPECT_FALSE(m_dlg->isVisible());
}

// A recording with a damaged middle converts with the success text and a second line that
// names the stretch the AVI leaves out.
TEST_F(ConvertDialog, NamesWhatTheConversionLeftOut) {
    std::ifstream in(korvex::test::makeRecording({"--seconds", "3", "--size", "320x240", "--audio", "alaw"}),
                     std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 3000; ++i) bytes[i] = char(0x5A ^ (i * 11));
    std::ofstream(Temp("damaged.mp4").toStdString(), std::ios::binary) << bytes;
    ModalAnswers answers;
    answers.Run(
        [&] {
            m_dlg->SetSourcePath(Temp("damaged.mp4"));
            m_dlg->SetTargetPath(Temp("out.avi"));
            m_dlg->OnConvert();
        },
        [&] { return !m_dlg->IsConverting(); });
    ASSERT_EQ(answers.messages.size(), 1);
    const QStringList lines = answers.messages.first().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << answers.messages.first().toStdString();
    EXPECT_EQ(lines[0], "Player: Conversion successful.");
    EXPECT_TRUE(lines[1].startsWith("Damaged parts left out: damaged.mp4 (bytes ")) << lines[1].toStdString();
    EXPECT_GT(fs::file_size(Temp("out.avi").toStdString()), 0u);
}

// A disk that stops answering during a conversion: Cancel comes back within the library's
// bound on its stop (1000 ms), the dialog is idle and open; once the disk answers again the
// conversion ends and its temporary target goes.
TEST_F(ConvertDialog, CancelIsBoundedWhenTheDiskStalls) {
    const QString rec = QString::fromStdString(korvex::test::makeRecording(
        {"--seconds", "120", "--size", "1280x720", "--gop", "50", "--loop", "--audio", "alaw"}));
    const std::string stall = korvex::test::tempPath("-stall");
    korvex::test::ScopedEnv hook("KORVEX_TEST_STALL_WHILE", stall);
    m_dlg->SetSourcePath(rec);
    m_dlg->SetTargetPath(Temp("out.avi"));
    std::chrono::milliseconds took{};
    ModalAnswers answers;
    answers.Run([&] {
        m_dlg->OnConvert();
        ASSERT_TRUE(WaitFor([&] { return m_dlg->ProgressPos() > 0; }, 20000));
        std::ofstream(stall) << "held";
        QTest::qWait(100);  // the next read waits
        const auto before = std::chrono::steady_clock::now();
        Button(*m_dlg, IDC_CONVERT_CANCEL)->click();
        took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
    });
    EXPECT_GE(took.count(), 950);  // the stop waited for a conversion that could not end
    EXPECT_LT(took.count(), 1500);
    EXPECT_FALSE(m_dlg->IsConverting());
    EXPECT_EQ(m_dlg->Handle(), nullptr);
    EXPECT_TRUE(Button(*m_dlg, IDC_CONVERT_START)->isEnabled());
    EXPECT_TRUE(m_dlg->isVisible());
    EXPECT_FALSE(fs::exists(Temp("out.avi").toStdString()));

    fs::remove(stall);
    EXPECT_TRUE(WaitFor([&] { return fs::is_empty(m_temp.path()); }, 10000));
    EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
}

// Convert checks libFormatConvert, libSingleDecode and libFileAnalyzer in that order and names
// the first missing (after the English pack's "Need"); with all three the dialog opens.
TEST(ConvertCommand, NamesTheFirstLibraryMissing) {
    TempFolder settings, libs;
    korvex::SettingsStore store(settings.path());
    ASSERT_TRUE(store.open() && store.setNumber("Korvex Language", 2));
    CKorvexDlg window(nullptr, settings.path());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.LibraryTools().SetLibraryFolders({libs.path().string()});
    const std::string own = korvex::DefaultLibraryFolders().front();
    QStringList messages;
    for (const char *name : korvex::convert::kConvertLibraries) {
        ModalAnswers answers;
        answers.Run([&] { window.OnCommand(ID_TOOL_CONVERT); });
        EXPECT_TRUE(answers.dialogs.isEmpty());
        messages << answers.messages;
        fs::copy_file(own + "/" + name, libs.path() / name);
    }
    EXPECT_EQ(messages, (QStringList{"Player: NeedlibFormatConvert.so", "Player: NeedlibSingleDecode.so",
                                     "Player: NeedlibFileAnalyzer.so"}));
    ModalAnswers answers;
    answers.Run([&] { window.OnCommand(ID_TOOL_CONVERT); });
    EXPECT_TRUE(answers.messages.isEmpty());
    EXPECT_EQ(answers.dialogs, QStringList{QString::number(IDD_AVI_CONVERT)});
}
