#include "CMyStatic.h"

#include <QPainter>

#include "SkinBitmap.h"
#include "SkinFont.h"

CMyStatic::CMyStatic(QWidget *parent, int controlId) : QWidget(parent) {
    if (controlId) setObjectName(QString::number(controlId));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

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

void CMyStatic::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (!m_bmBackground.isNull()) p.drawPixmap(rect(), m_bmBackground);
    if (m_strText.isEmpty()) return;
    const QRect area = rect().adjusted(4, 0, -4, 0);
    int height = m_nFontHeight;
    p.setFont(korvex::SkinFont(m_bArial, height));
    while (height > m_nSmallestFontHeight && m_nSmallestFontHeight > 0 &&
           p.fontMetrics().horizontalAdvance(m_strText) > area.width())
        p.setFont(korvex::SkinFont(m_bArial, --height));
    p.setPen(m_clrText);
    p.drawText(area, int(m_alignment), p.fontMetrics().elidedText(m_strText, m_elide, area.width()));
}
