// Files added to the playlist by the hundred (a folder dropped on it): the player checks each
// with the native probe a few at a time between the window's own events. Measured against the
// same 200 checks made in one go, as a window that checked them on the spot would make them:
// how long the window stands still at the most, against what one slice may take (its budget
// and the slowest check of the reference run), and what the slicing costs in all.
#ifdef KORVEX_BENCH_PLAYLIST
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <unistd.h>

#include "CPlaylistFeeder.h"
#include "CTarnCtrl.h"
#include "Measure.h"
#include "StreamPlayInternal.h"

namespace {

constexpr int kFiles = 200;
constexpr std::uint32_t kReadDelayUs = 1000;

struct FeedRun {
    double inOneGoMs = 0;    // the 200 checks one after the other
    double slowestCheckMs = 0;  // the slowest of them
    double fedMs = 0;        // the 200 checks through the feeder, from the first to the last
    double worstStallMs = 0; // the longest time the event loop did not turn while they ran
};

std::optional<FeedRun> Run() {
    const std::string source = bench::recording1080p();
    if (source.empty()) return std::nullopt;
    // A folder of 200 recordings: links to one, so that the measure costs no disk space.
    const std::string folder = bench::dataDir() + "/playlist-feed";
    if (bench::runCommand("mkdir -p '" + folder + "'") != 0) return std::nullopt;
    QStringList paths;
    for (int i = 0; i < kFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/cam%03d.mp4", i);
        const std::string path = folder + name;
        if (::access(path.c_str(), F_OK) != 0 && ::link(source.c_str(), path.c_str()) != 0) return std::nullopt;
        paths << QString::fromStdString(path);
    }
    for (const QString &p : paths)  // warms the cache
        if (!CTarnCtrl::ProbeFile(p.toStdWString())) return std::nullopt;

    // The folder lies on a slow share: every read of a recording waits a millisecond, so that
    // a check costs what it costs away from the page cache.
    SPlayInternal_SetReadDelay(kReadDelayUs);
    struct NoDelayAfter {
        ~NoDelayAfter() { SPlayInternal_SetReadDelay(0); }
    } noDelayAfter;
    FeedRun run;
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer one;
    for (const QString &p : paths) {
        one.start();
        CTarnCtrl::ProbeFile(p.toStdWString());
        run.slowestCheckMs = std::max(run.slowestCheckMs, one.nsecsElapsed() / 1e6);
    }
    run.inOneGoMs = clock.nsecsElapsed() / 1e6;

    int argc = 1;
    char program[] = "korvex-bench";
    char *argv[] = {program, nullptr};
    QCoreApplication app(argc, argv);
    int accepted = 0;
    CPlaylistFeeder feeder([](const QString &p) { return CTarnCtrl::ProbeFile(p.toStdWString()); },
                           [&](const QString &) { return ++accepted, true; });
    // The window's side: a zero-length timer that notes how long it waited for its turn.
    QElapsedTimer turn;
    QTimer window;
    window.setInterval(0);
    QObject::connect(&window, &QTimer::timeout, [&] {
        run.worstStallMs = std::max(run.worstStallMs, turn.nsecsElapsed() / 1e6);
        turn.restart();
    });
    QObject::connect(&feeder, &CPlaylistFeeder::drained, &app, &QCoreApplication::quit);
    feeder.Feed(paths);
    window.start();
    turn.start();
    clock.restart();
    app.exec();
    run.fedMs = clock.nsecsElapsed() / 1e6;
    if (accepted != kFiles) return std::nullopt;
    std::fprintf(stderr,
                 "playlist feed: 200 checks in one go %.1f ms (slowest %.2f ms), fed %.1f ms, longest stall %.1f ms\n",
                 run.inOneGoMs, run.slowestCheckMs, run.fedMs, run.worstStallMs);
    return run;
}

const std::optional<FeedRun> &Measured() {
    static const std::optional<FeedRun> run = Run();
    return run;
}

bench::Register r1("playlist_feed_stall",
                   "longest stall of the window while 200 dropped recordings on a slow share (1 ms a read) are "
                   "checked / (the feeder's slice budget + the slowest check in one go); target <= 1.2",
                   [] {
                       const auto &m = Measured();
                       return m ? m->worstStallMs / (CPlaylistFeeder::kSliceMs + m->slowestCheckMs) : -1;
                   });
bench::Register r2("playlist_feed_overhead",
                   "time to check 200 dropped recordings on a slow share between the window's events / the 200 checks "
                   "in one go; target <= 1.3",
                   [] { return Measured() ? Measured()->fedMs / Measured()->inOneGoMs : -1; });

}  // namespace
#endif
