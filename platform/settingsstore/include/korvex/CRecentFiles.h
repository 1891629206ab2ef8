#pragma once
// The five most recently played files and their "Automatically Cleared on Exit" flag. Slot 0
// holds the newest file, slot 4 the oldest; slots fill from 4 towards 0, and once all five are
// filled a new file pushes the oldest out. A file already in a slot keeps its place when played
// again. The settings store reads and writes the slots (CPersistedValues); the main window
// shows them in its File menu.
#include <array>
#include <string>

namespace korvex {

class CRecentFiles {
public:
    static constexpr int kSlots = 5;

    // Adds `path` by the slot rule; false (nothing changed) for an empty path or one that a
    // slot already holds.
    bool Add(const std::wstring &path);
    // Empties every slot and the count.
    void Clear();

    // Slot `index` (0..4; empty when there is no file, or outside the range).
    const std::wstring &Slot(int index) const;
    // Puts a stored value into a slot as it is read at start (the count is not changed).
    void SetSlot(int index, std::wstring path);
    // Slots filled by Add since start or the last Clear.
    int Count() const { return m_nRecentCount; }

    bool AutoClear() const { return m_bAutoClearRecent; }
    void SetAutoClear(bool on) { m_bAutoClearRecent = on; }

private:
    std::array<std::wstring, kSlots> m_strRecentFile;
    int m_nRecentCount = 0;
    bool m_bAutoClearRecent = true;
};

}  // namespace korvex
