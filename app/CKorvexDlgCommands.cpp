// Keys, the wheel, timers and the messages posted to the main window; the commands themselves
// are in the command table (CKorvexDlgCommandTable.cpp).
#include <QKeyEvent>
#include <QTimerEvent>
#include <QWheelEvent>

#include "CAboutDlg.h"
#include "CKorvexDlg.h"
#include "CRangeDlg.h"
#include "HotKeyTable.h"
#include "KorvexEvents.h"
#include "MenuResources.h"
#include "VideoSurfaceWidget.h"

using namespace korvex::cmd;

void CKorvexDlg::OnAbout() {
    CAboutDlg about(this);
    about.exec();
}

// Every key that reaches a widget of this window passes here first, as through a message
// pre-translation: the player's keys act, and Space, Esc and Enter are swallowed so that they
// neither press a button nor close the window. Alt alone and F10 open the main menu, which has
// no menu bar to live in.
bool CKorvexDlg::eventFilter(QObject *watched, QEvent *event) {
    const bool ours = watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this;
    if (ours && HandleMenuKey(event)) return true;
    if (ours && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (HandleKey(watched, key->key(), key->modifiers())) return true;
    }
    if (watched == m_pVideo && event->type() == QEvent::Wheel && HandlePictureWheel(static_cast<QWheelEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

// The wheel over the picture turns the volume, a step a notch; the small steps of a fine wheel
// add up to notches. While the partial zoom window is up the wheel zooms there instead.
bool CKorvexDlg::HandlePictureWheel(const QWheelEvent *wheel) {
    if (m_pRangeDlg && m_pRangeDlg->isVisible()) return false;
    constexpr int kNotch = 120;
    m_nWheelDelta += wheel->angleDelta().y();
    for (; m_nWheelDelta >= kNotch; m_nWheelDelta -= kNotch) OnCommand(ID_SOUND_UP);
    for (; m_nWheelDelta <= -kNotch; m_nWheelDelta += kNotch) OnCommand(ID_SOUND_DOWN);
    return true;
}

bool CKorvexDlg::HandleMenuKey(QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        m_bAltAlone = key->key() == Qt::Key_Alt && !key->isAutoRepeat();
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier) {
            OpenMainMenuFromKeyboard();
            return true;
        }
        return false;
    }
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Alt || !m_bAltAlone) return false;
        m_bAltAlone = false;
        OpenMainMenuFromKeyboard();
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::FocusOut:
        m_bAltAlone = false;
        return false;
    default:
        return false;
    }
}

bool CKorvexDlg::HandleKey(const QObject *target, int key, Qt::KeyboardModifiers modifiers) {
    // In the playlist Enter plays the selected entry and Delete removes it.
    const bool listKey = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Delete;
    if (listKey && target == m_pPlaylistBox) return HandlePlaylistKey(key);
    const korvex::KeyDisposition disposition = korvex::DisposeKey(key, modifiers);
    if (disposition.hotKey) OnCommand(disposition.hotKey->commandId);
    return disposition.swallowed;
}

bool CKorvexDlg::event(QEvent *event) {
    // A burst of the same message is handled once: the queued copies are dropped first.
    if (korvex::CPostedMessageEvent::As(event, korvex::WM_FILE_END)) {
        korvex::RemovePostedMessages(this, korvex::WM_FILE_END);
        OnFileEnd();
        return true;
    }
    if (korvex::CPostedMessageEvent::As(event, korvex::WM_ENC_CHANGE)) {
        korvex::RemovePostedMessages(this, korvex::WM_ENC_CHANGE);
        OnEncChange();
        return true;
    }
    if (korvex::CPostedMessageEvent::As(event, korvex::WM_PLAYLIST_DROP)) {
        korvex::RemovePostedMessages(this, korvex::WM_PLAYLIST_DROP);
        OnPlaylistDrop();
        return true;
    }
    for (const int message : {korvex::WM_SLIDER_CHANGED, korvex::WM_SLIDER_SETTLED}) {
        if (const auto *moved = korvex::CPostedMessageEvent::As(event, message)) {
            const int control = static_cast<int>(moved->WParam());
            const int pos = static_cast<int>(moved->LParam());
            korvex::RemovePostedMessages(this, message);
            OnSliderMoved(control, pos, message == korvex::WM_SLIDER_SETTLED);
            return true;
        }
    }
    if (korvex::CPostedMessageEvent::As(event, korvex::WM_PLAY_PAUSE)) {
        korvex::RemovePostedMessages(this, korvex::WM_PLAY_PAUSE);
        PlayOrPause();
        return true;
    }
    return QDialog::event(event);
}

void CKorvexDlg::timerEvent(QTimerEvent *event) {
    switch (m_timers.IdOf(event)) {
    case TIMER_STATUS:
        DrawStatus();
        break;
    case TIMER_HIGH_SPEED:
        OnHighSpeedTick();
        break;
    case TIMER_PIC_TEXT:
        OnPicTextTick();
        break;
    case TIMER_CONTINUOUS_CAPTURE:
        OnContinuousCaptureTick();
        break;
    default:
        QDialog::timerEvent(event);
        break;
    }
}
