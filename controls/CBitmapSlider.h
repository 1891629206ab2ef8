#pragma once
// A slider drawn from pictures: a channel as background (a filled variant drawn up to the
// thumb) and a thumb moved along it. It tells the window it reports to about moves with two
// posted messages, both carrying its control id and the new position:
// WM_SLIDER_CHANGED while the thumb is dragged and the position changes, WM_SLIDER_SETTLED
// when a drag ends or a key has moved it.
#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class CBitmapSlider : public QWidget {
    Q_OBJECT
public:
    explicit CBitmapSlider(QWidget *parent = nullptr, int controlId = 0);

    int GetControlId() const { return m_nControlId; }
    void SetControlId(int id);
    // Posted messages go to this object; by default, to the parent widget.
    void SetNotifyTarget(QObject *target) { m_pNotify = target; }

    // Channel pictures (skin ids); activeId 0 means no filled variant. The control takes the
    // channel picture's size, keeping its place. Fails, changing nothing, when a picture
    // cannot be loaded.
    bool SetBitmapChannel(int normalId, int activeId);
    // Thumb pictures (skin ids): the normal one and the one shown while dragged.
    bool SetBitmapThumb(int normalId, int activeId);
    // A colour of the channel or thumb pictures drawn as transparent; an invalid colour: none.
    void SetChannelTransparentColor(const QColor &colour);
    void SetThumbTransparentColor(const QColor &colour);

    void SetRange(int minimum, int maximum, bool redraw = true);
    void SetRangeMin(int minimum, bool redraw = true) { SetRange(minimum, m_nMax, redraw); }
    void SetRangeMax(int maximum, bool redraw = true) { SetRange(m_nMin, maximum, redraw); }
    int GetRangeMin() const { return m_nMin; }
    int GetRangeMax() const { return m_nMax; }
    void SetPos(int pos);
    int GetPos() const { return m_nPos; }
    void SetPageSize(int size);
    int GetPageSize() const { return m_nPage; }
    void SetMargin(int left, int top, int right, int bottom);
    void SetVertical(bool vertical);
    bool IsVertical() const { return m_bVertical; }
    void DrawFocusRect(bool draw);
    void Enable(bool enable) { setEnabled(enable); }

    // Position and thumb-centre pixel along the slider's axis, each way.
    int Pos2Pixel(int pos) const;
    int Pixel2Pos(int pixel) const;
    bool IsDragging() const { return m_bDragging; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int Length() const { return m_bVertical ? height() : width(); }
    int ThumbLength() const { return m_bVertical ? m_nThumbHeight : m_nThumbWidth; }
    int MarginStart() const { return m_bVertical ? m_nMarginTop : m_nMarginLeft; }
    int MarginEnd() const { return m_bVertical ? m_nMarginBottom : m_nMarginRight; }
    int Along(const QPoint &p) const { return m_bVertical ? p.y() : p.x(); }
    int ClampPixel(int pixel) const;
    int Clamp(int pos) const;
    void DragTo(int mouse);
    void Post(int message);
    static QPixmap Masked(const QPixmap &pixmap, const QColor &transparent);

    int m_nControlId = 0;
    QPointer<QObject> m_pNotify;

    int m_nMax = 100;
    int m_nMin = 0;
    int m_nPos = 0;
    int m_nPage = 20;
    int m_nThumbWidth = 0;
    int m_nThumbHeight = 0;
    int m_nMarginLeft = 0;
    int m_nMarginRight = 0;
    int m_nMarginTop = 0;
    int m_nMarginBottom = 0;
    bool m_bVertical = false;
    int m_nDragOffset = 0;
    bool m_bDragging = false;
    bool m_bFocus = false;
    bool m_bDrawFocusRect = true;

    QPixmap m_bmChannel, m_bmChannelActive;
    QPixmap m_bmThumb, m_bmThumbActive;
    QColor m_clrChannelTransparent, m_clrThumbTransparent;
};
