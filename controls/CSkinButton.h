#pragma once
// A push button drawn from three skin pictures (normal, hover, pressed), with the hand cursor
// and a tooltip of its own. Hover is tracked by window timer TIMER_BUTTON_HOVER: every 100 ms
// while hovered the button checks that the cursor is still over it, so it never stays lit when
// a leave is missed.
#include <QAbstractButton>
#include <QPixmap>

#include "CWindowTimers.h"
#include "CommandIds.h"

class CSkinButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr unsigned kHoverTimer = korvex::cmd::TIMER_BUTTON_HOVER;
    static constexpr int kHoverPeriodMs = 100;
    static constexpr int kTipDelayMs = 200;       // initial delay of the tooltip
    static constexpr int kTipShowMs = 2000;       // how long it stays, ten times the delay
    static constexpr int kTipMaxWidth = 200;      // pixels; longer tips wrap
    static constexpr int kTipFontHeight = 15;     // cell height, as the tooltip font is given

    explicit CSkinButton(QWidget *parent = nullptr, int controlId = 0);

    // Takes the three pictures and the tooltip text; the button takes the normal picture's
    // size, keeping its place, and drops its hover state. Returns false (keeping the old
    // skin) when the normal picture cannot be loaded; a missing hover or pressed picture
    // falls back to the normal one.
    bool SetSkin(int pressedId, int normalId, int hoverId, const QString &toolTip);
    void SetToolTipText(const QString &toolTip) { m_strToolTip = toolTip; }
    QString GetToolTipText() const { return m_strToolTip; }

    bool IsHover() const { return m_bHover; }
    // The id of the picture that a paint shows now.
    int CurrentBitmapId() const;
    int GetNormalId() const { return m_nNormalId; }
    int GetHoverId() const { return m_nHoverId; }
    int GetPressedId() const { return m_nPressedId; }
    bool IsHoverTimerActive() const { return m_timers.IsActive(kHoverTimer); }

    // The tooltip as shown: the tooltip font, lines wrapped at kTipMaxWidth.
    static QString FormatToolTip(const QString &text);
    static QFont ToolTipFont();

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    static constexpr unsigned kTipTimer = korvex::cmd::TIMER_BUTTON_TIP;
    void EndHover();

    int m_nNormalId = 0;
    int m_nPressedId = 0;
    int m_nHoverId = 0;
    QPixmap m_bmNormal, m_bmPressed, m_bmHover;
    QString m_strToolTip;
    bool m_bHover = false;
    korvex::CWindowTimers m_timers{this};
};
