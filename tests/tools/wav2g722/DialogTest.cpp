// The converter dialog under the offscreen platform: a conversion through its buttons with the
// bar moving to 100 and the result shown, the messages of its failures, Cancel during a long
// conversion, and the main window's WAV2G722 command opening it.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "CKorvexDlg.h"
#include "CTextProgressCtrl.h"
#include "CWAV2G722Dlg.h"
#include "korvex/SettingsStore.h"
#include "WavFixture.h"

using namespace g7221test;

namespace {

// Message boxes raised while `action` and the event loop run, read and closed in order.
QStringList WatchMessageBoxes(const std::function<void()> &action, const std::function<bool()> &done, int ms) {
    // Each modal message box found is recorded as its title, a colon and its text, in the order
    // the boxes appear.
    QStringList seen;
    QTimer poll;
    // The 20 ms poll also runs inside the event loop of a message box shown modally, so a box
    // raised during action() is read and accepted there, which lets the blocked code go on and
    // show any later box.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen << box->windowTitle() + ": " + box->text();
            box->accept();
        }
    });
    poll.start(20);
    // The poll is started before the action, so a box raised during the click is already watched.
    action();
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) QTest::qWait(20);
    // The last 50 ms give the poll a few more turns to catch a box raised just as done() became
    // true.
    QTest::qWait(50);
    return seen;
}

template <typename T>
T *Control(QWidget *dlg, int id) {
    // Controls are found by an object name equal to their decimal id; the result is null when no
    // child of type T has that name.
    return dlg->findChild<T *>(QString::number(id));
}

class Wav2G722Dialog : public ::testing::Test {
protected:
    // Each test gets a new dialog built with m_owner. m_dlg is declared last, so it is destroyed
    // before the folder and the owner.
    void SetUp() override { m_dlg = std::make_unique<CWAV2G722Dlg>(&m_owner); }
    void Click(int id) { QTest::mouseClick(Control<QPushButton>(m_dlg.get(), id), Qt::LeftButton); }
    // By default this waits up to 20 s for the conversion to end and returns the boxes shown along
    // the way.
    QStringList Convert(int ms = 20000) {
        return WatchMessageBoxes([&] { Click(CWAV2G722Dlg::IDC_BTN_CONVERT); },
                                 [&] { return !m_dlg->IsConverting(); }, ms);
    }

    QWidget m_owner;
    ScratchFolder m_dir;
    std::unique_ptr<CWAV2G722Dlg> m_dlg;
};

}  // namespace

TEST_F(Wav2G722Dialog, ConvertsThroughItsButtons) {
    EXPECT_EQ(m_dlg->windowTitle(), "WAV2G722");
    EXPECT_EQ(Control<QPushButton>(m_dlg.get(), CWAV2G722Dlg::IDC_BTN_BROWSE_RES)->text(), "Browse");
    const std::string in = m_dir.Write("in.wav", WavBytes(Sine(1000, -10, 3, 44100), 44100, 1));
    m_dlg->SetSourcePath(QString::fromStdString(in));
    m_dlg->SetTargetPath(QString::fromStdString(m_dir.Path("out.g722")));
    EXPECT_EQ(Control<QLineEdit>(m_dlg.get(), CWAV2G722Dlg::IDC_EDIT_RES_FILE)->text().toStdString(), in);

    const QStringList boxes = Convert();
    EXPECT_EQ(boxes, QStringList{"Player: Conversion successful."});
    EXPECT_EQ(m_dlg->ProgressValue(), 100);
    EXPECT_EQ(Control<CTextProgressCtrl>(m_dlg.get(), CWAV2G722Dlg::IDC_PROGRESS)->GetPos(), 100);
    EXPECT_TRUE(Control<QPushButton>(m_dlg.get(), CWAV2G722Dlg::IDC_BTN_CONVERT)->isEnabled());
    // 6000 bytes for the 3 seconds of input is 2000 bytes a second.
    EXPECT_EQ(ReadFile(m_dir.Path("out.g722")).size(), 6000u);
    EXPECT_FALSE(m_dlg->LastReport().strTempFile.empty());
    // The report names a temporary file, and that file is gone once the conversion has succeeded.
    EXPECT_FALSE(std::filesystem::exists(m_dlg->LastReport().strTempFile));
}

TEST_F(Wav2G722Dialog, FailuresAreShown) {
    EXPECT_EQ(Convert(), QStringList{"Player: Please select the path."});

    // A 24-bit source gives the sample-size message and then the failure. An 8-bit source, below,
    // gives only the failure.
    m_dlg->SetSourcePath(QString::fromStdString(m_dir.Write("deep.wav", WavBytes(Sine(440, -10, 1), 16000, 1, 24))));
    m_dlg->SetTargetPath(QString::fromStdString(m_dir.Path("out.g722")));
    EXPECT_EQ(Convert(), (QStringList{QString::fromUtf8("Player: 只支持音频采样大小为16的wav文件!"),
                                      "Player: Convertion failed."}));

    m_dlg->SetSourcePath(QString::fromStdString(m_dir.Write("byte.wav", WavBytes(Sine(440, -10, 1), 16000, 1, 8))));
    EXPECT_EQ(Convert(), QStringList{"Player: Convertion failed."});

    // Even with both paths set, a dialog built with a null owner fails. Its done() is true at once
    // and ms is 0, so its box is caught only while the click runs or in the closing 50 ms wait.
    CWAV2G722Dlg orphan(nullptr);
    orphan.SetSourcePath("a.wav");
    orphan.SetTargetPath("b.g722");
    const QStringList boxes = WatchMessageBoxes(
        [&] { QTest::mouseClick(Control<QPushButton>(&orphan, CWAV2G722Dlg::IDC_BTN_CONVERT), Qt::LeftButton); },
        [] { return true; }, 0);
    EXPECT_EQ(boxes, QStringList{"Player: Convertion failed."});
}

// Cancel stops a long conversion between two blocks, closes the dialog, and leaves neither the
// partial target nor the temporary file behind.
TEST_F(Wav2G722Dialog, CancelStopsARunningConversion) {
    // Five minutes at 48 kHz: about a second of work, long enough to be caught running.
    const std::string in = m_dir.Path("long.wav");
    // The source is made by ffmpeg through the shell, with the path in single quotes, and the test
    // needs it to exit with 0.
    ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -f lavfi -i sine=frequency=300:sample_rate=48000:duration=300 -y '" +
                           in + "'").c_str()),
              0);
    m_dlg->SetSourcePath(QString::fromStdString(in));
    m_dlg->SetTargetPath(QString::fromStdString(m_dir.Path("out.g722")));
    m_dlg->show();
    // The bar moves while the work goes on.
    const QStringList boxes = WatchMessageBoxes([&] { Click(CWAV2G722Dlg::IDC_BTN_CONVERT); },
                                                [&] { return m_dlg->ProgressValue() > 0; }, 5000);
    EXPECT_TRUE(boxes.isEmpty());
    ASSERT_TRUE(m_dlg->IsConverting());
    EXPECT_GT(m_dlg->ProgressValue(), 0);
    EXPECT_LT(m_dlg->ProgressValue(), 100);
    // After this click the checks run at once, so the stop, the hiding and the removal of the
    // files must already have happened when the click returns.
    Click(CWAV2G722Dlg::IDC_BTN_CANCEL);
    EXPECT_FALSE(m_dlg->IsConverting());
    EXPECT_FALSE(m_dlg->isVisible());
    EXPECT_EQ(m_dlg->result(), QDialog::Rejected);
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("out.g722")));
    EXPECT_EQ(m_dir.Others("long.wav"), 0);
}

TEST(Wav2G722MainWindow, CommandOpensTheDialog) {
    ScratchFolder settings;
    korvex::SettingsStore store(settings.Folder());
    ASSERT_TRUE(store.open() && store.setNumber("Korvex Language", 2));
    CKorvexDlg main(nullptr, settings.Folder());
    main.show();
    QString opened;
    // OnCommand runs the dialog modally, so this timer fires inside that loop, records the object
    // name and the title, and closes the dialog so that OnCommand returns.
    QTimer::singleShot(100, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            opened = w->objectName() + " " + w->windowTitle();
            w->close();
        }
    });
    main.OnCommand(korvex::cmd::ID_TOOL_WAV2G722);
    EXPECT_EQ(opened, "310 WAV2G722");
}

int main(int argc, char **argv) {
    // The offscreen platform is set only when none is given, and it is set before QApplication is
    // built, because that is when the platform is chosen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
