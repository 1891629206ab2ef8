// korvex-waylandcheck: the main window under a Wayland compositor (Qt's wayland platform):
//
//   korvex-waylandcheck RECORDING      (with WAYLAND_DISPLAY set, QT_QPA_PLATFORM=wayland)
//
// shows the window, plays RECORDING, brings the floating bar over the top of the picture (a
// pop-up placed relative to the window, as Wayland places a client's own windows), then asks
// the compositor for full screen, back, maximized and back. Prints what it saw as NAME=VALUE
// lines; the exit status is 0 when every step came out as expected.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cstdio>

#include "CFloatDlg.h"
#include "CKorvexDlg.h"
#include "ShotRunner.h"
#include "VideoSurfaceWidget.h"

using korvex::shots::ShotRunner;

namespace {

// The compositor answers within seconds; its frames come every 50 ms or so.
bool WaitFor(const std::function<bool()> &done, int ms = 10000) { return korvex::shots::WaitFor(done, ms, 50); }

int g_failures = 0;

void Report(const char *name, bool ok) {
    std::printf("%s=%s\n", name, ok ? "yes" : "no");
    std::fflush(stdout);
    if (!ok) ++g_failures;
}

}  // namespace

int main(int argc, char **argv) {
    ShotRunner run(argc, argv, "korvex-waylandcheck", 1, 1, "RECORDING (under a Wayland compositor)");
    if (!run.Started()) return ShotRunner::kUsageStatus;
    std::printf("platform=%s\n", qPrintable(QGuiApplication::platformName()));
    if (QGuiApplication::platformName() != QLatin1String("wayland")) return 1;

    CKorvexDlg dlg(nullptr, run.SettingsFolder());
    dlg.show();
    Report("shown", QTest::qWaitForWindowExposed(&dlg, 10000));
    Report("frameless", dlg.windowHandle()->flags().testFlag(Qt::FramelessWindowHint));

    dlg.SetFilePath(QString::fromLocal8Bit(argv[1]).toStdWString());
    Report("opened", dlg.OpenPlayFile());
    VideoSurfaceWidget *video = dlg.VideoArea();
    Report("pictures", WaitFor([&] { return video->FramesPresented() >= 10; }));

    // The bar as a mouse move over the top of the picture brings it.
    dlg.UpdateFloatBar(video->mapToGlobal(QPoint(40, 8)));
    CFloatDlg *bar = dlg.FloatBar();
    Report("bar_shown", WaitFor([&] { return bar->isVisible() && bar->windowHandle() && bar->windowHandle()->isExposed(); }));
    Report("bar_placed", bar->geometry().topLeft() == video->mapToGlobal(QPoint(0, 0)) &&
                             bar->width() == video->width());
    dlg.UpdateFloatBar(video->mapToGlobal(QPoint(40, 200)));
    Report("bar_hidden", WaitFor([&] { return !bar->isVisible(); }));

    const QSize screen = dlg.screen()->geometry().size();
    dlg.ToggleFullScreen();
    Report("full_screen", WaitFor([&] { return dlg.isFullScreen() && dlg.size() == screen; }));
    Report("full_screen_picture", WaitFor([&] { return video->size() == screen; }));
    dlg.ToggleFullScreen();
    Report("full_screen_left", WaitFor([&] { return !dlg.isFullScreen() && dlg.size() != screen; }));
    dlg.showMaximized();
    Report("maximized", WaitFor([&] { return dlg.isMaximized(); }));
    dlg.showNormal();
    Report("restored", WaitFor([&] { return !dlg.isMaximized(); }));

    dlg.ClosePlayFile();
    dlg.close();
    std::printf("failures=%d\n", g_failures);
    return g_failures == 0 ? 0 : 1;
}
