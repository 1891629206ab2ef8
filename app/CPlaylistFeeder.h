#pragma once
// Feeds files into the playlist without freezing the window: the paths wait in a queue and are
// checked (the playback library's own open test) a few at a time, in slices of a few
// milliseconds, each slice from a zero-length timer of the user-interface thread, so that the
// window paints, the video keeps playing and the list shows each file as it is accepted.
// Paths are taken in the order they were given, across batches.
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

class CPlaylistFeeder : public QObject {
    Q_OBJECT
public:
    // Whether a path may enter the list.
    using Check = std::function<bool(const QString &path)>;
    // Adds an accepted path; false when the list can take no more (the rest of the queue is
    // then dropped unchecked).
    using Accept = std::function<bool(const QString &path)>;

    // A slice ends once this much time has gone by (after at least one check).
    static constexpr int kSliceMs = 12;

    CPlaylistFeeder(Check check, Accept accept, QObject *parent = nullptr);

    // Queues `paths` behind those still waiting.
    void Feed(const QStringList &paths);
    // Forgets every path still waiting.
    void Cancel();
    int Pending() const { return static_cast<int>(m_strQueue.size() - m_nNext); }
    bool Busy() const { return Pending() > 0; }

    // Runs one slice now; what the timer calls.
    void RunSlice();

signals:
    // The queue has been worked through (or dropped).
    void drained();

private:
    Check m_check;
    Accept m_accept;
    QStringList m_strQueue;
    qsizetype m_nNext = 0;
    QTimer m_timer;
};
