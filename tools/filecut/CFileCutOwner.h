#pragma once
// What the clip-cut panel needs from the window it is docked to: the player core of the open
// file, the stream key it was opened with, and the window's own play/pause and jump to start.
// The main window provides it.
#include <string>

class CPlayerCore;

class CFileCutOwner {
public:
    // The main window's player core; null when there is none.
    virtual CPlayerCore *Player() const = 0;
    // The key encrypted recordings are read with (the manifest reads the clip's times with it).
    virtual std::string StreamKey() const = 0;
    // The main window's play/pause (pauses while playing, resumes while paused).
    virtual void PlayOrPause() = 0;
    // The main window's jump to the first frame, with its on-picture text.
    virtual void JumpToStart() = 0;
    // The panel was closed: opening another file no longer brings it back.
    virtual void OnCutPanelClosed() = 0;

protected:
    ~CFileCutOwner() = default;
};
