#pragma once
// Processes events until `done` holds or `ms` milliseconds have passed; false on timeout.
#include <QElapsedTimer>
#include <QTest>
#include <functional>

inline bool WaitFor(const std::function<bool()> &done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QTest::qWait(10);
    }
    return true;
}
