#include "korvex/CRecentFiles.h"

#include <algorithm>

namespace korvex {

namespace {
const std::wstring kEmpty;
}  // namespace

bool CRecentFiles::Add(const std::wstring &path) {
    if (path.empty()) return false;
    // 1. Played again: the order stays as it was.
    if (std::find(m_strRecentFile.begin(), m_strRecentFile.end(), path) != m_strRecentFile.end()) return false;
    if (m_strRecentFile[0].empty()) {
        // 2. Room left: the highest-numbered empty slot, so slot 0 is filled last.
        for (int i = kSlots - 1; i >= 0; --i) {
            if (!m_strRecentFile[static_cast<std::size_t>(i)].empty()) continue;
            m_strRecentFile[static_cast<std::size_t>(i)] = path;
            ++m_nRecentCount;
            return true;
        }
    }
    // 3. All five filled: each moves one slot older, the oldest drops out.
    std::move_backward(m_strRecentFile.begin(), m_strRecentFile.end() - 1, m_strRecentFile.end());
    m_strRecentFile[0] = path;
    return true;
}

void CRecentFiles::Clear() {
    for (auto &slot : m_strRecentFile) slot.clear();
    m_nRecentCount = 0;
}

const std::wstring &CRecentFiles::Slot(int index) const {
    return index >= 0 && index < kSlots ? m_strRecentFile[static_cast<std::size_t>(index)] : kEmpty;
}

void CRecentFiles::SetSlot(int index, std::wstring path) {
    if (index >= 0 && index < kSlots) m_strRecentFile[static_cast<std::size_t>(index)] = std::move(path);
}

}  // namespace korvex
