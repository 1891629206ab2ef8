#include "CClientArea.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

CClientArea::CClientArea(CClientAreaOwner *owner, QWidget *parent) : QWidget(parent), m_pOwner(owner) {
    setMouseTracking(true);
    // The owner paints every pixel; nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CClientArea::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    m_pOwner->OnClientPaint(painter, event->rect());
}

// Every mouse event is the owner's: none goes on to the frame behind.
void CClientArea::mouseMoveEvent(QMouseEvent *event) {
    m_pOwner->OnClientMouseMove(event);
    event->accept();
}

void CClientArea::mousePressEvent(QMouseEvent *event) {
    m_pOwner->OnClientMousePress(event);
    event->accept();
}

void CClientArea::mouseReleaseEvent(QMouseEvent *event) {
    m_pOwner->OnClientMouseRelease(event);
    event->accept();
}

void CClientArea::mouseDoubleClickEvent(QMouseEvent *event) {
    m_pOwner->OnClientDoubleClick(event);
    event->accept();
}

void CClientArea::contextMenuEvent(QContextMenuEvent *event) {
    m_pOwner->OnClientContextMenu(event);
    event->accept();
}
