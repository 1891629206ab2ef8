// korvex-playbackscenario: the main window driven as a person drives it, through the X server
// with xdotool (keys to the focused window, clicks on the skinned buttons and menu items):
//
//   xvfb-run -a -s "-screen 0 1280x800x24" sh -c 'openbox & exec korvex-playbackscenario REC OUT'
//
// opens REC through the open dialog (Ctrl+O, its path typed, Enter), then plays, pauses, steps
// both ways, speeds up and down, reverses, jumps to the start, captures a BMP and a JPEG picture
// into OUT, stops and closes. After each step it prints a line NAME=STATE|FRAME/TIME|PICTURE
// TEXT|FRAME NUMBER|REVERSE, as the window shows them; for each capture the file's name and how
// far its picture is from the one shown (mean absolute difference, 0..255). Every xdotool run is
// a process of its own, so the window's own loops (the open dialog's among them) keep running.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "CKorvexDlg.h"
#include "CMyStatic.h"
#include "MenuResources.h"
#include "ShotRunner.h"
#include "VideoSurfaceWidget.h"

using namespace korvex::cmd;
using korvex::shots::ShotRunner;

namespace {

// How long one xdotool run and the whole scenario may take: a loaded machine gets its time,
// and a step that cannot happen ends the run instead of hanging it.
constexpr const char *kStepLimitSeconds = "15";
constexpr int kScenarioLimitMs = 150000;

// Runs xdotool with `args` and lets the window work until it has finished.
bool Xdotool(const QStringList &args) {
    QProcess process;
    process.start(QStringLiteral("timeout"), QStringList{kStepLimitSeconds, "xdotool"} + args);
    if (!process.waitForStarted(5000)) return false;
    while (process.state() != QProcess::NotRunning) QTest::qWait(10);
    if (process.exitCode() != 0)
        std::fprintf(stderr, "scenario: xdotool %s: exit %d\n", args.join(' ').toUtf8().constData(),
                     process.exitCode());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A click at `at` inside the top-level window `window`, placed by the X server's idea of where
// that window is (the window manager may have moved it since Qt last heard).
void Click(const QWidget *window, QPoint at) {
    Xdotool({"mousemove", "--window", QString::number(window->winId()), QString::number(at.x()),
             QString::number(at.y())});
    QTest::qWait(100);
    Xdotool({"click", "1"});
}

void ClickControl(const CKorvexDlg &dlg, int id) {
    const QWidget *control = dlg.Control(id);
    Click(&dlg, control->mapTo(&dlg, control->rect().center()));
}

// Keys go to the window with the focus: the main window is activated first.
void Key(const CKorvexDlg &dlg, const char *keys) {
    Xdotool({"windowactivate", "--sync", QString::number(dlg.winId())});
    Xdotool({"key", "--clearmodifiers", QString::fromLatin1(keys)});
}

// A menu item, as it stands in its open pop-up.
bool ClickMenuItem(const CKorvexDlg &dlg, int menu, int id) {
    QMenu *popup = dlg.Menu(menu);
    QAction *action = korvex::menus::FindCommand(popup, id);
    for (int i = 0; i < 100 && !(popup && popup->isVisible()); ++i) QTest::qWait(20);
    if (!action || !popup->isVisible()) return false;
    Click(popup, popup->actionGeometry(action).center());
    return true;
}

void Report(const CKorvexDlg &dlg, const char *name) {
    // Past a tick of the status timer.
    QTest::qWait(700);
    const std::uint32_t frame =
        dlg.Player()->Proxy() ? dlg.Player()->Proxy()->GetCurrentFrameNum() : 0;
    const QString line = QStringLiteral("%1=%2|%3|%4|%5|%6")
                             .arg(QString::fromLatin1(name),
                                  dlg.ControlAs<CMyStatic>(IDC_STATE_TEXT)->GetText(),
                                  dlg.ControlAs<CMyStatic>(IDC_FRAME_TIME)->GetText(), dlg.PicText())
                             .arg(frame)
                             .arg(dlg.BackPlay() ? 1 : 0);
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

double Difference(const QImage &a, const QImage &b) {
    if (a.isNull() || b.isNull()) return 255;
    const QImage x = a.scaled(64, 48).convertToFormat(QImage::Format_RGB32);
    const QImage y = b.scaled(64, 48).convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < 48; ++row)
        for (int col = 0; col < 64; ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (64.0 * 48 * 3);
}

// Captures through the toolbox button and its menu; prints the file and its distance from the
// picture shown.
void CaptureThroughToolbox(CKorvexDlg &dlg, const char *name) {
    const QImage shown = dlg.VideoArea()->CurrentFrame();
    ClickControl(dlg, IDC_BTN_TOOLBOX);
    if (!ClickMenuItem(dlg, IDR_TOOLBOX_MENU, ID_TOOL_CAPTURE)) {
        std::printf("%s=no menu\n", name);
        return;
    }
    QTest::qWait(300);
    const QString path = QString::fromStdString(dlg.Player()->LastCapturePath());
    std::printf("%s=%s|%.2f\n", name, QDir(path).dirName().toUtf8().constData(), Difference(QImage(path), shown));
    std::fflush(stdout);
}

// The message the open dialog shows over itself (a file that is not there), if one is up.
QMessageBox *MessageOverOpenDialog() {
    auto *message = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    return message && qobject_cast<QFileDialog *>(message->parentWidget()) ? message : nullptr;
}

}  // namespace

int main(int argc, char **argv) {
    ShotRunner run(argc, argv, "korvex-playbackscenario", 2, 2, "RECORDING OUTPUT_FOLDER (under X with a window manager)");
    if (!run.Started()) return ShotRunner::kUsageStatus;
    const QString recording = run.Argument(1);
    const QString out = run.Argument(2);

    if (!run.UseLanguage(korvex::shots::kEnglish)) return 1;
    CKorvexDlg dlg(nullptr, run.SettingsFolder());
    dlg.SetCaptureSettings({out, 0, out, 0});
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg)) return 1;
    // The window takes the focus as a click on its picture gives it.
    ClickControl(dlg, IDC_VIDEO);
    QTest::qWait(300);

    QTimer::singleShot(kScenarioLimitMs, [] {
        std::printf("scenario=expired\n");
        std::fflush(stdout);
        std::_Exit(3);
    });

    // The open dialog: Ctrl+O, and once the dialog has the focus, the path typed into it.
    QProcess typing;
    QTimer dialogWatch;
    QObject::connect(&dialogWatch, &QTimer::timeout, [&] {
        if (typing.state() != QProcess::NotRunning) return;
        // A path that lost a key names no file: the dialog says so in a message over itself,
        // which is put away before the path is typed again.
        if (auto *message = MessageOverOpenDialog()) {
            std::fprintf(stderr, "scenario: a message over the open dialog (%s); put away\n",
                         message->text().toUtf8().constData());
            message->done(QMessageBox::Ok);
            return;
        }
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) return;
        // A dialog that lost the focus (a lost key press can leave it behind) gets it back as a
        // click on it would give it; the keys go to whatever window has the focus.
        if (!dialog->isActiveWindow()) {
            dialog->raise();
            dialog->activateWindow();
            return;
        }
        dialogWatch.stop();
        std::fprintf(stderr, "scenario: the open dialog has the focus\n");
        // The keys are for the name box, wherever an earlier try left the focus in the dialog.
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setFocus(Qt::OtherFocusReason);
        // The name box's text is replaced, so that a second try does not add to the first.
        typing.start(QStringLiteral("sh"), {"-c", "sleep 0.5; timeout 15 xdotool key ctrl+a; "
                                                  "timeout 15 xdotool type --delay 5 \"$0\"; sleep 0.3; "
                                                  "timeout 15 xdotool key Return",
                                            recording});
    });
    // An X server under load now and then loses a typed key: while the dialog is still up a
    // while after the typing, it is typed again.
    QObject::connect(&typing, &QProcess::finished, [&] {
        QTimer::singleShot(2000, [&] {
            if (qobject_cast<QFileDialog *>(QApplication::activeModalWidget()) || MessageOverOpenDialog()) {
                std::fprintf(stderr, "scenario: the open dialog is still up; typing again\n");
                dialogWatch.start(50);
            }
        });
    });
    dialogWatch.start(50);
    std::fprintf(stderr, "scenario: Ctrl+O\n");
    Key(dlg, "ctrl+o");
    QTest::qWait(1500);
    Report(dlg, "open");

    ClickControl(dlg, IDC_BTN_PLAY);
    Report(dlg, "pause");
    Key(dlg, "Right");
    Report(dlg, "step_forward");
    Key(dlg, "Left");
    Report(dlg, "step_backward");
    ClickControl(dlg, IDC_BTN_PLAY);
    Report(dlg, "play");
    ClickControl(dlg, IDC_BTN_FASTER);
    ClickControl(dlg, IDC_BTN_FASTER);
    Report(dlg, "faster_twice");
    for (int i = 0; i < 3; ++i) ClickControl(dlg, IDC_BTN_SLOWER);
    Report(dlg, "slower_thrice");
    ClickControl(dlg, IDC_BTN_FASTER);
    Report(dlg, "faster");
    ClickControl(dlg, IDC_BTN_REVERSE);
    Report(dlg, "reverse");
    ClickControl(dlg, IDC_BTN_REVERSE);
    Report(dlg, "forward");
    ClickControl(dlg, IDC_BTN_GOTO_START);
    Report(dlg, "goto_start");
    Key(dlg, "F2");
    // The jump's text has gone from the still picture before it is captured.
    QTest::qWait(3500);
    Report(dlg, "paused_for_capture");
    CaptureThroughToolbox(dlg, "capture_bmp");
    dlg.SetCaptureSettings({out, 1, out, 0});
    CaptureThroughToolbox(dlg, "capture_jpeg");
    ClickControl(dlg, IDC_BTN_STOP);
    Report(dlg, "stop");
    Key(dlg, "ctrl+c");
    Report(dlg, "close");
    dlg.close();
    return 0;
}
