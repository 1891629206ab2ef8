/*
 * Keeps a position in a range and paints a bar of proportional width with centred text. BarWidth
 * and ShownText derive what should be visible. paintEvent records both values, and SetPos compares
 * against those records to decide whether to repaint at once. All other setters just schedule a
 * paint.
 */
#include "CTextProgressCtrl.h"

#include <QPainter>

CTextProgressCtrl::CTextProgressCtrl(QWidget *parent, int controlId) : QWidget(parent) {
    if (controlId) setObjectName(QString::number(controlId));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int CTextProgressCtrl::SetPos(int pos) {
    const int previous = m_nPos;
    m_nPos = pos;
    RepaintIfChanged();
    return previous;
}

int CTextProgressCtrl::SetStep(int step) {
    const int previous = m_nStep;
    // The step is only stored; StepIt and nothing else uses it.
    m_nStep = step;
    return previous;
}

void CTextProgressCtrl::SetRange(int minimum, int maximum) {
    m_nMin = minimum;
    m_nMax = maximum;
    update();
}

void CTextProgressCtrl::SetWindowText(const QString &text) {
    if (text == m_strText) return;
    m_strText = text;
    update();
}

QString CTextProgressCtrl::GetWindowText(int maxChars) const {
    return maxChars < 0 ? m_strText : m_strText.left(maxChars);
}

void CTextProgressCtrl::SetShowText(bool show) {
    m_bShowText = show;
    update();
}

void CTextProgressCtrl::SetBarColor(const QColor &colour) {
    m_clrBar = colour;
    update();
}

void CTextProgressCtrl::SetBarTextColor(const QColor &colour) {
    m_clrBarText = colour;
    update();
}

void CTextProgressCtrl::SetBgColor(const QColor &colour) {
    m_clrBk = colour;
    update();
}

void CTextProgressCtrl::SetBgTextColor(const QColor &colour) {
    m_clrBkText = colour;
    update();
}

int CTextProgressCtrl::BarWidth() const {
    // An empty or inverted range, such as 5..5, draws no bar at all.
    if (m_nMin >= m_nMax) return 0;
    const int pos = std::clamp(m_nPos, m_nMin, m_nMax);
    // The result is truncated: position 50 in 0..100 on a 150-pixel widget gives 75, and position
    // 1 gives 1 (from 1.5).
    return int(double(pos - m_nMin) / (m_nMax - m_nMin) * width());
}

QString CTextProgressCtrl::ShownText() const {
    if (!m_bShowText || m_nMin >= m_nMax) return {};
    if (!m_strText.isEmpty()) return m_strText;
    const int pos = std::clamp(m_nPos, m_nMin, m_nMax);
    // The percentage is truncated too: position 2 in 0..3 shows "66%".
    const int percent = int(double(pos - m_nMin) / (m_nMax - m_nMin) * 100);
    return QStringLiteral("%1%").arg(percent);
}

void CTextProgressCtrl::RepaintIfChanged() {
    // The percentage can change while the bar keeps its width (a narrow bar), so the text is
    // compared too; otherwise the number shown would lag behind.
    if (BarWidth() == m_nBarWidth && ShownText() == m_strShown) return;
    // repaint() paints before returning, so progress shows even while the caller keeps the event
    // loop busy; a hidden widget gets only a queued update.
    if (isVisible())
        repaint();
    else
        update();
}

void CTextProgressCtrl::resizeEvent(QResizeEvent *event) {
    // BarWidth is never negative, so -1 makes the next SetPos repaint whatever the new width.
    m_nBarWidth = -1;
    QWidget::resizeEvent(event);
}

QColor CTextProgressCtrl::Colour(const QColor &set, QPalette::ColorRole role) const {
    return set.isValid() ? set : palette().color(role);
}

void CTextProgressCtrl::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QRect all = rect();
    m_nBarWidth = BarWidth();
    m_strShown = ShownText();
    const QRect bar(0, 0, m_nBarWidth, all.height());
    const QRect rest(m_nBarWidth, 0, all.width() - m_nBarWidth, all.height());
    p.fillRect(bar, Colour(m_clrBar, QPalette::Highlight));
    p.fillRect(rest, Colour(m_clrBk, QPalette::Base));
    if (m_strShown.isEmpty()) return;
    p.setFont(font());
    // The same text is drawn twice; each clip keeps one colour to its own part.
    p.setClipRect(bar);
    p.setPen(Colour(m_clrBarText, QPalette::HighlightedText));
    p.drawText(all, Qt::AlignCenter, m_strShown);
    p.setClipRect(rest);
    p.setPen(Colour(m_clrBkText, QPalette::Text));
    p.drawText(all, Qt::AlignCenter, m_strShown);
}
