#pragma once
// A surface the engines show pictures on: the picture side of the window handle they are
// given. Pictures arrive on library threads; the latest one is handed over under a lock and
// painted on the user-interface thread. The surface tells the library its size in device
// pixels, so pictures arrive at the size they are shown and are painted as they are, without
// a second scaling; a picture of another size (the surface has just changed size) is scaled
// to fill it until the next one arrives.
#include <QImage>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "CWindowHandle.h"

class QPainter;

class CVideoSurface : public QWidget {
    Q_OBJECT
public:
    explicit CVideoSurface(QWidget *parent = nullptr);
    ~CVideoSurface() override;

    // The handle given to the engines; it stays valid as long as this widget.
    HWND Handle() { return &m_handle; }
    // Forgets the shown picture and paints the surface black.
    void Clear();
    // A copy of the last picture handed over (null when none).
    QImage CurrentFrame() const;
    // Number of pictures handed over since construction.
    std::uint64_t FramesPresented() const { return m_nFrames.load(); }
    // The size the library is asked to deliver pictures at (device pixels).
    QSize PixelSize() const { return {m_nPixelWidth.load(), m_nPixelHeight.load()}; }

protected:
    CWindowHandle &WindowHandle() { return m_handle; }
    // Takes the widget's size as the size pictures are asked for (done at every resize; a
    // widget resized while hidden, before its resize event, calls it itself).
    void TakePixelSize();
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Draws over the picture, in widget coordinates; nothing by default.
    virtual void PaintOver(QPainter &painter);

private:
    static void Present(void *user, const SPLAY_IMAGE *image);
    static void TellPixelSize(void *user, std::int32_t *width, std::int32_t *height);

    CWindowHandle m_handle;
    mutable std::mutex m_frameMutex;
    QImage m_frame;  // guarded by m_frameMutex
    std::atomic<bool> m_bRepaintQueued{false};
    std::atomic<std::uint64_t> m_nFrames{0};
    // Written on the user-interface thread, read by library threads.
    std::atomic<int> m_nPixelWidth{0};
    std::atomic<int> m_nPixelHeight{0};
};
