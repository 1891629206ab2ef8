// Time from a command in the main window to the picture it brings on screen, over a 1080p25
// recording with 50-frame GOPs: frame steps both ways while paused, as fast as the pictures come
// (forwards past the pause, then backwards past it and across a key frame into the GOP before:
// a step back needs its GOP decoded from the key frame), steps back right after pausing late in
// a GOP at the pace of a held key (the first press, then the repeats: no one steps faster), jumps
// to the start and the end, and speed changes while playing. The window
// is the real one (offscreen platform); the picture counts as shown once the library has handed
// it to the video area and the window has processed its events. Also reported: the longest time
// a command itself held the user-interface thread. KORVEX_BENCH_VERBOSE=1 prints every command.
#ifdef KORVEX_HAVE_APP
#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CKorvexDlg.h"
#include "Measure.h"
#include "VideoSurfaceWidget.h"

namespace {

constexpr const char *kName = "ui_latency";
constexpr double kMedianTargetMs = 60;
constexpr double kWorstTargetMs = 150;
constexpr qint64 kPictureTimeoutMs = 3000;
// A held key: the first press, then repeats after a delay at a fixed rate (desktop defaults).
constexpr int kKeyRepeatDelayMs = 500;
constexpr int kKeyRepeatIntervalMs = 33;

void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Sample {
    const char *kind = "";
    double toPictureMs = 0;
    double blockedMs = 0;
};

// Runs `command` and waits for the next picture the video area is given.
Sample Time(const char *kind, CKorvexDlg &dlg, const std::function<void()> &command) {
    VideoSurfaceWidget *video = dlg.VideoArea();
    const std::uint64_t before = video->FramesPresented();
    QElapsedTimer t;
    t.start();
    command();
    Sample s;
    s.kind = kind;
    s.blockedMs = t.nsecsElapsed() / 1e6;
    while (video->FramesPresented() == before) {
        if (t.elapsed() > kPictureTimeoutMs) {
            // A picture that never comes counts as the whole wait, and is said.
            std::fprintf(stderr, "%s: %s: no picture within %lld ms (speed level %d, frame %u)\n", kName, kind,
                         static_cast<long long>(kPictureTimeoutMs), dlg.SpeedLevel(),
                         dlg.Player()->Proxy() ? dlg.Player()->Proxy()->GetCurrentFrameNum() : 0u);
            s.toPictureMs = static_cast<double>(kPictureTimeoutMs);
            return s;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    QCoreApplication::processEvents();
    s.toPictureMs = t.nsecsElapsed() / 1e6;
    if (std::getenv("KORVEX_BENCH_VERBOSE")) std::fprintf(stderr, "%s: %s %.1f ms\n", kName, kind, s.toPictureMs);
    return s;
}

double UiLatency() {
    const std::string path = bench::recording1080p();
    if (path.empty()) return -1;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The application lives for this measure only: one left to the end of the program would be
    // torn down after the libraries it needs.
    static int argc = 1;
    static char name[] = "korvex-bench";
    static char *argv[] = {name, nullptr};
    QApplication app(argc, argv);

    char settings[] = "/tmp/korvex-bench-ui-XXXXXX";
    if (!::mkdtemp(settings)) return -1;
    std::vector<Sample> samples;
    bool ok = true;
    {
        CKorvexDlg dlg(nullptr, settings);
        dlg.resize(1280, 800);
        dlg.show();
        Pump(300);
        dlg.SetFilePath(std::filesystem::path(path).wstring());
        ok = dlg.OpenPlayFile();
        Pump(1500);
        if (ok) {
            dlg.PlayOrPause();
            Pump(300);
            for (int i = 0; i < 20; ++i) samples.push_back(Time("step forward", dlg, [&] { dlg.StepForward(); }));
            for (int i = 0; i < 40; ++i) samples.push_back(Time("step backward", dlg, [&] { dlg.StepBackward(); }));
            for (int i = 0; i < 6; ++i)
                samples.push_back(Time("jump", dlg, [&] { i % 2 ? dlg.JumpToStart(true) : dlg.JumpToEnd(true); }));
            // Late in a GOP, where a step back from scratch would decode most of it.
            dlg.JumpToStart(false);
            dlg.PlayOrPause();
            Pump(1800);
            dlg.PlayOrPause();
            Pump(100);
            QElapsedTimer held;
            held.start();
            for (int i = 0; i < 10; ++i) {
                const qint64 due = i == 0 ? 0 : kKeyRepeatDelayMs + qint64(i - 1) * kKeyRepeatIntervalMs;
                if (held.elapsed() < due) Pump(int(due - held.elapsed()));
                samples.push_back(Time("step backward after a pause", dlg, [&] { dlg.StepBackward(); }));
            }
            dlg.PlayOrPause();
            Pump(500);
            for (bool up : {true, true, false, false, false, true}) {
                samples.push_back(Time("speed", dlg, [&] { up ? dlg.SpeedUp() : dlg.SpeedDown(); }));
                Pump(300);
            }
            dlg.ClosePlayFile();
        }
    }
    std::filesystem::remove_all(settings);
    if (!ok || samples.empty()) return -1;
    std::vector<double> shown;
    double blocked = 0;
    for (const Sample &s : samples) {
        shown.push_back(s.toPictureMs);
        blocked = std::max(blocked, s.blockedMs);
    }
    for (const char *kind : {"step forward", "step backward", "step backward after a pause", "jump", "speed"}) {
        std::vector<double> own;
        for (const Sample &s : samples)
            if (std::string(s.kind) == kind) own.push_back(s.toPictureMs);
        std::sort(own.begin(), own.end());
        if (!own.empty())
            std::fprintf(stderr, "%s: %s: median %.1f ms, worst %.1f ms\n", kName, kind, own[own.size() / 2],
                         own.back());
    }
    std::sort(shown.begin(), shown.end());
    const double median = shown[shown.size() / 2];
    const double worst = shown.back();
    std::fprintf(stderr, "%s: %zu commands, median %.1f ms, worst %.1f ms to the picture; a command held the window at most %.1f ms\n",
                 kName, shown.size(), median, worst, blocked);
    return std::max(median / kMedianTargetMs, worst / kWorstTargetMs);
}

bench::Register r(kName,
                  "command (step, jump, speed) to picture in the main window on 1080p25: max(median / 60 ms, "
                  "worst / 150 ms); target <= 1.0",
                  UiLatency);

}  // namespace
#endif
