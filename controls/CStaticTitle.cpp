/*
 * Paints a caption strip from skin pictures and texts. Every setter only stores its value and
 * calls update(), and paintEvent draws everything from the stored state. The strip is drawn only
 * when all three pieces loaded. The icon, when present, moves the point where the texts start.
 */
#include "CStaticTitle.h"

#include <QPainter>

#include "SkinBitmap.h"
#include "SkinFont.h"

CStaticTitle::CStaticTitle(QWidget *parent, int controlId) : QWidget(parent) {
    if (controlId) setObjectName(QString::number(controlId));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool CStaticTitle::SetBitmaps(int leftId, int middleId, int rightId) {
    m_bmLeft = korvex::LoadSkinBitmap(leftId);
    m_bmMiddle = korvex::LoadSkinBitmap(middleId);
    m_bmRight = korvex::LoadSkinBitmap(rightId);
    update();
    // All three are loaded even when one fails; a null slot makes this false, and paintEvent then
    // skips the strip.
    return !m_bmLeft.isNull() && !m_bmMiddle.isNull() && !m_bmRight.isNull();
}

bool CStaticTitle::SetIconBitmap(int iconId, int xOffset) {
    m_bmIcon = korvex::LoadSkinBitmap(iconId);
    m_nIconOffset = xOffset;
    update();
    return !m_bmIcon.isNull();
}

void CStaticTitle::ClearBitmaps() {
    m_bmLeft = m_bmMiddle = m_bmRight = m_bmIcon = QPixmap();
    update();
}

void CStaticTitle::SetFirstText(const QString &text) {
    m_strText1 = text;
    update();
}

void CStaticTitle::SetSecondText(const QString &text) {
    m_strText2 = text;
    update();
}

void CStaticTitle::ShowFirstText(bool show) {
    m_bShowText1 = show;
    update();
}

void CStaticTitle::ShowSecondText(bool show) {
    m_bShowText2 = show;
    update();
}

void CStaticTitle::SetUseArial(bool arial) {
    m_bArial = arial;
    update();
}

void CStaticTitle::SetFontHeight(int cellHeight) {
    m_nFontHeight = cellHeight;
    update();
}

void CStaticTitle::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const int w = width();
    if (!m_bmLeft.isNull() && !m_bmMiddle.isNull() && !m_bmRight.isNull()) {
        p.drawPixmap(0, 0, m_bmLeft);
        const int middleFrom = korvex::SkinSize(m_bmLeft).width();
        // The middle piece fills the gap between the end pieces. When the widget is narrower than
        // both ends together, the middle is skipped and the right piece is drawn over the left.
        const int middleTo = w - korvex::SkinSize(m_bmRight).width();
        if (middleTo > middleFrom)
            p.drawPixmap(QRect(middleFrom, 0, middleTo - middleFrom, korvex::SkinSize(m_bmMiddle).height()), m_bmMiddle);
        p.drawPixmap(w - korvex::SkinSize(m_bmRight).width(), 0, m_bmRight);
    }
    int textLeft = 6;
    if (!m_bmIcon.isNull()) {
        const QSize icon = korvex::SkinSize(m_bmIcon);
        p.drawPixmap(m_nIconOffset, (height() - icon.height()) / 2, m_bmIcon);
        // Text starts 6 pixels past the icon; for example, offset 4 and a 16-pixel-wide icon give
        // 26.
        textLeft = m_nIconOffset + icon.width() + 6;
    }
    // When neither text is both shown and non-empty, nothing is written, and the font is not even
    // built.
    if (!(m_bShowText1 && !m_strText1.isEmpty()) && !(m_bShowText2 && !m_strText2.isEmpty())) return;
    p.setFont(korvex::SkinFont(m_bArial, m_nFontHeight));
    p.setPen(Qt::white);
    const QRect area = rect().adjusted(textLeft, 0, -6, 0);
    // The second text hugs the right edge; the first is cut with an ellipsis to the area's full
    // width.
    if (m_bShowText2 && !m_strText2.isEmpty()) p.drawText(area, Qt::AlignRight | Qt::AlignVCenter, m_strText2);
    if (m_bShowText1 && !m_strText1.isEmpty()) {
        const QString shown = p.fontMetrics().elidedText(m_strText1, Qt::ElideRight, area.width());
        p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
}
