// Commands, keys, timers and the messages posted to the main window.
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QTimerEvent>

#include "CAboutDlg.h"
#include "CEvidenceTools.h"
#include "CLibraryTools.h"
#include "CKorvexDlg.h"
#include "CWAV2G722Dlg.h"
#include "KorvexEvents.h"
#include "LanguageList.h"
#include "MenuResources.h"
#include "VideoSurfaceWidget.h"

using namespace korvex::cmd;

void CKorvexDlg::OnCommand(int id) {
    using namespace korvex::mainwnd;
    emit commandReceived(id);
    if (const korvex::lang::LanguageEntry *language = korvex::lang::LanguageByCommand(id)) {
        ApplyLanguage(language->nNumber);
        return;
    }
    if (OnPlaylistCommand(id)) return;
    switch (id) {
    case ID_FILE_OPEN:
    case IDC_BTN_OPEN: OnOpenFile(); break;
    case ID_FILE_INFO: EvidenceTools().OnFileInfo(); break;
    case ID_FILE_CLOSE: ClosePlayFile(); break;
    case ID_FILE_EXIT: close(); break;
    case ID_PLAY_PAUSE:
    case IDC_BTN_PLAY: PlayOrPause(); break;
    case ID_PLAY_STOP:
    case IDC_BTN_STOP: StopPlay(); break;
    case ID_STEP_FORWARD:
    case IDC_BTN_NEXT_FRAME: StepForward(); break;
    case ID_STEP_BACKWARD:
    case IDC_BTN_LAST_FRAME: StepBackward(); break;
    case IDC_BTN_GOTO_START: JumpToStart(true); break;
    case IDC_BTN_GOTO_END: JumpToEnd(true); break;
    case ID_SPEED_UP:
    case IDC_BTN_FASTER: SpeedUp(); break;
    case ID_SPEED_DOWN:
    case IDC_BTN_SLOWER: SpeedDown(); break;
    case ID_PLAY_REVERSE:
    case IDC_BTN_REVERSE: SwitchBackPlay(); break;
    case ID_HIGH_SPEED_32: SetHighSpeed(32); break;
    case ID_HIGH_SPEED_100: SetHighSpeed(100); break;
    case ID_HIGH_SPEED_300: SetHighSpeed(300); break;
    case ID_SOUND_UP: VolumeUp(); break;
    case ID_SOUND_DOWN: VolumeDown(); break;
    case ID_SOUND_MUTE:
    case IDC_BTN_SOUND: SwitchSound(); break;
    case ID_TOOL_CAPTURE: OnCapture(); break;
    case ID_TOOL_CONTINUOUS_CAPTURE: OnContinuousCapture(); break;
    case ID_VIEW_WATERMARK: EvidenceTools().OnWatermark(); break;
    case ID_TOOL_CUT: EvidenceTools().OnCut(); break;
    case ID_TOOL_MERGE: LibraryTools().OnMerge(); break;
    case ID_TOOL_CONVERT: LibraryTools().OnConvert(); break;
    // View: on top, full screen, the sizes and the playlist.
    case ID_TOP_ALWAYS: ApplyOnTop(ON_TOP_ALWAYS); break;
    case ID_TOP_WHEN_PLAYING: ApplyOnTop(ON_TOP_WHEN_PLAYING); break;
    case ID_TOP_NEVER: ApplyOnTop(ON_TOP_NEVER); break;
    case ID_VIEW_FULL_SCREEN: ToggleFullScreen(); break;
    case ID_VIEW_NORMAL_SIZE: SetViewSize(VIEW_NORMAL); break;
    case ID_VIEW_DOUBLE_SIZE: SetViewSize(VIEW_DOUBLE); break;
    case ID_VIEW_HALF_SIZE: SetViewSize(VIEW_HALF); break;
    case ID_VIEW_QUARTER_SIZE: SetViewSize(VIEW_QUARTER); break;
    case ID_VIEW_FIXED_SIZE:
        m_bFixedSize = !m_bFixedSize;
        UpdateMenuState();
        break;
    case IDC_BTN_HIDE_PLAYLIST:
    case IDC_BTN_PLAYLIST: ShowPlaylist(!m_bPlaylistShown); break;
    case ID_HELP_ABOUT: OnAbout(); break;
    case ID_TOOL_PARTIAL_ZOOM: OnPartialZoom(); break;
    case ID_TOOL_WAV2G722: {
        CWAV2G722Dlg dialog(this);
        dialog.exec();
        break;
    }
    // The language button goes between Simplified Chinese and English.
    case IDC_BTN_LANGUAGE: ApplyLanguage(Language() == 1 ? 2 : 1); break;
    case IDC_BTN_PLAY_MODE: PopupMenu(IDR_PLAYMODE_MENU, QCursor::pos()); break;
    case IDC_BTN_TOOLBOX: PopupMenu(IDR_TOOLBOX_MENU, QCursor::pos()); break;
    default: break;
    }
}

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
        if (HandleKey(key->key(), key->modifiers().testFlag(Qt::ControlModifier))) return true;
    }
    return QDialog::eventFilter(watched, event);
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

bool CKorvexDlg::HandleKey(int key, bool ctrl) {
    switch (key) {
    case Qt::Key_Left:
        ctrl ? JumpToStart(true) : StepBackward();
        return true;
    case Qt::Key_Right:
        ctrl ? JumpToEnd(true) : StepForward();
        return true;
    case Qt::Key_Up:
        if (!ctrl) VolumeUp();
        return true;
    case Qt::Key_Down:
        if (!ctrl) VolumeDown();
        return true;
    case Qt::Key_F2:
        if (!ctrl) PlayOrPause();
        return true;
    case Qt::Key_Period:
        if (!ctrl) StopPlay();
        return true;
    case Qt::Key_C:
        if (!ctrl) return false;
        ClosePlayFile();
        return true;
    case Qt::Key_O:
        if (!ctrl) return false;
        OnOpenFile();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
        // In the playlist: Enter plays the selected entry and Delete removes it.
        if (focusWidget() == m_pPlaylistBox) return HandlePlaylistKey(key);
        return key != Qt::Key_Delete;
    case Qt::Key_Space:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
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
