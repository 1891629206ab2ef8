#include "CVideoSurface.h"

#include <QMetaObject>
#include <QPainter>
#include <cmath>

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
    if (!self || !image || !image->pixels || image->width <= 0 || image->height <= 0 ||
        image->stride < image->width * 4)
        return;
    // Deep copy: the library reuses its buffer as soon as this returns.
    QImage copy = QImage(image->pixels, image->width, image->height, image->stride, QImage::Format_RGB32).copy();
    {
        std::lock_guard<std::mutex> lock(self->m_frameMutex);
        self->m_frame.swap(copy);
    }
    ++self->m_nFrames;
    // One repaint request in flight at a time, whatever the frame rate.
    if (!self->m_bRepaintQueued.exchange(true)) {
        QMetaObject::invokeMethod(self, [self] {
            self->m_bRepaintQueued = false;
            self->update();
        }, Qt::QueuedConnection);
    }
}

void CVideoSurface::TellPixelSize(void *user, std::int32_t *width, std::int32_t *height) {
    auto *self = static_cast<CVideoSurface *>(user);
    *width = self->m_nPixelWidth.load();
    *height = self->m_nPixelHeight.load();
}

void CVideoSurface::TakePixelSize() {
    const qreal ratio = devicePixelRatioF();
    m_nPixelWidth = static_cast<int>(std::lround(width() * ratio));
    m_nPixelHeight = static_cast<int>(std::lround(height() * ratio));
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
        painter.fillRect(rect(), Qt::black);
    } else if (frame.size() == PixelSize()) {
        frame.setDevicePixelRatio(devicePixelRatioF());
        painter.drawImage(QPointF(0, 0), frame);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), frame);
    }
    PaintOver(painter);
}
