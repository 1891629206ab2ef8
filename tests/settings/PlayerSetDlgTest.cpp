// The player settings dialog over the real main window and the real library, with recordings
// made by korvex-rec: locating with its warnings, colours acting on the shown picture, the
// speed direction and OK's steps, options handed over by OK only, the folder choice, the pages
// the commands open, and every text fitting in each of the twelve languages.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "CBitmapSlider.h"
#include "CFloatDlg.h"
#include "CSkinButton.h"
#include "CKorvexDlg.h"
#include "CPlayerSetDlg.h"
#include "CReportCtrl.h"
#include "EnglishHotKeyRows.h"
#include "HotKeyTable.h"
#include "ModalAnswers.h"
#include "RecordingFixture.h"
#include "TempFolder.h"
#include "VideoSurfaceWidget.h"
#include "WindowTestSupport.h"

using namespace korvex::cmd;
using namespace korvex::playerset;

namespace {

const std::string &Recording() {
    static const std::string path = korvex::test::makeRecording({"--seconds", "4", "--size", "352x288"});
    return path;
}

// The mean of the red, green and blue of every pixel.
double MeanLevel(const QImage &image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) sum += qRed(line[x]) + qGreen(line[x]) + qBlue(line[x]);
    }
    return rgb.isNull() ? 0 : sum / (3.0 * rgb.width() * rgb.height());
}

class PlayerSetDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window = ShowEnglishWindow(m_settings.path());
        ASSERT_TRUE(m_window);
    }
    void TearDown() override { m_window.reset(); }

    void OpenRecording() {
        ASSERT_FALSE(Recording().empty());
        m_window->SetFilePath(QString::fromStdString(Recording()).toStdWString());
        ASSERT_TRUE(m_window->OpenPlayFile());
        ASSERT_EQ(State(), PLAY_STATE_PLAYING);
    }
    std::int32_t State() const { return m_window->Player()->PlayState(); }
    CPlayCtrlProxy *Proxy() const { return m_window->Player()->Proxy(); }

    std::unique_ptr<CPlayerSetDlg> Dialog(int page) {
        auto dialog = std::make_unique<CPlayerSetDlg>(m_window.get(), m_window.get(), page);
        dialog->show();
        return dialog;
    }
    static QAbstractButton *Button(CPlayerSetDlg &dialog, int id) {
        return qobject_cast<QAbstractButton *>(dialog.Control(id));
    }
    static CBitmapSlider *ColourSlider(CPlayerSetDlg &dialog, int id) {
        return qobject_cast<CBitmapSlider *>(dialog.Control(id));
    }
    // Presses the colour slider `id` at `fraction` of its length and lets go, as a user would.
    static void ClickColourSlider(CPlayerSetDlg &dialog, int id, double fraction) {
        CBitmapSlider *slider = ColourSlider(dialog, id);
        const QPoint at(int(slider->width() * fraction), slider->height() / 2);
        QTest::mousePress(slider, Qt::LeftButton, {}, at);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
        QTest::qWait(50);
    }

    TempFolder m_settings;
    std::unique_ptr<CKorvexDlg> m_window;
};

// Locating in a paused recording: the edges of the ranges and the input each warning is for.
TEST_F(PlayerSetDlgTest, LocateAcceptsTheRangesAndWarnsForEverythingElse) {
    OpenRecording();
    m_window->PlayOrPause();
    ASSERT_EQ(State(), PLAY_STATE_PAUSED);
    const std::uint32_t total = m_window->Player()->TotalFrames();
    const std::uint32_t length = m_window->Player()->FileTime();
    ASSERT_GT(total, 50u);
    ASSERT_GT(length, 2u);

    struct Case {
        int edit;
        QString text;
        QString warning;  // empty: accepted
    };
    const QString validFrame = "Player: Please Enter a Valid Frame Number";
    const QString validTime = "Player: Please Enter a Valid Time";
    const Case cases[] = {
        {IDC_SET_LOCATE_FRAME, QString::number(total), validFrame},  // one past the last frame
        {IDC_SET_LOCATE_FRAME, QString::number(total - 1), {}},
        {IDC_SET_LOCATE_FRAME, "0", {}},
        {IDC_SET_LOCATE_FRAME, "-1", validFrame},
        {IDC_SET_LOCATE_FRAME, "", "Player: Please Enter a Frame Number"},
        {IDC_SET_LOCATE_FRAME, "99999999999", validFrame},
        {IDC_SET_LOCATE_TIME, QString::number(length), {}},  // the very end is a place to go to
        {IDC_SET_LOCATE_TIME, QString::number(length + 1), validTime},
        {IDC_SET_LOCATE_TIME, "-1", validTime},
        {IDC_SET_LOCATE_TIME, "1", {}},
        {IDC_SET_LOCATE_TIME, "  ", "Player: Please Enter a Time"},
    };
    auto dialog = Dialog(PAGE_LOCATE);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        qobject_cast<QLineEdit *>(dialog->Control(c.edit))->setText(c.text);
        ModalAnswers answers;
        const int go = c.edit == IDC_SET_LOCATE_FRAME ? IDC_SET_LOCATE_FRAME_GO : IDC_SET_LOCATE_TIME_GO;
        answers.Run([&] { Button(*dialog, go)->click(); });
        EXPECT_EQ(answers.messages, c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
    }
    // The accepted jumps reached the engine: the last frame, then the last second, then second 1.
    qobject_cast<QLineEdit *>(dialog->Control(IDC_SET_LOCATE_FRAME))->setText(QString::number(total - 1));
    Button(*dialog, IDC_SET_LOCATE_FRAME_GO)->click();
    EXPECT_TRUE(WaitFor([&] { return Proxy()->GetCurrentFrameNum() == total - 1; }, 5000))
        << Proxy()->GetCurrentFrameNum();
    qobject_cast<QLineEdit *>(dialog->Control(IDC_SET_LOCATE_TIME))->setText("1");
    Button(*dialog, IDC_SET_LOCATE_TIME_GO)->click();
    EXPECT_TRUE(WaitFor([&] { return Proxy()->GetPlayedTime() == 1; }, 5000)) << Proxy()->GetPlayedTime();
}

// Without a playing or paused file a jump only asks for one, whatever the edit holds.
TEST_F(PlayerSetDlgTest, LocateWithoutAPlayingFileAsksForOne) {
    for (bool stopped : {false, true}) {
        if (stopped) {
            OpenRecording();
            m_window->StopPlay();
            ASSERT_EQ(State(), PLAY_STATE_STOPPED);
        }
        auto dialog = Dialog(PAGE_LOCATE);
        for (int go : {IDC_SET_LOCATE_TIME_GO, IDC_SET_LOCATE_FRAME_GO}) {
            ModalAnswers answers;
            answers.Run([&] { Button(*dialog, go)->click(); });
            EXPECT_EQ(answers.messages, QStringList{"Player: Please Play a File First!"}) << stopped;
        }
    }
}

TEST_F(PlayerSetDlgTest, ColourSliderWithNoFileSnapsAllFourBackTo64) {
    auto dialog = Dialog(PAGE_COLOUR);
    ClickColourSlider(*dialog, IDC_SET_CONTRAST, 0.9);
    for (int id : {IDC_SET_BRIGHTNESS, IDC_SET_HUE, IDC_SET_CONTRAST, IDC_SET_SATURATION})
        EXPECT_EQ(ColourSlider(*dialog, id)->GetPos(), 64) << id;
    EXPECT_EQ(m_window->Colour(), PictureColour{});
}

// A colour move shows on the picture at once and stays after Cancel; Reset goes back to 64.
TEST_F(PlayerSetDlgTest, ColourActsOnThePictureAtOnceAndCancelKeepsIt) {
    OpenRecording();
    VideoSurfaceWidget *video = m_window->VideoArea();
    auto framesAfter = [&](std::uint64_t seen) {
        return WaitFor([&] { return video->FramesPresented() > seen + 3; }, 5000);
    };
    ASSERT_TRUE(framesAfter(0));
    const double before = MeanLevel(video->CurrentFrame());

    auto dialog = Dialog(PAGE_COLOUR);
    ClickColourSlider(*dialog, IDC_SET_BRIGHTNESS, 0.97);
    const int brightness = ColourSlider(*dialog, IDC_SET_BRIGHTNESS)->GetPos();
    EXPECT_GT(brightness, 110);
    EXPECT_EQ(m_window->Colour().nBrightness, brightness);
    ASSERT_TRUE(framesAfter(video->FramesPresented()));
    const double brighter = MeanLevel(video->CurrentFrame());
    EXPECT_GT(brighter, before + 20) << before;

    dialog->reject();
    EXPECT_EQ(m_window->Colour().nBrightness, brightness);
    EXPECT_EQ(CPlayerSetDlg(m_window.get(), m_window.get(), PAGE_COLOUR).Colour().nBrightness, brightness);

    dialog = Dialog(PAGE_COLOUR);
    Button(*dialog, IDC_SET_COLOUR_RESET)->click();
    EXPECT_EQ(m_window->Colour(), PictureColour{});
    EXPECT_EQ(ColourSlider(*dialog, IDC_SET_BRIGHTNESS)->GetPos(), 64);
    ASSERT_TRUE(framesAfter(video->FramesPresented()));
    EXPECT_LT(MeanLevel(video->CurrentFrame()), brighter - 20);

    // Closing the file gives the next one its own colours.
    ClickColourSlider(*dialog, IDC_SET_HUE, 0.2);
    dialog.reset();
    EXPECT_NE(m_window->Colour(), PictureColour{});
    m_window->ClosePlayFile();
    EXPECT_EQ(m_window->Colour(), PictureColour{});
}

// The engine is at +1 when the dialog opens; Speed Down with the slider at 2 makes -2, and OK
// takes the engine there by three Slow steps.
TEST_F(PlayerSetDlgTest, SpeedDownAtTwoThenOkStepsTheEngineFromTheLevelAtOpening) {
    OpenRecording();
    {
        auto dialog = Dialog(PAGE_SPEED);
        qobject_cast<QSlider *>(dialog->Control(IDC_SET_SPEED_SLIDER))->setValue(1);
        EXPECT_EQ(dialog->Options().nSpeedLevel, 1);
        Button(*dialog, IDOK)->click();
        EXPECT_FALSE(dialog->isVisible());
    }
    ASSERT_EQ(m_window->SpeedLevel(), 1);

    auto dialog = Dialog(PAGE_SPEED);
    EXPECT_EQ(dialog->SpeedLevelAtOpen(), 1);
    EXPECT_TRUE(Button(*dialog, IDC_SET_SPEED_UP)->isChecked());
    qobject_cast<QSlider *>(dialog->Control(IDC_SET_SPEED_SLIDER))->setValue(2);
    EXPECT_EQ(dialog->Options().nSpeedLevel, 2);
    Button(*dialog, IDC_SET_SPEED_DOWN)->click();
    EXPECT_EQ(dialog->Options().nSpeedLevel, -2);
    EXPECT_TRUE(Button(*dialog, IDC_SET_SPEED_DOWN)->isChecked());
    EXPECT_FALSE(Button(*dialog, IDC_SET_SPEED_UP)->isChecked());
    // Back up keeps the size: +2; down again: -2.
    Button(*dialog, IDC_SET_SPEED_UP)->click();
    EXPECT_EQ(dialog->Options().nSpeedLevel, 2);
    Button(*dialog, IDC_SET_SPEED_DOWN)->click();
    Button(*dialog, IDOK)->click();

    EXPECT_EQ(m_window->SpeedLevel(), -2);
    EXPECT_EQ(m_window->Player()->SpeedLevel(), -2);
    EXPECT_EQ(m_window->StatusText(PLAY_STATE_PLAYING), "Speed / 4");
    // The engine is at -2: one more Slow reaches the slowest speed, the next one is refused.
    EXPECT_TRUE(Proxy()->Slow());
    EXPECT_FALSE(Proxy()->Slow());
}

// Options travel by OK only, into the window and, with a file open, into the player core.
TEST_F(PlayerSetDlgTest, OptionsReachTheWindowAndThePlayerCoreByOkOnly) {
    OpenRecording();
    const PlaybackSettings original = m_window->Playback();
    auto change = [&](CPlayerSetDlg &dialog) {
        for (int id : {IDC_SET_HIGH_QUALITY, IDC_SET_DEFLASH, IDC_SET_EFFICIENCY_PRIORITY, IDC_SET_THROW_B2,
                       IDC_SET_LOW_PRECISION_TIMER})
            Button(dialog, id)->click();
        dialog.ShowPage(PAGE_IMAGE_CONTROL);
        Button(dialog, IDC_SET_LOW_RESOLUTION)->click();
    };
    {
        auto dialog = Dialog(PAGE_BASIC);
        change(*dialog);
        Button(*dialog, IDCANCEL)->click();
    }
    EXPECT_EQ(m_window->Playback(), original);

    auto dialog = Dialog(PAGE_BASIC);
    change(*dialog);
    // The radio buttons show the values they set.
    dialog->ShowPage(PAGE_BASIC);
    for (int id : {IDC_SET_EFFICIENCY_PRIORITY, IDC_SET_THROW_B2, IDC_SET_LOW_PRECISION_TIMER})
        EXPECT_TRUE(Button(*dialog, id)->isChecked()) << id;
    for (int id : {IDC_SET_HIGH_QUALITY, IDC_SET_DEFLASH, IDC_SET_EFFECT_PRIORITY, IDC_SET_THROW_B0})
        EXPECT_FALSE(Button(*dialog, id)->isChecked()) << id;
    Button(*dialog, IDOK)->click();
    for (const PlaybackSettings &s : {m_window->Playback(), m_window->Player()->Settings()}) {
        EXPECT_FALSE(s.bHighQuality);
        EXPECT_FALSE(s.bDeflash);
        EXPECT_EQ(s.nPlayOptimization, 1);
        EXPECT_EQ(s.nThrowBFrames, 2);
        EXPECT_EQ(s.nTimerType, 2);
        EXPECT_EQ(s.nDisplayType, 2);
    }
}

// The folder browser's choice goes to the page's folder without a trailing separator; the root
// stays "/". OK hands both folders and both types to the window.
TEST_F(PlayerSetDlgTest, ChosenFoldersAreStoredWithoutTrailingSeparator) {
    TempFolder chosen;
    const QString folder = QString::fromStdString(chosen.path().string());
    auto dialog = Dialog(PAGE_CAPTURE);
    auto browse = [&](const QString &to) {
        QTimer poll;
        QString title;
        QStringList messages;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                messages << box->text();
                box->accept();
            } else if (auto *browser = qobject_cast<QFileDialog *>(modal); browser && title.isEmpty()) {
                title = browser->windowTitle();
                browser->setDirectory(to);
                QMetaObject::invokeMethod(browser, "accept", Qt::QueuedConnection);
            }
        });
        poll.start(20);
        Button(*dialog, IDC_SET_BROWSE)->click();
        EXPECT_EQ(title, "Please Select a Folder:");
        EXPECT_EQ(messages, QStringList());
    };
    browse("/");
    EXPECT_EQ(qobject_cast<QLineEdit *>(dialog->Control(IDC_SET_CAPTURE_FOLDER))->text(), "/");
    dialog->ShowPage(PAGE_CONTINUOUS_CAPTURE);
    browse(folder);
    EXPECT_EQ(qobject_cast<QLineEdit *>(dialog->Control(IDC_SET_CONTINUOUS_FOLDER))->text(), folder);
    EXPECT_EQ(qobject_cast<QLineEdit *>(dialog->Control(IDC_SET_CAPTURE_FOLDER))->text(), "/");

    struct Case {
        QString chosen, stored;
    };
    for (const Case &c : {Case{"/", "/"}, Case{"//", "/"}, Case{folder + "/", folder}, Case{folder + "//", folder},
                          Case{folder, folder}})
        EXPECT_EQ(CPlayerSetDlg::WithoutTrailingSeparator(c.chosen), c.stored) << c.chosen.toStdString();

    qobject_cast<QComboBox *>(dialog->Control(IDC_SET_CONTINUOUS_TYPE))->setCurrentIndex(1);
    // A folder typed with a trailing separator is stored without it too.
    qobject_cast<QLineEdit *>(dialog->Control(IDC_SET_CONTINUOUS_FOLDER))->setText(folder + "/");
    Button(*dialog, IDOK)->click();
    const CaptureChoice expected{"/", 0, folder, 1};
    EXPECT_EQ(m_window->Capture(), expected);
}

// The folders and types chosen here are where the next snapshots go, single and continuous.
TEST_F(PlayerSetDlgTest, NextCapturesGoToTheChosenFolders) {
    OpenRecording();
    TempFolder single, continuous;
    const QString singleFolder = QString::fromStdString(single.path().string());
    const QString continuousFolder = QString::fromStdString(continuous.path().string());
    {
        auto dialog = Dialog(PAGE_CAPTURE);
        dialog->TakeChosenFolder(singleFolder + "/");
        qobject_cast<QComboBox *>(dialog->Control(IDC_SET_CAPTURE_TYPE))->setCurrentIndex(0);
        dialog->ShowPage(PAGE_CONTINUOUS_CAPTURE);
        dialog->TakeChosenFolder(continuousFolder);
        qobject_cast<QComboBox *>(dialog->Control(IDC_SET_CONTINUOUS_TYPE))->setCurrentIndex(1);
        Button(*dialog, IDOK)->click();
    }
    auto files = [](const QString &folder, const QString &pattern) {
        return QDir(folder).entryList({pattern}, QDir::Files);
    };
    m_window->OnCommand(ID_TOOL_CAPTURE);
    EXPECT_EQ(files(singleFolder, "capture_*.bmp").size(), 1);
    EXPECT_TRUE(QString::fromStdString(m_window->Player()->LastCapturePath()).startsWith(singleFolder + "/capture_"));

    m_window->OnCommand(ID_TOOL_CONTINUOUS_CAPTURE);
    EXPECT_TRUE(WaitFor([&] { return files(continuousFolder, "capture_*.jpeg").size() >= 1; }, 5000));
    m_window->OnCommand(ID_TOOL_CONTINUOUS_CAPTURE);
    EXPECT_EQ(files(singleFolder, "*").size(), 1);
    EXPECT_EQ(files(continuousFolder, "*.bmp").size(), 0);
}

// Each command opens the dialog on its page; a click on a page title shows that page.
TEST_F(PlayerSetDlgTest, CommandsOpenTheirPagesAndTitlesSwitchPages) {
    const std::pair<int, int> commands[] = {{ID_SETTING_PLAYER, PAGE_BASIC},        {ID_HELP_HOT_KEYS, PAGE_HOT_KEYS},
                                            {ID_PLAY_LOCATE, PAGE_LOCATE},          {ID_VIEW_IMAGE_CONTROL, PAGE_IMAGE_CONTROL},
                                            {ID_VIEW_COLOR_ADJUST, PAGE_COLOUR},    {IDC_BTN_PLAYER_SETTING, PAGE_BASIC}};
    for (const auto &[command, page] : commands) {
        int shown = 0;
        QString heading;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<CPlayerSetDlg *>(QApplication::activeModalWidget())) {
                shown = dialog->CurrentPage();
                heading = qobject_cast<QLabel *>(dialog->Control(IDC_SET_HEADING))->text();
                dialog->reject();
            }
        });
        poll.start(20);
        if (command == IDC_BTN_PLAYER_SETTING) m_window->FloatBar()->Button(command)->click();
        else m_window->OnCommand(command);
        EXPECT_EQ(shown, page) << command;
        EXPECT_EQ(heading, page == PAGE_BASIC ? "Options" : QString::fromStdU16String(kPageTitles[page - 1].def))
            << command;
    }

    auto dialog = Dialog(PAGE_BASIC);
    for (int page : {PAGE_CONTINUOUS_CAPTURE, PAGE_SPEED, PAGE_HOT_KEYS}) {
        QTest::mouseClick(dialog.get(), Qt::LeftButton, {}, dialog->PageTitleRect(page).center());
        EXPECT_EQ(dialog->CurrentPage(), page);
        EXPECT_TRUE(dialog->Control(page == PAGE_SPEED ? IDC_SET_SPEED_SLIDER
                                    : page == PAGE_HOT_KEYS ? IDC_SET_HOT_KEY_LIST
                                                            : IDC_SET_CONTINUOUS_FOLDER)
                        ->isVisible());
    }
    EXPECT_FALSE(dialog->Control(IDC_SET_CAPTURE_FOLDER)->isVisible());

    // The hot-key page lists what the window obeys, row for row, in the English pack's words:
    // the command, the mouse gesture, Ctrl when it is held, and the key.
    auto *list = qobject_cast<CReportCtrl *>(dialog->Control(IDC_SET_HOT_KEY_LIST));
    const auto &expected = korvex::test::kEnglishHotKeyRows;
    ASSERT_EQ(list->GetRowCount(), int(expected.size()));
    ASSERT_EQ(korvex::HotKeyTable().size(), expected.size());
    for (int r = 0; r < list->GetRowCount(); ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(list->GetItemText(r, c), expected[r][c]) << r << ", " << c;
}

// Every text of every page is shown whole, in each of the twelve languages.
TEST_F(PlayerSetDlgTest, NoTextIsClippedInAnyLanguage) {
    for (int language = 1; language <= 12; ++language) {
        m_window->ApplyLanguage(language);
        auto dialog = Dialog(PAGE_BASIC);
        QStringList clipped;
        for (int page = 1; page <= kPageCount; ++page) {
            dialog->ShowPage(page);
            for (QWidget *w : dialog->findChildren<QWidget *>()) {
                if (!w->isVisibleTo(dialog.get())) continue;
                const QFontMetrics fm = w->fontMetrics();
                if (auto *label = qobject_cast<QLabel *>(w)) {
                    // The indent is on the side the text is aligned to.
                    const int needed = fm.horizontalAdvance(label->text()) + std::max(label->indent(), 0);
                    if (needed > label->contentsRect().width() || fm.height() > label->contentsRect().height())
                        clipped << label->text();
                } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
                    if (button->sizeHint().width() > button->width() || button->sizeHint().height() > button->height())
                        clipped << button->text();
                } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
                    if (fm.horizontalAdvance(box->title()) + 16 > box->width()) clipped << box->title();
                }
            }
        }
        auto *list = qobject_cast<CReportCtrl *>(dialog->Control(IDC_SET_HOT_KEY_LIST));
        dialog->ShowPage(PAGE_HOT_KEYS);
        // Texts may wrap in the list, but no word is cut and every line shows.
        auto wrapped = [](const QFontMetrics &m, const QString &text, int width) {
            return m.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text);
        };
        for (int c = 0; c < list->GetColumnCount(); ++c) {
            const QString title = list->horizontalHeaderItem(c)->text();
            const QRect titleRect = wrapped(list->horizontalHeader()->fontMetrics(), title, list->columnWidth(c) - 12);
            if (titleRect.width() > list->columnWidth(c) - 12 || titleRect.height() > list->horizontalHeader()->height())
                clipped << title;
            for (int r = 0; r < list->GetRowCount(); ++r) {
                const QRect cell = wrapped(list->fontMetrics(), list->GetItemText(r, c), list->columnWidth(c) - 8);
                if (cell.width() > list->columnWidth(c) - 8 || cell.height() > list->rowHeight(r))
                    clipped << list->GetItemText(r, c);
            }
            if (c > 0) EXPECT_NEAR(list->columnWidth(c), list->columnWidth(0), 1) << language;
        }
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_LE(dialog->width(), 1000) << language;
        EXPECT_LE(dialog->height(), std::max(600, screen.height())) << language;
        EXPECT_TRUE(clipped.isEmpty()) << "language " << language << ": " << clipped.join(" | ").toStdString();
    }
}

}  // namespace
