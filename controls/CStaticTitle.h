#pragma once
// A caption strip drawn from pictures: a left piece, a right piece and a middle piece
// stretched between them, an optional icon, and up to two texts in white. Mouse input passes
// through to the window below, as with any label.
#include <QPixmap>
#include <QWidget>

class CStaticTitle : public QWidget {
    Q_OBJECT
public:
    explicit CStaticTitle(QWidget *parent = nullptr, int controlId = 0);

    // The strip pictures (skin ids); returns false when one cannot be loaded (that slot is
    // then empty and no strip is drawn).
    bool SetBitmaps(int leftId, int middleId, int rightId);
    bool SetIconBitmap(int iconId, int xOffset = 0);
    void ClearBitmaps();
    void SetFirstText(const QString &text);
    void SetSecondText(const QString &text);
    void ShowFirstText(bool show);
    void ShowSecondText(bool show);
    void SetUseArial(bool arial);
    void SetFontHeight(int cellHeight);
    QString GetFirstText() const { return m_strText1; }
    QString GetSecondText() const { return m_strText2; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_bmLeft, m_bmMiddle, m_bmRight, m_bmIcon;
    int m_nIconOffset = 0;
    QString m_strText1, m_strText2;
    bool m_bShowText1 = false;
    bool m_bShowText2 = false;
    bool m_bArial = true;
    int m_nFontHeight = 15;
};
