#pragma once
// The main window's playlist: up to 200 full paths in list order, the entry being played, the
// entry the last duplicate search found and the play mode that decides what follows the end of
// a file. A plain value without a window: the main window shows it in its list box (entry i of
// the list box is entry i here) and raises the messages; everything runs on the user-interface
// thread.
#include <cstdint>
#include <string>
#include <vector>

namespace korvex {

class CPlaylist {
public:
    static constexpr int kMaxEntries = 200;

    // Play modes, with the values the commands set and the check marks read.
    enum Mode : std::int32_t {
        MODE_SINGLE_PLAY = 1,    // "Play": stop at the end of the file
        MODE_LIST_PLAY = 2,      // "Playlist Play": the next entry, stop after the last
        MODE_SINGLE_REPEAT = 3,  // "Repeat": the same file again from its start
        MODE_LIST_REPEAT = 4,    // "Playlist Repeat": the next entry, entry 0 after the last
    };

    enum class AddResult { Added, Duplicate, Full };

    // What the window does when the played file ends.
    struct FileEndStep {
        enum Kind { Stop, Repeat, OpenEntry } kind = Stop;
        int nIndex = -1;  // the entry to open (OpenEntry only)
    };

    // The duplicate and capacity rule: a path equal (exactly, case-sensitive) to an entry is
    // not added and that entry becomes the found index; otherwise it is appended unless the
    // list is full.
    AddResult Add(const std::wstring &path);
    // Whether an open of `path` may go ahead: the list has room, or already holds it (the open
    // then makes that entry current instead of appending).
    bool Admits(const std::wstring &path) const;
    // The first entry equal to `path`, or -1.
    int IndexOf(const std::wstring &path) const;

    // Removes entry `index` (nothing outside the range); the entries after it move up one
    // place and the current index is left as it was, so that the play modes continue from the
    // entry that moved into its place. True when an entry was removed.
    bool Remove(int index);
    void Clear();

    int Count() const { return static_cast<int>(m_strPlayList.size()); }
    bool Full() const { return Count() >= kMaxEntries; }
    // Entry `index`; empty outside the range.
    const std::wstring &Entry(int index) const;
    const std::vector<std::wstring> &Entries() const { return m_strPlayList; }

    int CurrentIndex() const { return m_nCurPlayIndex; }
    void SetCurrentIndex(int index) { m_nCurPlayIndex = index; }
    int FoundIndex() const { return m_nFoundIndex; }

    // The stored mode; a value other than 1, 2 or 3 acts (and is shown checked) as playlist
    // repeat.
    std::int32_t PlayMode() const { return m_nPlayMode; }
    void SetPlayMode(std::int32_t mode) { m_nPlayMode = mode; }
    // The mode as it acts: MODE_SINGLE_PLAY .. MODE_LIST_REPEAT.
    Mode EffectiveMode() const;

    // The step at the end of the played file: by the mode, from the current index. An entry
    // that follows the current one is opened in both playlist modes; after the last one
    // playlist repeat opens entry 0 (when there is one) and playlist play stops.
    FileEndStep AtFileEnd() const;

private:
    std::vector<std::wstring> m_strPlayList;
    int m_nCurPlayIndex = 0;
    int m_nFoundIndex = 0;
    // Through the whole list and round again, as the menus show an unset mode.
    std::int32_t m_nPlayMode = MODE_LIST_REPEAT;
};

}  // namespace korvex
