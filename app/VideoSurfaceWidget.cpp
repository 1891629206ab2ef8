#include "VideoSurfaceWidget.h"

#include <QGuiApplication>

#include "MainWindowGeometry.h"
#include "MainWindowTemplate.h"
#include "MessageSink.h"

VideoSurfaceWidget::VideoSurfaceWidget(QObject *messageTarget, QWidget *parent)
    : CVideoSurface(parent), m_pMessageTarget(messageTarget) {
    WindowHandle().splay.post_message = &VideoSurfaceWidget::PostMessageToTarget;
    SetShapeOf(&korvex::mainwnd::DisplayPictureSize);
    SetBackgroundColour(korvex::mainwnd::kPictureBackground);
    SetKeepShape(true);
    // Moves reach the area, which leaves them (and every other mouse event) to the window.
    setMouseTracking(true);
}

VideoSurfaceWidget::~VideoSurfaceWidget() = default;

void VideoSurfaceWidget::PostMessageToTarget(void *user, std::uint32_t message,
                                             std::uintptr_t wparam, std::intptr_t lparam) {
    if (auto *self = static_cast<VideoSurfaceWidget *>(user))
        korvex::PostToObject(self->m_pMessageTarget, message, wparam, lparam);
}

HWND VideoSurfaceWidget::Handle() {
    CWindowHandle &handle = WindowHandle();
    if (!handle.nativeId && QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Only this area becomes a window of the X server: neither its ancestors nor the
        // controls beside it need one, and the skinned controls draw best without.
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
        setAttribute(Qt::WA_DontCreateNativeAncestors);
        handle.nativeId = static_cast<std::uintptr_t>(winId());
    }
    return &handle;
}
