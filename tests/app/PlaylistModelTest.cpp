// The playlist, the recent files and the feeder without a window: the duplicate and capacity
// rule, deleting with the current index kept, the four play modes at the end of a file, the
// recent files' slot order, and checking files a few at a time in order.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "CPlaylist.h"
#include "CPlaylistFeeder.h"
#include "korvex/CRecentFiles.h"
#include "WaitFor.h"

using korvex::CPlaylist;
using korvex::CRecentFiles;
using Step = CPlaylist::FileEndStep;

namespace {

std::wstring P(int i) { return L"/rec/cam" + std::to_wstring(i) + L".mp4"; }

CPlaylist ListOf(int count) {
    CPlaylist list;
    for (int i = 0; i < count; ++i) EXPECT_EQ(list.Add(P(i)), CPlaylist::AddResult::Added);
    return list;
}

}  // namespace

TEST(Playlist, AddKeepsOneEntryPerExactPathAndStopsAt200) {
    CPlaylist list = ListOf(3);
    // Listed again: no second entry, and the search points at the one there is.
    EXPECT_EQ(list.Add(P(1)), CPlaylist::AddResult::Duplicate);
    EXPECT_EQ(list.FoundIndex(), 1);
    EXPECT_EQ(list.Count(), 3);
    // Paths compare exactly: another case is another file.
    EXPECT_EQ(list.Add(L"/rec/CAM1.mp4"), CPlaylist::AddResult::Added);

    CPlaylist full = ListOf(CPlaylist::kMaxEntries);
    EXPECT_TRUE(full.Full());
    // A listed file still opens (its entry becomes current); an unlisted one is refused.
    EXPECT_TRUE(full.Admits(P(150)));
    EXPECT_EQ(full.Add(P(150)), CPlaylist::AddResult::Duplicate);
    EXPECT_EQ(full.FoundIndex(), 150);
    EXPECT_FALSE(full.Admits(L"/rec/other.mp4"));
    EXPECT_EQ(full.Add(L"/rec/other.mp4"), CPlaylist::AddResult::Full);
    EXPECT_EQ(full.Count(), CPlaylist::kMaxEntries);
    EXPECT_EQ(full.IndexOf(L"/rec/other.mp4"), -1);
}

TEST(Playlist, DeleteMovesLaterEntriesUpAndLeavesTheCurrentIndex) {
    struct Case {
        int count, current, removed;
        std::vector<int> left;  // the files left, by their number
    };
    const Case cases[] = {
        {3, 1, 0, {1, 2}},  // an earlier entry: index 1 now holds the file after the playing one
        {3, 1, 1, {0, 2}},  // the playing entry itself (the window closes the file)
        {3, 1, 2, {0, 1}},  // a later entry
        {1, 0, 0, {}},      // the last remaining entry
        {2, 0, 5, {0, 1}},  // outside the list: nothing
    };
    for (const Case &c : cases) {
        CPlaylist list = ListOf(c.count);
        list.SetCurrentIndex(c.current);
        EXPECT_EQ(list.Remove(c.removed), c.removed < c.count);
        std::vector<std::wstring> expected;
        for (int i : c.left) expected.push_back(P(i));
        EXPECT_EQ(list.Entries(), expected) << "remove " << c.removed;
        EXPECT_EQ(list.CurrentIndex(), c.current);
    }
}

TEST(Playlist, PlayModesAtTheEndOfAFile) {
    struct Case {
        std::int32_t mode;
        int count, current;
        Step::Kind kind;
        int index;
    };
    const Case cases[] = {
        // Two entries, playing the first and then the second.
        {CPlaylist::MODE_SINGLE_PLAY, 2, 0, Step::Stop, -1},
        {CPlaylist::MODE_SINGLE_REPEAT, 2, 0, Step::Repeat, -1},
        {CPlaylist::MODE_LIST_PLAY, 2, 0, Step::OpenEntry, 1},
        {CPlaylist::MODE_LIST_PLAY, 2, 1, Step::Stop, -1},
        {CPlaylist::MODE_LIST_REPEAT, 2, 0, Step::OpenEntry, 1},
        {CPlaylist::MODE_LIST_REPEAT, 2, 1, Step::OpenEntry, 0},
        // One entry.
        {CPlaylist::MODE_SINGLE_PLAY, 1, 0, Step::Stop, -1},
        {CPlaylist::MODE_SINGLE_REPEAT, 1, 0, Step::Repeat, -1},
        {CPlaylist::MODE_LIST_PLAY, 1, 0, Step::Stop, -1},
        {CPlaylist::MODE_LIST_REPEAT, 1, 0, Step::OpenEntry, 0},
        // After deleting an earlier entry the index stayed: playing on from there, past the end.
        {CPlaylist::MODE_LIST_PLAY, 2, 2, Step::Stop, -1},
        {CPlaylist::MODE_LIST_REPEAT, 2, 2, Step::OpenEntry, 0},
        // A file played with nothing listed: nothing to go on to.
        {CPlaylist::MODE_LIST_REPEAT, 0, 0, Step::Stop, -1},
        // Any other stored value acts as playlist repeat.
        {0, 2, 1, Step::OpenEntry, 0},
        {9, 2, 0, Step::OpenEntry, 1},
    };
    for (const Case &c : cases) {
        CPlaylist list = ListOf(c.count);
        list.SetPlayMode(c.mode);
        list.SetCurrentIndex(c.current);
        const Step step = list.AtFileEnd();
        EXPECT_EQ(step.kind, c.kind) << "mode " << c.mode << ", " << c.count << " entries, at " << c.current;
        if (c.kind == Step::OpenEntry) EXPECT_EQ(step.nIndex, c.index) << "mode " << c.mode;
    }
    EXPECT_EQ(CPlaylist().EffectiveMode(), CPlaylist::MODE_LIST_REPEAT) << "the mode a new window starts in";
}

TEST(RecentFiles, FiveSlotsFillFromTheOldEndAndTheSixthPushesTheFirstOut) {
    CRecentFiles recent;
    auto Slots = [&] {
        std::vector<std::wstring> s;
        for (int i = 0; i < CRecentFiles::kSlots; ++i) s.push_back(recent.Slot(i));
        return s;
    };
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(recent.Add(P(i)));
    EXPECT_EQ(Slots(), (std::vector<std::wstring>{P(4), P(3), P(2), P(1), P(0)}));
    EXPECT_EQ(recent.Count(), 5);
    // Played again: the order stays.
    EXPECT_FALSE(recent.Add(P(0)));
    EXPECT_FALSE(recent.Add(P(3)));
    EXPECT_EQ(Slots(), (std::vector<std::wstring>{P(4), P(3), P(2), P(1), P(0)}));
    EXPECT_TRUE(recent.Add(P(5)));
    EXPECT_EQ(Slots(), (std::vector<std::wstring>{P(5), P(4), P(3), P(2), P(1)}));

    recent.Clear();
    EXPECT_EQ(Slots(), std::vector<std::wstring>(5));
    EXPECT_EQ(recent.Count(), 0);
    EXPECT_FALSE(recent.Add(L""));
}

TEST(RecentFiles, StoredSlotsWithGapsTakeNewFilesInTheHighestFreeSlot) {
    // As read from a store that an older run (or a hand) left with gaps.
    CRecentFiles recent;
    recent.SetSlot(4, P(0));
    recent.SetSlot(2, P(1));
    EXPECT_TRUE(recent.Add(P(2)));
    EXPECT_EQ(recent.Slot(3), P(2));
    EXPECT_TRUE(recent.Add(P(3)));
    EXPECT_EQ(recent.Slot(1), P(3));
    // Slot 0 filled: from now on each new file pushes the oldest out.
    recent.SetSlot(0, P(4));
    EXPECT_TRUE(recent.Add(P(5)));
    EXPECT_EQ(recent.Slot(0), P(5));
    EXPECT_EQ(recent.Slot(4), P(2));
}

TEST(PlaylistFeeder, ChecksInSlicesInOrderAndLetsTheEventLoopRunBetween) {
    QStringList accepted;
    int checks = 0;
    // A check as slow as a recording on a slow share.
    CPlaylistFeeder feeder(
        [&](const QString &path) {
            ++checks;
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
            return !path.endsWith(QLatin1String(".txt"));
        },
        [&](const QString &path) {
            accepted << path;
            return true;
        });
    QStringList first, second, expected;
    for (int i = 0; i < 30; ++i) first << QStringLiteral("/rec/a%1.%2").arg(i).arg(i % 10 == 3 ? "txt" : "mp4");
    for (int i = 0; i < 5; ++i) second << QStringLiteral("/rec/b%1.mp4").arg(i);
    for (const QString &p : first + second)
        if (!p.endsWith(QLatin1String(".txt"))) expected << p;

    // Between slices the window gets its turn: a zero timer of its own ticks in between.
    int ticks = 0, ticksWhileBusy = 0;
    QTimer other;
    other.setInterval(0);
    QObject::connect(&other, &QTimer::timeout, [&] {
        ++ticks;
        if (feeder.Busy() && checks > 0) ++ticksWhileBusy;
    });
    other.start();
    int drained = 0;
    QObject::connect(&feeder, &CPlaylistFeeder::drained, [&] { ++drained; });
    feeder.Feed(first);
    feeder.Feed(second);
    EXPECT_EQ(feeder.Pending(), 35);
    EXPECT_TRUE(accepted.isEmpty()) << "nothing is checked before the event loop runs";
    ASSERT_TRUE(WaitFor([&] { return !feeder.Busy(); }, 10000));
    EXPECT_EQ(accepted, expected);
    EXPECT_EQ(checks, 35);
    EXPECT_GT(ticksWhileBusy, 2) << "the checks ran in several slices";
    EXPECT_EQ(drained, 1);
}

TEST(PlaylistFeeder, AFullListDropsTheRestAndCancelForgetsThem) {
    QStringList accepted;
    int checks = 0;
    CPlaylistFeeder feeder([&](const QString &) { return ++checks, true; },
                           [&](const QString &path) {
                               if (accepted.size() == 3) return false;
                               accepted << path;
                               return true;
                           });
    feeder.Feed({"/a", "/b", "/c", "/d", "/e", "/f"});
    ASSERT_TRUE(WaitFor([&] { return !feeder.Busy(); }, 5000));
    EXPECT_EQ(accepted, (QStringList{"/a", "/b", "/c"}));
    EXPECT_EQ(checks, 4) << "nothing after the file the full list refused is checked";

    feeder.Feed({"/g", "/h"});
    feeder.Cancel();
    EXPECT_EQ(feeder.Pending(), 0);
    QTest::qWait(30);
    EXPECT_EQ(checks, 4);
}
