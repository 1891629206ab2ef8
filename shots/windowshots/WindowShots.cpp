// korvex-windowshots: pictures of the player's main window taken from the screen of a real X
// server, so that they show what a person sees:
//
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bin/korvex-windowshots docs
//
// writes into the folder given: main-no-file.png (the window as it starts), main-playing.png
// (a recording playing, with the playlist), main-no-playlist.png (the playlist hidden),
// main-floating-bar.png (the pointer over the top of the picture, a tooltip of the bar
// showing), main-full-screen.png (the whole screen), and main-zh.png and main-ru.png (the same
// in Simplified Chinese and Russian). The
// recording is made by korvex-rec; the playlist is filled directly with the names of a day's
// recordings, as the playlist shows them. The exit status is 0 only when every picture was
// written.
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QTest>
#include <QToolTip>

#include "CFloatDlg.h"
#include "CIHListBox.h"
#include "CKorvexDlg.h"
#include "CSkinButton.h"
#include "ShotRunner.h"
#include "VideoSurfaceWidget.h"

using namespace korvex::cmd;
using korvex::shots::ShotRunner;

namespace {

// The window, with whatever pop-ups stand out of it (menus, tooltips), and a margin of the
// screen's background around it.
QImage GrabWindow(const CKorvexDlg &dlg, QRect extra = {}) {
    QRect area = dlg.frameGeometry();
    if (!extra.isNull()) area |= extra;
    return ShotRunner::Grab(area.adjusted(-16, -16, 16, 16));
}

// Moves the real pointer there and lets the window see it.
void PointAt(QPoint global) {
    QCursor::setPos(global);
    QTest::qWait(150);
    QCursor::setPos(global + QPoint(1, 0));
    QTest::qWait(250);
}

// The pointer on the top of the picture brings the floating bar; resting on its button `id`,
// that button's tip. The window with both, or a null picture when either did not show.
QImage BarShot(CKorvexDlg &dlg, int id) {
    VideoSurfaceWidget *video = dlg.VideoArea();
    PointAt(video->mapToGlobal(QPoint(video->width() / 2, 8)));
    CSkinButton *button = dlg.FloatBar()->Button(id);
    PointAt(button->mapToGlobal(button->rect().center()));
    QTest::qWait(900);
    QRect tip;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("QTipLabel")) tip = w->geometry();
    const bool shown = dlg.FloatBar()->isVisible() && !tip.isNull();
    const QImage shot = GrabWindow(dlg, tip);
    // The pointer goes down into the picture (the bar goes) and off the window.
    PointAt(video->mapToGlobal(video->rect().center()));
    PointAt(dlg.frameGeometry().bottomRight() + QPoint(8, 8));
    QToolTip::hideText();
    QTest::qWait(300);
    return shown ? shot : QImage();
}

}  // namespace

int main(int argc, char **argv) {
    ShotRunner run(argc, argv, "korvex-windowshots", 1, 1, "OUTPUT_FOLDER (under an X server, e.g. xvfb-run -a)");
    if (!run.Started()) return ShotRunner::kUsageStatus;
    const QString folder = run.Argument(1);

    // A recording of the morning at the north gate, and the names of that day's others.
    const QString played = run.MakeRecording(QStringLiteral("gate-north_20260314_0800.mp4"),
                                             {"--seconds", "600", "--size", "704x576", "--loop", "--start",
                                              "2026-03-14 08:00:00"});
    if (played.isEmpty()) return run.Status();
    const QStringList names = {"gate-north_20260314_0700.mp4", "gate-north_20260314_0800.mp4",
                               "gate-north_20260314_0900.mp4", "lobby_20260314_0815.264",
                               "lobby_20260314_1130.264", "yard-west_20260313_2200.mp4",
                               "dock-3_20260313_0615.mp4",     "aisle-4_20260312_1745.mp4"};

    if (!run.UseLanguage(korvex::shots::kEnglish)) return run.Fail(QStringLiteral("no settings folder"));
    CKorvexDlg dlg(nullptr, run.SettingsFolder());
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg)) return 1;
    // The pointer rests off the window while a picture is taken.
    const QPoint away = dlg.frameGeometry().bottomRight() + QPoint(8, 8);
    PointAt(away);
    QTest::qWait(500);

    auto save = [&](const QImage &image, const char *name) {
        run.Save(image, QDir(folder).filePath(QString::fromLatin1(name)));
    };
    save(GrabWindow(dlg), "main-no-file.png");

    // Playing, with the day's recordings in the playlist and the played one selected.
    dlg.SetFilePath(played.toStdWString());
    if (!dlg.OpenPlayFile()) return 1;
    auto *list = dlg.ControlAs<CIHListBox>(IDC_PLAYLIST);
    list->addItems(names);
    list->setCurrentRow(1);
    QTest::qWait(3000);
    save(GrabWindow(dlg), "main-playing.png");

    dlg.OnCommand(IDC_BTN_PLAYLIST);
    QTest::qWait(800);
    save(GrabWindow(dlg), "main-no-playlist.png");
    dlg.OnCommand(IDC_BTN_PLAYLIST);
    QTest::qWait(500);

    save(BarShot(dlg, IDC_BTN_ON_TOP), "main-floating-bar.png");

    dlg.ToggleFullScreen();
    QTest::qWait(1500);
    save(ShotRunner::Grab(dlg.screen()->geometry()), "main-full-screen.png");
    dlg.ToggleFullScreen();
    QTest::qWait(1000);

    // In Simplified Chinese and Russian: the status line, the playlist's title and the bar's tips.
    dlg.ApplyLanguage(1);
    save(BarShot(dlg, IDC_BTN_FULL_SCREEN), "main-zh.png");
    dlg.ApplyLanguage(5);
    save(BarShot(dlg, IDC_BTN_ON_TOP), "main-ru.png");
    dlg.ClosePlayFile();
    dlg.close();
    return run.Status();
}
