/*
 * Paints a label: a stretched background picture, then text placed by the shrink, wrap and elide
 * settings in paintEvent. Each setter stores its value and schedules a repaint.
 */
#include "CMyStatic.h"

#include <QPainter>

#include "SkinBitmap.h"
#include "SkinFont.h"

CMyStatic::CMyStatic(QWidget *parent, int controlId) : QWidget(parent) {
    if (controlId) setObjectName(QString::number(controlId));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Returns false when a nonzero id fails to load, which leaves the label with no background.
bool CMyStatic::SetBackgroundBitmap(int id) {
    m_bmBackground = id ? korvex::LoadSkinBitmap(id) : QPixmap();
    update();
    return id == 0 || !m_bmBackground.isNull();
}

void CMyStatic::SetTextColor(const QColor &colour) {
    m_clrText = colour;
    update();
}

void CMyStatic::SetFontHeight(int cellHeight) {
    m_nFontHeight = cellHeight;
    update();
}

void CMyStatic::SetUseArial(bool arial) {
    m_bArial = arial;
    update();
}

void CMyStatic::SetText(const QString &text) {
    if (text == m_strText) return;
    m_strText = text;
    update();
}

void CMyStatic::SetAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

void CMyStatic::SetElideMode(Qt::TextElideMode mode) {
    m_elide = mode;
    update();
}

void CMyStatic::SetShrinkToFit(int smallestCellHeight) {
    m_nSmallestFontHeight = smallestCellHeight;
    update();
}

void CMyStatic::SetWordWrap(bool wrap) {
    m_bWordWrap = wrap;
    update();
}

void CMyStatic::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (!m_bmBackground.isNull()) p.drawPixmap(rect(), m_bmBackground);
    if (m_strText.isEmpty()) return;
    // The text keeps 4 pixels clear on each side.
    const QRect area = rect().adjusted(4, 0, -4, 0);
    p.setPen(m_clrText);
    // The largest size at which the text fits on one line, or on the lines the label holds;
    // at the smallest size it loses characters instead.
    for (int height = m_nFontHeight;; --height) {
        p.setFont(korvex::SkinFont(m_bArial, height));
        const QFontMetrics fm = p.fontMetrics();
        if (fm.horizontalAdvance(m_strText) <= area.width()) break;
        const int wrapped = int(m_alignment) | Qt::TextWordWrap;
        // Wrapping is used only if the wrapped block fits inside the area at this size. Otherwise
        // the loop goes on to a smaller size.
        if (m_bWordWrap && area.contains(fm.boundingRect(area, wrapped, m_strText))) {
            p.drawText(area, wrapped, m_strText);
            return;
        }
        // Example: font height 17 and smallest 12 try sizes 17 down to 12 and then elide at 12.
        // With smallest 0 only 17 is tried.
        if (m_nSmallestFontHeight <= 0 || height <= m_nSmallestFontHeight) break;
    }
    p.drawText(area, int(m_alignment), p.fontMetrics().elidedText(m_strText, m_elide, area.width()));
}
