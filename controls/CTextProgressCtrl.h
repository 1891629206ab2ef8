#pragma once
// A progress bar that prints its text, or its percentage when it has none, over the bar. The
// text is drawn twice, clipped: over the bar in the bar-text colour and over the rest in the
// background-text colour, so it stays readable where the bar passes under it.
#include <QColor>
#include <QWidget>

class CTextProgressCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CTextProgressCtrl(QWidget *parent = nullptr, int controlId = 0);

    // Stores the position and returns the previous one. Repaints at once, and only, when
    // what is shown changes: the bar's pixel width or the text over it.
    int SetPos(int pos);
    int GetPos() const { return m_nPos; }
    int OffsetPos(int delta) { return SetPos(m_nPos + delta); }
    int SetStep(int step);
    int StepIt() { return SetPos(m_nPos + m_nStep); }
    void SetRange(int minimum, int maximum);
    void GetRange(int &minimum, int &maximum) const {
        minimum = m_nMin;
        maximum = m_nMax;
    }

    // The window text; empty means "show the percentage".
    void SetWindowText(const QString &text);
    // At most `maxChars` characters of the text (all of it when negative).
    QString GetWindowText(int maxChars = -1) const;
    void SetShowText(bool show);

    void SetBarColor(const QColor &colour);
    void SetBarTextColor(const QColor &colour);
    void SetBgColor(const QColor &colour);
    void SetBgTextColor(const QColor &colour);

    // The text drawn over the bar now (empty when text is off or the range is empty).
    QString ShownText() const;
    // The bar's width in pixels for the current position and size.
    int BarWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void RepaintIfChanged();
    QColor Colour(const QColor &set, QPalette::ColorRole role) const;

    int m_nPos = 0;
    int m_nStep = 1;
    int m_nMin = 0;
    int m_nMax = 100;
    QString m_strText;
    bool m_bShowText = true;
    int m_nBarWidth = -1;     // as last painted; -1 until the next paint
    QString m_strShown;       // as last painted
    QColor m_clrBar, m_clrBarText, m_clrBk, m_clrBkText;  // invalid: the palette's
};
