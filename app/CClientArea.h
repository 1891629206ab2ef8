#pragma once
// The main window's client area: the widget inside the frame that the window paints, parent of
// every control of the window's template. What happens on it (painting, the mouse over the
// picture area and the gaps between controls, right clicks) is the window's to decide, so it
// hands every such event to its owner. Mouse events that a control leaves unhandled (the
// picture area, the labels and panels) arrive here too, as they would on the window itself.
#include <QWidget>

class QMouseEvent;
class QContextMenuEvent;
class QPainter;

class CClientAreaOwner {
public:
    virtual ~CClientAreaOwner() = default;
    virtual void OnClientPaint(QPainter &painter, const QRect &dirty) = 0;
    virtual void OnClientMouseMove(QMouseEvent *event) = 0;
    virtual void OnClientMousePress(QMouseEvent *event) = 0;
    virtual void OnClientMouseRelease(QMouseEvent *event) = 0;
    virtual void OnClientDoubleClick(QMouseEvent *event) = 0;
    virtual void OnClientContextMenu(QContextMenuEvent *event) = 0;
};

class CClientArea : public QWidget {
    Q_OBJECT
public:
    CClientArea(CClientAreaOwner *owner, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    CClientAreaOwner *const m_pOwner;
};
