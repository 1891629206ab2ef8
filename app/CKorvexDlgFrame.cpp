// The main window's frame: the title band, borders and logo painted from the skin, the four
// title buttons with their hover and pressed pictures, moving the window by its title band,
// resizing it by its borders, double clicks on the title band, and the smallest size.
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "CKorvexDlg.h"
#include "SkinBitmap.h"

using namespace korvex::mainwnd;

QMargins CKorvexDlg::FrameMargins() const { return m_bFullScreen ? QMargins() : kFrameMargins; }

// The client area fills what the frame leaves; a new client size lays the controls out again.
void CKorvexDlg::PlaceClientArea() {
    if (!m_pClient) return;
    m_pClient->setGeometry(rect().marginsRemoved(FrameMargins()));
    if (m_pClient->size() == m_szLastClient) return;
    m_szLastClient = m_pClient->size();
    Layout();
}

void CKorvexDlg::UpdateMinimumSize() {
    const bool fileOpen = m_pPlayer && m_pPlayer->PlayState() != PLAY_STATE_CLOSED;
    setMinimumSize(MinimumWindowSize(fileOpen, m_nPlaylistWidth));
}

// ---- Painting -----------------------------------------------------------------------------------

void CKorvexDlg::paintEvent(QPaintEvent *) {
    if (m_bFullScreen) return;
    QPainter painter(this);
    // Title band, the band under it, the borders, the bottom and the logo.
    for (const FramePiece &piece : FramePieces(size())) {
        const QPixmap picture = korvex::LoadSkinBitmap(piece.nBitmap);
        painter.drawPixmap(piece.target, picture, korvex::SkinSource(picture, piece.source));
    }
    // The title buttons, each in its normal, hover or pressed picture.
    const bool maximized = isMaximized();
    for (TitleButton button : {TitleButton::Menu, TitleButton::Minimize, TitleButton::Maximize, TitleButton::Close}) {
        const ButtonPictures pictures = TitleButtonPictures(button, maximized);
        const int id = button == m_ePressedButton ? pictures.nPressed
                       : button == m_eHoverButton ? pictures.nHover
                                                  : pictures.nNormal;
        const QRect rect = button == TitleButton::Menu       ? m_rcTitleButtons.menu
                           : button == TitleButton::Minimize ? m_rcTitleButtons.minimize
                           : button == TitleButton::Maximize ? m_rcTitleButtons.maximize
                                                             : m_rcTitleButtons.close;
        painter.drawPixmap(rect.topLeft(), korvex::LoadSkinBitmap(id));
    }
}

void CKorvexDlg::resizeEvent(QResizeEvent *event) {
    m_rcTitleButtons = TitleButtonsFor(width());
    PlaceClientArea();
    update();
    QDialog::resizeEvent(event);
}

void CKorvexDlg::changeEvent(QEvent *event) {
    if (event->type() == QEvent::WindowStateChange) {
        // The maximize button shows the restore pictures while maximized.
        update();
        if (isMinimized()) HideFloatBar();
        if (!m_rcPendingGeometry.isNull() && !(windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized))) {
            setGeometry(m_rcPendingGeometry);
            m_rcPendingGeometry = QRect();
        }
    } else if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        // The bar stays above every window; once the player is not the window in use, it goes.
        HideFloatBar();
    }
    QDialog::changeEvent(event);
}

// ---- The title buttons ----------------------------------------------------------------------------

TitleButton CKorvexDlg::TitleButtonUnder(QPoint windowPos) const {
    return m_bFullScreen ? TitleButton::None : TitleButtonAt(m_rcTitleButtons, windowPos);
}

void CKorvexDlg::SetTitleButtonHover(TitleButton button) {
    if (m_eHoverButton == button) return;
    m_eHoverButton = button;
    update(QRect(m_rcTitleButtons.menu.topLeft(), m_rcTitleButtons.close.bottomRight()));
}

void CKorvexDlg::ClearTitleButtonMarks() {
    m_bMinimizeMark = m_bMaximizeMark = m_bRestoreMark = m_bCloseMark = false;
}

void CKorvexDlg::ToggleMaximized() {
    if (isMaximized()) showNormal();
    else showMaximized();
}

// ---- The mouse over the frame ---------------------------------------------------------------------

void CKorvexDlg::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return QDialog::mousePressEvent(event);
    const QPoint pos = event->position().toPoint();
    const TitleButton button = TitleButtonUnder(pos);
    m_ePressedButton = button;
    switch (button) {
    case TitleButton::Minimize: m_bMinimizeMark = true; break;
    case TitleButton::Maximize: (isMaximized() ? m_bRestoreMark : m_bMaximizeMark) = true; break;
    case TitleButton::Close: m_bCloseMark = true; break;
    case TitleButton::Menu:
        // Pressed while its menu is open.
        repaint();
        PopupMainMenu(event->globalPosition().toPoint());
        break;
    case TitleButton::None: {
        const FrameHit hit = FrameHitAt(pos, size(), !m_bFullScreen && !isMaximized() && !isFullScreen());
        if (hit.zone == FrameZone::Resize && windowHandle()) {
            windowHandle()->startSystemResize(hit.edges);
        } else if (hit.zone == FrameZone::Caption) {
            // A move once the mouse travels; a click or a double click stays a click.
            m_bCaptionPress = true;
            m_ptCaptionPress = pos;
        }
        break;
    }
    }
    update();
}

void CKorvexDlg::mouseMoveEvent(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    if (m_bCaptionPress && (event->buttons() & Qt::LeftButton) &&
        (pos - m_ptCaptionPress).manhattanLength() >= QApplication::startDragDistance()) {
        m_bCaptionPress = false;
        if (windowHandle()) windowHandle()->startSystemMove();
        return;
    }
    // The frame and the title band are not the picture: the floating bar goes.
    HideFloatBar();
    if (!(event->buttons() & Qt::LeftButton)) SetTitleButtonHover(TitleButtonUnder(pos));
    const FrameHit hit = FrameHitAt(pos, size(), !m_bFullScreen && !isMaximized());
    const Qt::Edges e = hit.zone == FrameZone::Resize && TitleButtonUnder(pos) == TitleButton::None ? hit.edges
                                                                                                     : Qt::Edges();
    if (e == (Qt::LeftEdge | Qt::TopEdge) || e == (Qt::RightEdge | Qt::BottomEdge)) setCursor(Qt::SizeFDiagCursor);
    else if (e == (Qt::RightEdge | Qt::TopEdge) || e == (Qt::LeftEdge | Qt::BottomEdge)) setCursor(Qt::SizeBDiagCursor);
    else if (e & (Qt::LeftEdge | Qt::RightEdge)) setCursor(Qt::SizeHorCursor);
    else if (e & (Qt::TopEdge | Qt::BottomEdge)) setCursor(Qt::SizeVerCursor);
    else unsetCursor();
}

void CKorvexDlg::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return QDialog::mouseReleaseEvent(event);
    m_bCaptionPress = false;
    const TitleButton button = TitleButtonUnder(event->position().toPoint());
    // Every release ends the press: a mark left by a press that was released elsewhere never
    // acts on a later release.
    const bool minimize = m_bMinimizeMark, maximize = m_bMaximizeMark, restore = m_bRestoreMark,
               closeMark = m_bCloseMark;
    ClearTitleButtonMarks();
    m_ePressedButton = TitleButton::None;
    update();
    if (button == TitleButton::Minimize && minimize) showMinimized();
    else if (button == TitleButton::Maximize && maximize) showMaximized();
    else if (button == TitleButton::Maximize && restore) showNormal();
    else if (button == TitleButton::Close && closeMark) close();
}

void CKorvexDlg::mouseDoubleClickEvent(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() != Qt::LeftButton || TitleButtonUnder(pos) != TitleButton::None || m_bFullScreen) return;
    // The title band maximizes and restores, as a window's caption does.
    if (FrameHitAt(pos, size(), !isMaximized()).zone == FrameZone::Caption) ToggleMaximized();
}

void CKorvexDlg::leaveEvent(QEvent *event) {
    SetTitleButtonHover(TitleButton::None);
    QDialog::leaveEvent(event);
}

// ---- The main menu from the keyboard --------------------------------------------------------------

void CKorvexDlg::OpenMainMenuFromKeyboard() {
    if (!m_pMainMenu) return;
    const QPoint at = m_bFullScreen ? mapToGlobal(QPoint(0, 0))
                                    : mapToGlobal(m_rcTitleButtons.menu.bottomLeft() + QPoint(0, 1));
    PopupMainMenu(at);
    if (!m_pMainMenu->actions().isEmpty()) m_pMainMenu->setActiveAction(m_pMainMenu->actions().first());
}
