#pragma once
// A window's timers by number (the ids of CommandIds.h), on top of QBasicTimer. Setting an id again restarts it with the new period; ids are the window's own and
// never collide with another window's. The owner forwards its timerEvent() through IdOf() to
// learn which of its timers fired.
#include <QBasicTimer>
#include <QObject>
#include <QTimerEvent>
#include <map>

namespace korvex {

class CWindowTimers {
public:
    explicit CWindowTimers(QObject *owner) : m_pOwner(owner) {}
    CWindowTimers(const CWindowTimers &) = delete;
    CWindowTimers &operator=(const CWindowTimers &) = delete;

    // Starts timer `id` with `periodMs` (0 fires as soon as the event loop is idle), or
    // restarts it when it already runs.
    void Set(unsigned id, int periodMs);
    // Stops timer `id`; returns false when it was not running.
    bool Kill(unsigned id);
    void KillAll();
    bool IsActive(unsigned id) const;

    // The id of the running timer that produced `event`, or 0 when the event is not one of
    // this map's (ids start at 1, as window timer ids do).
    unsigned IdOf(const QTimerEvent *event) const;

private:
    QObject *m_pOwner;
    std::map<unsigned, QBasicTimer> m_timers;
};

}  // namespace korvex
