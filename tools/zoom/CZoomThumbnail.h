#pragma once
// The thumbnail of the partial zoom window (control 1130): the whole picture, delivered by the
// library as display region 1 at the thumbnail's size, with the green frame that marks the
// part the main view shows enlarged. It leaves the mouse to the window, which moves the frame.
#include "CVideoSurface.h"
#include "ZoomGeometry.h"

class CZoomThumbnail : public CVideoSurface {
    Q_OBJECT
public:
    explicit CZoomThumbnail(QWidget *parent = nullptr);

    // The frame, in thumbnail pixels, drawn only while `shown`.
    void SetFrame(const korvex::zoom::Rect &frame, bool shown);
    korvex::zoom::Rect Frame() const { return m_frame; }
    bool FrameShown() const { return m_bFrameShown; }

protected:
    void PaintOver(QPainter &painter) override;

private:
    korvex::zoom::Rect m_frame;
    bool m_bFrameShown = false;
};
