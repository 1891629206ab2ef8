/*
 * Receives pictures through two callbacks placed in the window handle. Present copies each picture
 * under m_frameMutex, may learn the kept shape, and queues one update. TellPixelSize reports the
 * size that TakePixelSize last computed. paintEvent takes a copy of the frame, places it with
 * DevicePictureRect and fills the bars around it. TakePixelSize runs at construction, on resize,
 * when the shape setting changes and at every paint, so the asked size follows the widget size,
 * pixel ratio and kept shape.
 */
#include "CVideoSurface.h"

#include <QMetaObject>
#include <QPainter>
#include <QRegion>
#include <cmath>

#include "PictureFit.h"

CVideoSurface::CVideoSurface(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_handle.splay.user = this;
    m_handle.splay.present = &CVideoSurface::Present;
    m_handle.splay.pixel_size = &CVideoSurface::TellPixelSize;
    TakePixelSize();
}

CVideoSurface::~CVideoSurface() = default;

void CVideoSurface::Present(void *user, const SPLAY_IMAGE *image) {
    auto *self = static_cast<CVideoSurface *>(user);
    // A frame is dropped when it has no data, a non-positive size, or a stride shorter than four
    // bytes per pixel.
    if (!self || !image || !image->pixels || image->width <= 0 || image->height <= 0 ||
        image->stride < image->width * 4)
        return;
    // Deep copy: the library reuses its buffer as soon as this returns.
    QImage copy = QImage(image->pixels, image->width, image->height, image->stride, QImage::Format_RGB32).copy();
    {
        std::lock_guard<std::mutex> lock(self->m_frameMutex);
        // After the swap, the previous frame leaves with `copy` once the lock is released.
        self->m_frame.swap(copy);
    }
    // A picture at its own size (not the size last asked for) shows the shape to keep.
    if (self->m_bKeepShape.load() && self->m_nShapeWidth.load() == 0 &&
        QSize(image->width, image->height) != QSize(self->m_nToldWidth.load(), self->m_nToldHeight.load())) {
        const ShapeOf shapeOf = self->m_shapeOf.load();
        const QSize shape = shapeOf ? shapeOf(QSize(image->width, image->height)) : QSize(image->width, image->height);
        self->m_nShapeHeight = shape.height();
        // Width is stored last because the condition above tests it, so a racing picture keeps
        // seeing 0 until both halves are written.
        self->m_nShapeWidth = shape.width();
    }
    ++self->m_nFrames;
    // One repaint request in flight at a time, whatever the frame rate.
    if (!self->m_bRepaintQueued.exchange(true)) {
        QMetaObject::invokeMethod(self, [self] {
            // The flag is cleared before update(), so a frame arriving during this paint queues
            // another.
            self->m_bRepaintQueued = false;
            self->update();
        }, Qt::QueuedConnection);
    }
}

void CVideoSurface::TellPixelSize(void *user, std::int32_t *width, std::int32_t *height) {
    auto *self = static_cast<CVideoSurface *>(user);
    *width = self->m_nPixelWidth.load();
    *height = self->m_nPixelHeight.load();
    // Only a positive size is remembered; the 0 by 0 sent while learning keeps the previous told
    // size.
    if (*width > 0 && *height > 0) {
        self->m_nToldWidth = *width;
        self->m_nToldHeight = *height;
    }
}

QRect CVideoSurface::DevicePictureRect(QSize pixels, QSize frame) const {
    const QRect all(QPoint(0, 0), pixels);
    if (!m_bKeepShape.load()) return all;
    QSize shape = Shape();
    if (shape.isEmpty()) {
        const ShapeOf shapeOf = m_shapeOf.load();
        // With no learnt shape, the current frame's own shape is used instead.
        shape = shapeOf ? shapeOf(frame) : frame;
    }
    return korvex::FitPicture(all, shape, false);
}

// The size pictures are asked for: the whole surface, or the part a picture of the kept shape
// covers; nothing while the shape is to be learnt.
void CVideoSurface::TakePixelSize() {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::lround(width() * ratio)), static_cast<int>(std::lround(height() * ratio)));
    QSize asked = pixels;
    // While the shape is unknown, 0 by 0 asks for no size, so the library delivers pictures at
    // their own size, and Present learns the shape from them. Once a shape is known, the empty
    // frame argument is never read. For example, a width of 801 at ratio 1.25 rounds to 1001
    // device pixels.
    if (m_bKeepShape.load()) asked = Shape().isEmpty() ? QSize(0, 0) : DevicePictureRect(pixels, {}).size();
    m_nPixelWidth = asked.width();
    m_nPixelHeight = asked.height();
}

void CVideoSurface::SetKeepShape(bool keep) {
    // exchange returns the old value, so setting the same value again does nothing.
    if (m_bKeepShape.exchange(keep) == keep) return;
    TakePixelSize();
    update();
}

void CVideoSurface::ForgetShape() {
    m_nShapeWidth = 0;
    m_nShapeHeight = 0;
    TakePixelSize();
}

void CVideoSurface::SetBackgroundColour(const QColor &colour) {
    m_clrBackground = colour;
    update();
}

QRect CVideoSurface::PictureRect() const {
    const QImage frame = CurrentFrame();
    if (frame.isNull()) return rect();
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::lround(width() * ratio)), static_cast<int>(std::lround(height() * ratio)));
    const QRect device = DevicePictureRect(pixels, frame.size());
    // Device pixels are turned back into widget coordinates, rounded outward by toAlignedRect, and
    // clipped to the widget.
    return QRectF(device.x() / ratio, device.y() / ratio, device.width() / ratio, device.height() / ratio)
        .toAlignedRect() & rect();
}

void CVideoSurface::resizeEvent(QResizeEvent *event) {
    TakePixelSize();
    QWidget::resizeEvent(event);
}

void CVideoSurface::Clear() {
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        m_frame = QImage();
    }
    update();
}

QImage CVideoSurface::CurrentFrame() const {
    std::lock_guard<std::mutex> lock(m_frameMutex);
    return m_frame;
}

void CVideoSurface::PaintOver(QPainter &) {}

void CVideoSurface::paintEvent(QPaintEvent *) {
    TakePixelSize();  // the pixel ratio changes when the window moves to another screen
    QPainter painter(this);
    QImage frame = CurrentFrame();
    if (frame.isNull()) {
        painter.fillRect(rect(), m_clrBackground);
        PaintOver(painter);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::lround(width() * ratio)), static_cast<int>(std::lround(height() * ratio)));
    const QRect device = DevicePictureRect(pixels, frame.size());
    const QRectF target(device.x() / ratio, device.y() / ratio, device.width() / ratio, device.height() / ratio);
    // The bars beside a picture that keeps its shape.
    if (device.size() != pixels)
        for (const QRect &bar : QRegion(rect()).subtracted(QRegion(target.toAlignedRect())))
            painter.fillRect(bar, m_clrBackground);
    // A frame already at the target device size is drawn one to one, its ratio set so its logical
    // size matches the target; any other frame is scaled smoothly.
    if (frame.size() == device.size()) {
        frame.setDevicePixelRatio(ratio);
        painter.drawImage(target.topLeft(), frame);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, frame);
    }
    PaintOver(painter);
}
