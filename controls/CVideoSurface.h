#pragma once
// A surface the engines show pictures on: the picture side of the window handle they are
// given. Pictures arrive on library threads; the latest one is handed over under a lock and
// painted on the user-interface thread. The surface tells the library the size in device
// pixels it shows pictures at, so pictures arrive at that size and are painted as they are,
// without a second scaling; a picture of another size (the surface has just changed size) is
// scaled to it until the next one arrives.
//
// A surface that keeps the picture's shape shows it as large as it fits, centred, with bars of
// its background colour beside it. It learns the shape from a picture the library delivers at
// its own size: until it knows one (at first, and after ForgetShape) it tells the library no
// size.
#include <QColor>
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
    // The size the library is asked to deliver pictures at (device pixels); empty while the
    // shape of a picture is still to be learnt.
    QSize PixelSize() const { return {m_nPixelWidth.load(), m_nPixelHeight.load()}; }

    // Whether pictures keep their shape (false, the default: they fill the surface).
    void SetKeepShape(bool keep);
    bool KeepShape() const { return m_bKeepShape.load(); }
    // The shape a decoded picture of `size` is shown at (by default its own size).
    using ShapeOf = QSize (*)(QSize size);
    void SetShapeOf(ShapeOf shapeOf) { m_shapeOf.store(shapeOf); }
    // The picture's size may have changed: the shape is learnt again from the next picture.
    void ForgetShape();
    // The shape the surface keeps, empty while it is not known.
    QSize Shape() const { return {m_nShapeWidth.load(), m_nShapeHeight.load()}; }
    // Where the current picture is drawn (the whole surface without one).
    QRect PictureRect() const;
    void SetBackgroundColour(const QColor &colour);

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
    // The picture's place in device pixels, for a surface of `pixels` showing `frame`.
    QRect DevicePictureRect(QSize pixels, QSize frame) const;

    CWindowHandle m_handle;
    mutable std::mutex m_frameMutex;
    QImage m_frame;  // guarded by m_frameMutex
    std::atomic<bool> m_bRepaintQueued{false};
    std::atomic<std::uint64_t> m_nFrames{0};
    // Written on the user-interface thread, read by library threads.
    std::atomic<int> m_nPixelWidth{0};
    std::atomic<int> m_nPixelHeight{0};
    std::atomic<bool> m_bKeepShape{false};
    std::atomic<ShapeOf> m_shapeOf{nullptr};
    // The shape kept: learnt on a library thread, forgotten on the user-interface thread.
    std::atomic<int> m_nShapeWidth{0};
    std::atomic<int> m_nShapeHeight{0};
    // The last size told to the library: a picture of that size was scaled, and tells nothing
    // of the shape.
    std::atomic<int> m_nToldWidth{0};
    std::atomic<int> m_nToldHeight{0};
    QColor m_clrBackground{Qt::black};
};
