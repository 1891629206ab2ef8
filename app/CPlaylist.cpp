/*
 * Holds the playlist entries and decides what plays next: Add and Admits share the exact search of
 * IndexOf, Remove and Clear edit the vector without touching the current index, and AtFileEnd
 * reads that index through EffectiveMode.
 */
#include "CPlaylist.h"

namespace korvex {

namespace {
// Entry returns a reference to this outside the range, so callers get an empty path that outlives
// the call.
const std::wstring kNoEntry;
}  // namespace

CPlaylist::AddResult CPlaylist::Add(const std::wstring &path) {
    // A duplicate is reported even when the list is full; only this sets the found index.
    if (const int found = IndexOf(path); found >= 0) {
        m_nFoundIndex = found;
        return AddResult::Duplicate;
    }
    if (Full()) return AddResult::Full;
    m_strPlayList.push_back(path);
    return AddResult::Added;
}

bool CPlaylist::Admits(const std::wstring &path) const { return !Full() || IndexOf(path) >= 0; }

int CPlaylist::IndexOf(const std::wstring &path) const {
    for (int i = 0; i < Count(); ++i)
        if (m_strPlayList[static_cast<std::size_t>(i)] == path) return i;
    return -1;
}

bool CPlaylist::Remove(int index) {
    if (index < 0 || index >= Count()) return false;
    m_strPlayList.erase(m_strPlayList.begin() + index);
    return true;
}

void CPlaylist::Clear() { m_strPlayList.clear(); }

const std::wstring &CPlaylist::Entry(int index) const {
    return index >= 0 && index < Count() ? m_strPlayList[static_cast<std::size_t>(index)] : kNoEntry;
}

CPlaylist::Mode CPlaylist::EffectiveMode() const {
    switch (m_nPlayMode) {
    case MODE_SINGLE_PLAY:
    case MODE_LIST_PLAY:
    case MODE_SINGLE_REPEAT: return static_cast<Mode>(m_nPlayMode);
    default: return MODE_LIST_REPEAT;
    }
}

CPlaylist::FileEndStep CPlaylist::AtFileEnd() const {
    switch (EffectiveMode()) {
    case MODE_SINGLE_PLAY: return {};
    case MODE_SINGLE_REPEAT: return {FileEndStep::Repeat, -1};
    case MODE_LIST_PLAY:
    case MODE_LIST_REPEAT: break;
    }
    // A current index left behind by deletes may point past the end (or before the start);
    // the next entry is then the first one, in the repeating mode only.
    const int next = m_nCurPlayIndex + 1;
    if (next >= 0 && next < Count()) return {FileEndStep::OpenEntry, next};
    // With 3 entries and current index 2, next is 3: list repeat opens entry 0, list play stops.
    if (EffectiveMode() == MODE_LIST_REPEAT && Count() > 0) return {FileEndStep::OpenEntry, 0};
    return {};
}

}  // namespace korvex
