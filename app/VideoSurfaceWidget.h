#pragma once
// The video area of the main window (control IDC_VIDEO): the surface the playback library shows
// its pictures on, and through which it posts its messages to the main window. Pictures keep
// their shape (a 704 x 288 or 704 x 240 picture the shape of the full picture it is half of),
// with bars in the skin's picture colour beside them, unless they are stretched. The mouse
// over the area is the main window's: the area passes every mouse event on.
#include "CVideoSurface.h"

class VideoSurfaceWidget : public CVideoSurface {
    Q_OBJECT
public:
    // Messages the library posts through this area go to `messageTarget` (the main window).
    VideoSurfaceWidget(QObject *messageTarget, QWidget *parent = nullptr);
    ~VideoSurfaceWidget() override;

    // The handle given to the engines. It stays valid as long as this widget. On X11 it also
    // carries the area's native window, for engines that render by themselves.
    HWND Handle();

    // Whether pictures fill the whole area (false: they keep their shape).
    void SetStretch(bool stretch) { SetKeepShape(!stretch); }
    bool Stretch() const { return !KeepShape(); }

private:
    static void PostMessageToTarget(void *user, std::uint32_t message, std::uintptr_t wparam,
                                    std::intptr_t lparam);

    QObject *const m_pMessageTarget;
};
