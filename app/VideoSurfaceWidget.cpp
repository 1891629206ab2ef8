#include "VideoSurfaceWidget.h"

#include <QGuiApplication>

#include "MessageSink.h"

VideoSurfaceWidget::VideoSurfaceWidget(QObject *messageTarget, QWidget *parent)
    : CVideoSurface(parent), m_pMessageTarget(messageTarget) {
    setMinimumSize(64, 48);
    WindowHandle().splay.post_message = &VideoSurfaceWidget::PostMessageToTarget;
}

VideoSurfaceWidget::~VideoSurfaceWidget() = default;

void VideoSurfaceWidget::PostMessageToTarget(void *user, std::uint32_t message,
                                             std::uintptr_t wparam, std::intptr_t lparam) {
    if (auto *self = static_cast<VideoSurfaceWidget *>(user))
        korvex::PostToObject(self->m_pMessageTarget, message, wparam, lparam);
}

HWND VideoSurfaceWidget::Handle() {
    CWindowHandle &handle = WindowHandle();
    if (!handle.nativeId && QGuiApplication::platformName() == QLatin1String("xcb"))
        handle.nativeId = static_cast<std::uintptr_t>(winId());
    return &handle;
}
