/*
 * Draws a picture slider and turns mouse drags and keys into positions. Position and pixel convert
 * both ways over one travel: the length along the axis less both margins and the thumb length. A
 * left press starts a drag that DragTo follows on each move, posting a change only when the
 * clamped position differs, and release posts the settled message. Setters store their value and
 * schedule a repaint, and paintEvent reads all state at once.
 */
#include "CBitmapSlider.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "KorvexEvents.h"
#include "SkinBitmap.h"

// StrongFocus lets both a click and Tab give the slider focus, which keyPressEvent needs.
CBitmapSlider::CBitmapSlider(QWidget *parent, int controlId) : QWidget(parent) {
    SetControlId(controlId);
    setFocusPolicy(Qt::StrongFocus);
}

void CBitmapSlider::SetControlId(int id) {
    m_nControlId = id;
    if (id) setObjectName(QString::number(id));
}

QSize CBitmapSlider::sizeHint() const {
    if (!m_bmChannel.isNull()) return korvex::SkinSize(m_bmChannel);
    return {100, 16};
}

// Returns a copy with the colour's pixels masked out; a null picture or an invalid colour comes
// back unchanged.
QPixmap CBitmapSlider::Masked(const QPixmap &pixmap, const QColor &transparent) {
    if (pixmap.isNull() || !transparent.isValid()) return pixmap;
    QPixmap copy = pixmap;
    copy.setMask(copy.createMaskFromColor(transparent, Qt::MaskInColor));
    return copy;
}

// Both pictures load before any member changes, so a failure keeps the old ones. With activeId 0
// the filled variant stays null, and paintEvent then draws the plain channel along the whole
// length.
bool CBitmapSlider::SetBitmapChannel(int normalId, int activeId) {
    QPixmap normal = korvex::LoadSkinBitmap(normalId);
    QPixmap active;
    if (activeId) active = korvex::LoadSkinBitmap(activeId);
    if (normal.isNull() || (activeId && active.isNull())) return false;
    m_bmChannel = Masked(normal, m_clrChannelTransparent);
    m_bmChannelActive = Masked(active, m_clrChannelTransparent);
    resize(korvex::SkinSize(m_bmChannel));
    update();
    return true;
}

// With activeId 0 the dragged thumb reuses the normal picture. The size read here sets the travel
// in Pos2Pixel and the thumb's centring in paintEvent.
bool CBitmapSlider::SetBitmapThumb(int normalId, int activeId) {
    QPixmap normal = korvex::LoadSkinBitmap(normalId);
    QPixmap active = activeId ? korvex::LoadSkinBitmap(activeId) : normal;
    if (normal.isNull() || active.isNull()) return false;
    m_bmThumb = Masked(normal, m_clrThumbTransparent);
    m_bmThumbActive = Masked(active, m_clrThumbTransparent);
    m_nThumbWidth = korvex::SkinSize(m_bmThumb).width();
    m_nThumbHeight = korvex::SkinSize(m_bmThumb).height();
    update();
    return true;
}

void CBitmapSlider::SetChannelTransparentColor(const QColor &colour) {
    m_clrChannelTransparent = colour;
    m_bmChannel = Masked(m_bmChannel, colour);
    m_bmChannelActive = Masked(m_bmChannelActive, colour);
    update();
}

void CBitmapSlider::SetThumbTransparentColor(const QColor &colour) {
    m_clrThumbTransparent = colour;
    m_bmThumb = Masked(m_bmThumb, colour);
    m_bmThumbActive = Masked(m_bmThumbActive, colour);
    update();
}

// The position is pulled into the new range without posting a message.
void CBitmapSlider::SetRange(int minimum, int maximum, bool redraw) {
    m_nMin = minimum;
    m_nMax = maximum;
    m_nPos = Clamp(m_nPos);
    if (redraw) update();
}

int CBitmapSlider::Clamp(int pos) const {
    // Against the maximum first, then the minimum: a reversed range settles on the minimum.
    if (pos > m_nMax) pos = m_nMax;
    if (pos < m_nMin) pos = m_nMin;
    return pos;
}

void CBitmapSlider::SetPos(int pos) {
    m_nPos = Clamp(pos);
    update();
}

void CBitmapSlider::SetPageSize(int size) {
    m_nPage = size;
    update();
}

void CBitmapSlider::SetMargin(int left, int top, int right, int bottom) {
    m_nMarginLeft = left;
    m_nMarginTop = top;
    m_nMarginRight = right;
    m_nMarginBottom = bottom;
    update();
}

void CBitmapSlider::SetVertical(bool vertical) {
    m_bVertical = vertical;
    update();
}

void CBitmapSlider::DrawFocusRect(bool draw) {
    m_bDrawFocusRect = draw;
    update();
}

// Example: width 200, side margins 5, thumb 10, range 0 to 100. The travel is 200-5-10-5 = 180, so
// position 50 gives 90 + 5 + 5 = 100, the thumb centre. An empty or reversed range puts every
// position at the start.
int CBitmapSlider::Pos2Pixel(int pos) const {
    const int travel = Length() - MarginEnd() - ThumbLength() - MarginStart();
    const int range = m_nMax - m_nMin;
    const int offset = range > 0 ? int(double(pos - m_nMin) / range * travel) : 0;
    return offset + MarginStart() + ThumbLength() / 2;
}

// The inverse of Pos2Pixel, truncated toward zero: with those numbers pixel 100 gives
// (100-5-5)/180*100 = 50. With no travel every pixel maps to the minimum.
int CBitmapSlider::Pixel2Pos(int pixel) const {
    const int travel = Length() - MarginEnd() - MarginStart() - ThumbLength();
    if (travel <= 0) return m_nMin;
    return int(double(pixel - ThumbLength() / 2 - MarginStart()) / travel * (m_nMax - m_nMin)) + m_nMin;
}

// Keeps the thumb centre within the margins, 10 to 190 with the Pos2Pixel numbers. std::max keeps
// last at least first on a control too short for the thumb.
int CBitmapSlider::ClampPixel(int pixel) const {
    const int first = MarginStart() + ThumbLength() / 2;
    const int last = std::max(first, Length() - MarginEnd() - ThumbLength() / 2);
    return std::clamp(pixel, first, last);
}

// QPointer clears itself when the notify object is destroyed, so a deleted target falls back to
// the parent.
void CBitmapSlider::Post(int message) {
    QObject *target = m_pNotify ? m_pNotify.data() : parent();
    korvex::PostMessage(target, message, m_nControlId, m_nPos);
}

void CBitmapSlider::mousePressEvent(QMouseEvent *event) {
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_bDragging = true;
    const int mouse = Along(event->position().toPoint());
    const int thumb = Pos2Pixel(m_nPos);
    // A click on the thumb keeps the grab point under the mouse; anywhere else the thumb jumps
    // so its centre is under the mouse.
    m_nDragOffset = std::abs(mouse - thumb) > ThumbLength() / 2 ? 0 : mouse - thumb;
    // With the thumb centre at 100 and a thumb 10 wide, a click at 103 keeps offset 3, while a
    // click at 150 makes the offset 0.
    DragTo(mouse);
}

void CBitmapSlider::mouseMoveEvent(QMouseEvent *event) {
    if (!isEnabled() || !m_bDragging) return;
    DragTo(Along(event->position().toPoint()));
}

// The thumb centre, not the mouse, is what gets clamped. Landing on the current pixel skips the
// conversion but still repaints, so the dragged picture shows at once. WM_SLIDER_CHANGED goes out
// only when the position differs.
void CBitmapSlider::DragTo(int mouse) {
    const int pixel = ClampPixel(mouse - m_nDragOffset);
    if (pixel != Pos2Pixel(m_nPos)) {
        const int pos = Clamp(Pixel2Pos(pixel));
        const bool changed = pos != m_nPos;
        m_nPos = pos;
        update();
        if (changed) Post(korvex::WM_SLIDER_CHANGED);
    } else {
        update();
    }
}

void CBitmapSlider::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !m_bDragging) return;
    m_bDragging = false;
    update();
    Post(korvex::WM_SLIDER_SETTLED);
}

// Arrows step by 1 (Up and Left lower the position) and Page keys by the page size. The settled
// message is posted even when clamping leaves the position unchanged.
void CBitmapSlider::keyPressEvent(QKeyEvent *event) {
    if (!isEnabled()) return;
    int pos = m_nPos;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: pos = m_nPos - 1; break;
    case Qt::Key_Right:
    case Qt::Key_Down: pos = m_nPos + 1; break;
    case Qt::Key_Home: pos = m_nMin; break;
    case Qt::Key_End: pos = m_nMax; break;
    case Qt::Key_PageUp: pos = m_nPos - m_nPage; break;
    case Qt::Key_PageDown: pos = m_nPos + m_nPage; break;
    default: QWidget::keyPressEvent(event); return;
    }
    m_nPos = Clamp(pos);
    update();
    Post(korvex::WM_SLIDER_SETTLED);
}

void CBitmapSlider::focusInEvent(QFocusEvent *event) {
    m_bFocus = true;
    update();
    QWidget::focusInEvent(event);
}

void CBitmapSlider::focusOutEvent(QFocusEvent *event) {
    m_bFocus = false;
    update();
    QWidget::focusOutEvent(event);
}

void CBitmapSlider::changeEvent(QEvent *event) {
    // A slider disabled in the middle of a drag ends it without a settled message: the
    // window asked it to stop taking input.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) m_bDragging = false;
    QWidget::changeEvent(event);
}

void CBitmapSlider::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QRect all = rect();
    const int thumbPixel = Pos2Pixel(m_nPos);
    if (!isEnabled()) p.setOpacity(0.45);

    // The channel fills the control along its axis; the part up to the thumb is the filled
    // variant while the slider is enabled.
    QRect channel = all;
    if (m_bVertical)
        channel.setWidth(m_bmChannel.isNull() ? all.width() : korvex::SkinSize(m_bmChannel).width());
    else
        channel.setHeight(m_bmChannel.isNull() ? all.height() : korvex::SkinSize(m_bmChannel).height());
    // Two clipped passes draw the same channel rectangle: the filled picture up to the thumb
    // centre and the plain one past it.
    if (!m_bmChannelActive.isNull() && isEnabled()) {
        const QRect before = m_bVertical ? QRect(0, 0, all.width(), thumbPixel) : QRect(0, 0, thumbPixel, all.height());
        const QRect after = m_bVertical ? QRect(0, thumbPixel, all.width(), all.height() - thumbPixel)
                                        : QRect(thumbPixel, 0, all.width() - thumbPixel, all.height());
        p.save();
        p.setClipRect(before);
        korvex::DrawThreeSlice(p, m_bmChannelActive, channel, m_bVertical);
        p.setClipRect(after);
        korvex::DrawThreeSlice(p, m_bmChannel, channel, m_bVertical);
        p.restore();
    } else {
        korvex::DrawThreeSlice(p, m_bmChannel, channel, m_bVertical);
    }

    const QPixmap &thumb = m_bDragging ? m_bmThumbActive : m_bmThumb;
    if (!thumb.isNull()) {
        QPoint at;
        // Across the axis the thumb is centred in the room the margins leave; along the axis its
        // centre sits on thumbPixel.
        if (m_bVertical) {
            const int crossSpace = all.width() - m_nMarginLeft - m_nMarginRight - m_nThumbWidth;
            at = QPoint(m_nMarginLeft + crossSpace / 2, thumbPixel - m_nThumbHeight / 2);
        } else {
            const int crossSpace = all.height() - m_nMarginTop - m_nMarginBottom - m_nThumbHeight;
            at = QPoint(thumbPixel - m_nThumbWidth / 2, m_nMarginTop + crossSpace / 2);
        }
        p.drawPixmap(at, thumb);
    }

    // The dotted rectangle sits one pixel inside the edges so its right and bottom lines stay
    // within the widget.
    if (m_bDrawFocusRect && m_bFocus && isEnabled()) {
        p.setOpacity(1);
        QPen pen(QColor(255, 255, 255, 110), 1, Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(all.adjusted(0, 0, -1, -1));
    }
}
