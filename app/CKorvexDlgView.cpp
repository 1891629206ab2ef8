// The main window's view modes: full screen, the view sizes derived from the picture, the
// on-top modes, and the floating control bar that carries them over the picture.
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "CFloatDlg.h"
#include "CKorvexDlg.h"
#include "VideoSurfaceWidget.h"

using namespace korvex::mainwnd;

bool CKorvexDlg::PlayingOrPaused() const {
    if (!m_pPlayer) return false;
    const std::int32_t state = m_pPlayer->PlayState();
    return state == PLAY_STATE_PLAYING || state == PLAY_STATE_PAUSED;
}

// ---- Full screen --------------------------------------------------------------------------------

void CKorvexDlg::ToggleFullScreen() {
    if (!PlayingOrPaused()) return;
    if (m_bFullScreen) {
        LeaveFullScreen();
    } else {
        // Entering: the placement to come back to; then the window covers the screen, without
        // its frame, and only the picture shows.
        m_bFullScreen = true;
        m_bSavedMaximized = isMaximized();
        m_rcSavedGeometry = m_bSavedMaximized ? normalGeometry() : geometry();
        SetViewSize(VIEW_FULL_SCREEN);
    }
    // Both ways: everything is drawn again, the still picture too.
    m_pClient->update();
    update();
    m_pPlayer->Refresh();
}

// The frame and the controls come back, in the placement saved on entry; the bar goes.
void CKorvexDlg::LeaveFullScreen() {
    if (!m_bFullScreen) return;
    m_bFullScreen = false;
    PlaceNormal(m_rcSavedGeometry);
    if (m_bSavedMaximized) showMaximized();
    HideFloatBar();
    PlaceClientArea();
    Layout();
}

// A window in full screen or maximized goes back to its normal state first; the window system
// may do that after this returns and put back the rectangle it remembered, so the rectangle is
// set again once the state has changed (changeEvent).
void CKorvexDlg::PlaceNormal(const QRect &rect) {
    if (windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized)) {
        m_rcPendingGeometry = rect;
        showNormal();
    }
    setGeometry(rect);
}

// ---- View sizes ---------------------------------------------------------------------------------

void CKorvexDlg::SetViewSize(int code) {
    if (!m_pPlayer || m_pPlayer->PlayState() == PLAY_STATE_CLOSED) return;
    m_pPlayer->ReadPictureSize();
    m_szPicture = QSize(m_pPlayer->PictureWidth(), m_pPlayer->PictureHeight());
    // The screen that holds the window.
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect();

    if (code == VIEW_FULL_SCREEN) {
        // The client area covers the screen exactly: the window has no frame in full screen.
        // The rectangle is set first, for a display without a window manager; then the window
        // system is told, so panels and other windows stay behind it.
        if (!screenRect.isEmpty()) setGeometry(screenRect);
        showFullScreen();
    } else {
        const QRect rect = ViewSizeWindowRect(code, m_szPicture, m_nPlaylistWidth, screenRect);
        if (!rect.isEmpty()) {
            m_bFullScreen = false;
            PlaceNormal(rect);
            m_nViewSize = code;
            // Shown without taking the focus from where it is.
            if (!isVisible()) show();
        }
    }
    // Every size ends the same way: the bar goes, the controls come back (except in full
    // screen) and the width rule decides the open-file, playlist and toolbox buttons.
    HideFloatBar();
    PlaceClientArea();
    Layout();
}

// ---- On top -------------------------------------------------------------------------------------

void CKorvexDlg::ApplyOnTop(std::int32_t mode) {
    m_nOnTopMode = mode;
    const std::int32_t state = m_pPlayer ? m_pPlayer->PlayState() : PLAY_STATE_CLOSED;
    // Neither the place nor the size changes.
    SetStaysOnTop(StaysOnTop(mode, state));
    if (m_pFloatDlg) m_pFloatDlg->ApplyPictures(mode);
    FillButtonTips();
    ApplyButtonTips();
}

void CKorvexDlg::SetStaysOnTop(bool onTop) {
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
    const Qt::WindowFlags flags = onTop ? windowFlags() | Qt::WindowStaysOnTopHint
                                        : windowFlags() & ~Qt::WindowStaysOnTopHint;
    if (QWindow *window = windowHandle()) {
        // Told to the live window: changing a shown widget's flags would hide it and show it
        // again, activated.
        overrideWindowFlags(flags);
        window->setFlag(Qt::WindowStaysOnTopHint, onTop);
    } else {
        setWindowFlags(flags);
    }
}

// ---- The floating bar ---------------------------------------------------------------------------

void CKorvexDlg::UpdateFloatBar(QPoint globalPos) {
    if (!m_pFloatDlg) return;
    // Over the top of the picture area, with the pictures of the current on-top mode.
    const QRect picture = PictureAreaOnScreen();
    m_pFloatDlg->Place(picture);
    m_pFloatDlg->ApplyPictures(m_nOnTopMode);
    if (FloatBarShows(globalPos, picture) && m_pVideo->isVisible()) {
        if (!m_pFloatDlg->isVisible()) {
            m_pFloatDlg->show();
            m_pFloatDlg->raise();
        }
    } else {
        HideFloatBar();
    }
    FillButtonTips();
    ApplyButtonTips();
}

void CKorvexDlg::HideFloatBar() {
    if (m_pFloatDlg && m_pFloatDlg->isVisible()) m_pFloatDlg->hide();
}
