#pragma once
// A label with its own font, colour and an optional background picture stretched over it.
// Mouse input passes through to the window below.
#include <QColor>
#include <QPixmap>
#include <QWidget>

class CMyStatic : public QWidget {
    Q_OBJECT
public:
    explicit CMyStatic(QWidget *parent = nullptr, int controlId = 0);

    bool SetBackgroundBitmap(int id);  // 0 removes it
    void SetTextColor(const QColor &colour);
    void SetFontHeight(int cellHeight);
    void SetUseArial(bool arial);
    void SetText(const QString &text);
    void SetAlignment(Qt::Alignment alignment);
    // Long texts (a file path, say) lose their middle or end rather than being cut off.
    void SetElideMode(Qt::TextElideMode mode);
    // A text too wide for the label is drawn smaller, down to `smallestCellHeight`, before it
    // loses characters (0, the default: never smaller).
    void SetShrinkToFit(int smallestCellHeight);
    // A text too wide for one line may take as many lines as the label's height holds (at each
    // size SetShrinkToFit tries) before it loses characters.
    void SetWordWrap(bool wrap);

    QString GetText() const { return m_strText; }
    QColor GetTextColor() const { return m_clrText; }
    int GetFontHeight() const { return m_nFontHeight; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_bmBackground;
    QColor m_clrText{255, 255, 255};
    int m_nFontHeight = 17;
    bool m_bArial = false;
    QString m_strText;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::TextElideMode m_elide = Qt::ElideRight;
    int m_nSmallestFontHeight = 0;
    bool m_bWordWrap = false;
};
