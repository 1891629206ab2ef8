/*
 * Draws a skin button: SetSkin loads the three pictures, and paintEvent picks the pressed, hover
 * or normal one from isDown() and m_bHover. Mouse moves light the hover state and arm two timers
 * in m_timers. The hover timer polls the cursor, so EndHover runs even when no leave event
 * arrives. The tip timer shows the text FormatToolTip builds. Presses and leaves cancel a pending
 * tip, and the widget's own ToolTip events are swallowed, so only the timer ever shows one.
 */
#include "CSkinButton.h"

#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "SkinBitmap.h"
#include "SkinFont.h"

CSkinButton::CSkinButton(QWidget *parent, int controlId) : QAbstractButton(parent) {
    if (controlId) setObjectName(QString::number(controlId));
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    // Buttons of the player never take the keyboard focus: the window's hot keys (Space for
    // play and pause among them) must keep reaching the window.
    setFocusPolicy(Qt::NoFocus);
}

QSize CSkinButton::sizeHint() const {
    // Before any skin is set, the button asks for 18 by 18 pixels.
    return m_bmNormal.isNull() ? QSize(18, 18) : korvex::SkinSize(m_bmNormal);
}

bool CSkinButton::SetSkin(int pressedId, int normalId, int hoverId, const QString &toolTip) {
    const QPixmap normal = korvex::LoadSkinBitmap(normalId);
    if (normal.isNull()) return false;
    const QPixmap pressed = korvex::LoadSkinBitmap(pressedId);
    const QPixmap hover = korvex::LoadSkinBitmap(hoverId);
    m_nNormalId = normalId;
    // The ids fall back along with the pictures, so CurrentBitmapId names the picture that is
    // actually painted.
    m_nPressedId = pressed.isNull() ? normalId : pressedId;
    m_nHoverId = hover.isNull() ? normalId : hoverId;
    m_bmNormal = normal;
    m_bmPressed = pressed.isNull() ? normal : pressed;
    m_bmHover = hover.isNull() ? normal : hover;
    m_strToolTip = toolTip;
    resize(korvex::SkinSize(normal));
    m_bHover = false;
    update();
    return true;
}

int CSkinButton::CurrentBitmapId() const {
    if (isDown()) return m_nPressedId;
    return m_bHover ? m_nHoverId : m_nNormalId;
}

void CSkinButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (isDown()) m_bHover = false;  // the hover picture returns with the next mouse move
    const QPixmap &pixmap = isDown() ? m_bmPressed : m_bHover ? m_bmHover : m_bmNormal;
    // A disabled button draws the same picture at 40% opacity; it has no picture of its own.
    if (!isEnabled()) p.setOpacity(0.4);
    p.drawPixmap(0, 0, pixmap);
}

void CSkinButton::mouseMoveEvent(QMouseEvent *event) {
    if (!m_bHover) {
        m_bHover = true;
        update();
        // The tip is armed only on the first move of a hover, so later moves do not push it back;
        // a button held down gets no tip.
        if (!m_strToolTip.isEmpty() && !isDown()) m_timers.Set(kTipTimer, kTipDelayMs);
    }
    // This is set again on every move, and each tick afterwards checks that the cursor is still
    // inside.
    m_timers.Set(kHoverTimer, kHoverPeriodMs);
    QAbstractButton::mouseMoveEvent(event);
}

void CSkinButton::mousePressEvent(QMouseEvent *event) {
    m_timers.Kill(kTipTimer);
    QToolTip::hideText();
    QAbstractButton::mousePressEvent(event);
}

void CSkinButton::leaveEvent(QEvent *event) {
    EndHover();
    QAbstractButton::leaveEvent(event);
}

void CSkinButton::EndHover() {
    m_timers.Kill(kHoverTimer);
    m_timers.Kill(kTipTimer);
    if (m_bHover) {
        m_bHover = false;
        update();
    }
}

void CSkinButton::timerEvent(QTimerEvent *event) {
    switch (m_timers.IdOf(event)) {
    case kHoverTimer:
        // The global cursor is mapped into widget coordinates; a cursor outside rect() means the
        // leave was missed.
        if (!rect().contains(mapFromGlobal(QCursor::pos()))) {
            EndHover();
            QToolTip::hideText();
        }
        break;
    case kTipTimer:
        // The tip timer is one-shot: it is killed before showing, so the tip appears once per
        // hover.
        m_timers.Kill(kTipTimer);
        if (m_bHover && !m_strToolTip.isEmpty())
            QToolTip::showText(QCursor::pos(), FormatToolTip(m_strToolTip), this, rect(), kTipShowMs);
        break;
    default:
        QAbstractButton::timerEvent(event);
    }
}

bool CSkinButton::event(QEvent *event) {
    // The tooltip follows the button's own delays, not the application-wide ones.
    if (event->type() == QEvent::ToolTip) return true;
    return QAbstractButton::event(event);
}

QFont CSkinButton::ToolTipFont() {
    QFont font = korvex::SkinFont(true, kTipFontHeight);
    font.setWeight(QFont::Thin);
    return font;
}

QString CSkinButton::FormatToolTip(const QString &text) {
    const QFont font = ToolTipFont();
    const QFontMetrics fm(font);
    QStringList lines;
    for (const QString &paragraph : text.split('\n')) {
        QString line;
        for (const QString &word : paragraph.split(' ', Qt::SkipEmptyParts)) {
            const QString candidate = line.isEmpty() ? word : line + ' ' + word;
            // Greedy wrap: a word joins the line unless the line would then exceed kTipMaxWidth
            // pixels. For example, if "aa bb" measures 210, it gives the lines "aa" and "bb". A
            // lone word wider than the limit still gets a line of its own, because the test needs
            // a non-empty line.
            if (!line.isEmpty() && fm.horizontalAdvance(candidate) > kTipMaxWidth) {
                lines << line;
                line = word;
            } else {
                line = candidate;
            }
        }
        // Each paragraph closes a line, so "a\n\nb" yields an empty middle line.
        lines << line;
    }
    // Escaping comes after measuring, so widths are those of the visible text, and the "<br>"
    // joins are the only markup in the span.
    for (QString &line : lines) line = line.toHtmlEscaped();
    // The lines are broken here and nowhere else: the tip's label would otherwise wrap a short
    // tip to a shape of its liking.
    return QStringLiteral("<p style=\"margin:0; white-space:pre\"><span style=\"font-family:'%1'; font-size:%2px; "
                          "font-weight:%3; white-space:pre\">%4</span></p>")
        .arg(font.family())
        .arg(font.pixelSize())
        .arg(100)
        .arg(lines.join("<br>"));
}
