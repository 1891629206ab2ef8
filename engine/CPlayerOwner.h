#pragma once
// What the library callbacks of the native engine need from the main window. The main window
// implements it; the engine layer never sees the toolkit behind it.
#include "StreamPlay.h"

class CPlayerOwner {
public:
    // A decoded video frame (types I, P and B). Called on a library thread: store, do not block.
    virtual void OnVideoFrameInfo(const SPLAY_FRAME_INFO &info) = 0;
    // The picture about to be shown, writable: draw the on-picture text on it. Library thread.
    virtual void DrawOnPicture(SPLAY_DC *dc) = 0;

    // The process-wide main-window pointer (set at the end of the main window's construction,
    // cleared during its destruction). The decoded-frame callback has no user pointer and
    // reaches the main window through it.
    static CPlayerOwner *Main();
    static void SetMain(CPlayerOwner *owner);

protected:
    ~CPlayerOwner() = default;
};
