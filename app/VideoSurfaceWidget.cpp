#include "VideoSurfaceWidget.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QPainter>

#include "MessageSink.h"

VideoSurfaceWidget::VideoSurfaceWidget(QObject *messageTarget, QWidget *parent)
    : QWidget(parent), m_pMessageTarget(messageTarget) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(64, 48);
    m_handle.splay.user = this;
    m_handle.splay.present = &VideoSurfaceWidget::Present;
    m_handle.splay.post_message = &VideoSurfaceWidget::PostMessageToTarget;
}

VideoSurfaceWidget::~VideoSurfaceWidget() = default;

void VideoSurfaceWidget::PostMessageToTarget(void *user, std::uint32_t message,
                                             std::uintptr_t wparam, std::intptr_t lparam) {
    if (auto *self = static_cast<VideoSurfaceWidget *>(user))
        korvex::PostToObject(self->m_pMessageTarget, message, wparam, lparam);
}

HWND VideoSurfaceWidget::Handle() {
    if (!m_handle.nativeId && QGuiApplication::platformName() == QLatin1String("xcb"))
        m_handle.nativeId = static_cast<std::uintptr_t>(winId());
    return &m_handle;
}

void VideoSurfaceWidget::Present(void *user, const SPLAY_IMAGE *image) {
    auto *self = static_cast<VideoSurfaceWidget *>(user);
    if (!self || !image || !image->pixels || image->width <= 0 || image->height <= 0 ||
        image->stride < image->width * 4)
        return;
    // Deep copy: the library reuses its buffer as soon as this returns.
    QImage copy = QImage(image->pixels, image->width, image->height, image->stride,
                         QImage::Format_RGB32)
                      .copy();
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

void VideoSurfaceWidget::Clear() {
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        m_frame = QImage();
    }
    update();
}

QImage VideoSurfaceWidget::CurrentFrame() const {
    std::lock_guard<std::mutex> lock(m_frameMutex);
    return m_frame;
}

void VideoSurfaceWidget::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QImage frame = CurrentFrame();
    if (frame.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), frame);
}
