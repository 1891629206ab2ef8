#include "CPlaylistFeeder.h"

CPlaylistFeeder::CPlaylistFeeder(Check check, Accept accept, QObject *parent)
    : QObject(parent), m_check(std::move(check)), m_accept(std::move(accept)) {
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &CPlaylistFeeder::RunSlice);
}

void CPlaylistFeeder::Feed(const QStringList &paths) {
    if (paths.isEmpty()) return;
    m_strQueue << paths;
    if (!m_timer.isActive()) m_timer.start();
}

void CPlaylistFeeder::Cancel() {
    const bool wasBusy = Busy();
    m_timer.stop();
    m_strQueue.clear();
    m_nNext = 0;
    if (wasBusy) emit drained();
}

void CPlaylistFeeder::RunSlice() {
    QElapsedTimer slice;
    slice.start();
    while (Busy()) {
        // Taken off the queue before the check: a check or an add may run the event loop (a
        // message box) and re-enter here.
        const QString path = m_strQueue.at(m_nNext++);
        if (m_check(path) && !m_accept(path)) {
            Cancel();
            return;
        }
        if (slice.elapsed() >= kSliceMs) break;
    }
    if (Busy()) return;
    // A Cancel from within a check or an add has already emptied the queue and said so.
    const bool worked = !m_strQueue.isEmpty();
    m_timer.stop();
    m_strQueue.clear();
    m_nNext = 0;
    if (worked) emit drained();
}
