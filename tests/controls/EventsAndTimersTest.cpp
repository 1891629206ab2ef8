/*
 * Checks the message helpers the controls use: how message numbers map to Qt event types and back,
 * posting and dropping queued messages, and CWindowTimers. CWindowTimers runs one timer for each
 * caller-chosen id on a QObject and reports which id fired.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "CWindowTimers.h"
#include "EventCounter.h"

namespace {

TEST(PostedMessagesTest, NumbersMapToUserEventTypes) {
    EXPECT_EQ(korvex::WM_SLIDER_CHANGED, 0x28D1);
    EXPECT_EQ(korvex::WM_SLIDER_SETTLED, 0x28D2);
    EXPECT_EQ(korvex::WM_FILE_END, 0x422);
    EXPECT_EQ(korvex::WM_PLAYLIST_DROP, 0x42D);
    // EventTypeOf and MessageOf convert both ways, so a message posted as an event is recognised
    // by its number when it arrives.
    EXPECT_EQ(int(korvex::EventTypeOf(korvex::WM_SLIDER_CHANGED)), QEvent::User + 9425);
    EXPECT_EQ(int(korvex::EventTypeOf(korvex::WM_ENC_CHANGE)), QEvent::User + 100);
    EXPECT_EQ(korvex::MessageOf(korvex::EventTypeOf(korvex::WM_PLAY_PAUSE)), korvex::WM_PLAY_PAUSE);
}

TEST(PostedMessagesTest, QueuedCopiesCanBeDroppedBeforeActingOnce) {
    MessageRecorder window;
    for (int i = 0; i < 3; ++i) korvex::PostMessage(&window, korvex::WM_FILE_END, i, 0);
    korvex::PostMessage(&window, korvex::WM_ENC_CHANGE, 7, 8);
    // Only the three queued WM_FILE_END copies go. The WM_ENC_CHANGE posted after them still
    // arrives with its parameters 7 and 8.
    korvex::RemovePostedMessages(&window, korvex::WM_FILE_END);
    const auto &m = window.Flush();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].message, korvex::WM_ENC_CHANGE);
    EXPECT_EQ(m[0].wParam, 7);
    EXPECT_EQ(m[0].lParam, 8);
    korvex::PostMessage(nullptr, korvex::WM_FILE_END);  // no receiver: nothing happens
}

// A window that counts its timers' ticks by id.
class TimerWindow : public QObject {
public:
    korvex::CWindowTimers timers{this};
    std::map<unsigned, int> ticks;

protected:
    // IdOf turns Qt's timer event back into the id given to Set. The test checks that no tick
    // lands under id 0.
    void timerEvent(QTimerEvent *event) override { ++ticks[timers.IdOf(event)]; }
};

TEST(WindowTimersTest, IdsTickSeparatelyAndSettingAgainRestarts) {
    TimerWindow w;
    w.timers.Set(2, 20);
    w.timers.Set(9527, 20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.ticks[2] >= 2 && w.ticks[9527] >= 2; }, 2000));
    EXPECT_EQ(w.ticks.count(0), 0u) << "every tick maps to its id";

    // Restarting with a long period: no tick of that id for a while.
    w.timers.Set(2, 60000);
    const int before = w.ticks[2];
    QTest::qWait(100);
    EXPECT_EQ(w.ticks[2], before);
    EXPECT_TRUE(w.timers.IsActive(2));

    // Kill returns true only for a running id, so a second kill of 9527 and an id never set both
    // give false.
    EXPECT_TRUE(w.timers.Kill(9527));
    EXPECT_FALSE(w.timers.Kill(9527));
    EXPECT_FALSE(w.timers.Kill(12345));
    const int stopped = w.ticks[9527];
    QTest::qWait(80);
    EXPECT_EQ(w.ticks[9527], stopped);
    w.timers.KillAll();
    EXPECT_FALSE(w.timers.IsActive(2));
}

}  // namespace
