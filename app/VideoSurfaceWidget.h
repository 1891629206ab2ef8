#pragma once
// The video area of the main window (control IDC_VIDEO): the surface the playback library shows its
// pictures on. Pictures arrive on library threads; the latest one is handed over under a lock
// and painted, scaled to the area, on the user-interface thread.
#include <QImage>
#include <QWidget>
#include <atomic>
#include <mutex>

#include "CWindowHandle.h"

class VideoSurfaceWidget : public QWidget {
    Q_OBJECT
public:
    // Messages the library posts through this area go to `messageTarget` (the main window).
    VideoSurfaceWidget(QObject *messageTarget, QWidget *parent = nullptr);
    ~VideoSurfaceWidget() override;

    // The handle given to the engines. It stays valid as long as this widget. On X11 it also
    // carries the area's native window, for engines that render by themselves.
    HWND Handle();
    // Forgets the shown picture and paints the area black.
    void Clear();
    // A copy of the last picture handed over (null when none).
    QImage CurrentFrame() const;
    // Number of pictures handed over since construction.
    std::uint64_t FramesPresented() const { return m_nFrames.load(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static void Present(void *user, const SPLAY_IMAGE *image);
    static void PostMessageToTarget(void *user, std::uint32_t message, std::uintptr_t wparam,
                                    std::intptr_t lparam);

    QObject *const m_pMessageTarget;
    CWindowHandle m_handle;
    mutable std::mutex m_frameMutex;
    QImage m_frame;
    std::atomic<bool> m_bRepaintQueued{false};
    std::atomic<std::uint64_t> m_nFrames{0};
};
