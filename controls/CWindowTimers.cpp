/*
 * Keeps one QBasicTimer per window timer id in an ordered map, each started against the owner so
 * its timeouts arrive as the owner's QTimerEvents. IdOf() maps such an event back to its id;
 * stopped entries stay in the map but are ignored.
 */
#include "CWindowTimers.h"

namespace korvex {

void CWindowTimers::Set(unsigned id, int periodMs) {
    if (id == 0 || !m_pOwner) return;  // 0 is the "not ours" answer of IdOf()
    // operator[] creates the entry on first use, a negative period is clamped to 0, and start() on
    // a running timer restarts it.
    m_timers[id].start(periodMs < 0 ? 0 : periodMs, m_pOwner);
}

bool CWindowTimers::Kill(unsigned id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end() || !it->second.isActive()) return false;
    it->second.stop();
    return true;
}

void CWindowTimers::KillAll() {
    for (auto &entry : m_timers) entry.second.stop();
}

bool CWindowTimers::IsActive(unsigned id) const {
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second.isActive();
}

unsigned CWindowTimers::IdOf(const QTimerEvent *event) const {
    if (!event) return 0;
    for (const auto &entry : m_timers)
        if (entry.second.isActive() && entry.second.timerId() == event->timerId()) return entry.first;
    return 0;
}

}  // namespace korvex
