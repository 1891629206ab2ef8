/*
 * Shows the whole picture at the fixed thumbnail size and outlines the enlarged part in green on
 * top of it. SetFrame repaints only when the frame or its visibility changed, and PaintOver draws
 * the outline; mouse events pass through to the window.
 */
#include "CZoomThumbnail.h"

#include <QPainter>

#include "CommandIds.h"

namespace {
const QColor kFrameColour(0, 255, 0);
}  // namespace

CZoomThumbnail::CZoomThumbnail(QWidget *parent) : CVideoSurface(parent) {
    setObjectName(QString::number(korvex::cmd::IDC_RANGE_THUMBNAIL));
    setFixedSize(korvex::zoom::kThumbWidth, korvex::zoom::kThumbHeight);
    TakePixelSize();
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CZoomThumbnail::SetFrame(const korvex::zoom::Rect &frame, bool shown) {
    if (frame == m_frame && shown == m_bFrameShown) return;
    m_frame = frame;
    m_bFrameShown = shown;
    update();
}

void CZoomThumbnail::PaintOver(QPainter &painter) {
    // A frame with no width or height draws nothing.
    if (!m_bFrameShown || m_frame.Width() <= 0 || m_frame.Height() <= 0) return;
    // One pixel wide, on the frame's outermost pixels: the last column and row inside it.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kFrameColour, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_frame.left, m_frame.top, m_frame.Width() - 1, m_frame.Height() - 1);
}
