// Keys, menus, timers and the messages posted to the main window.
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTimerEvent>

#include "CAboutDlg.h"
#include "CKorvexDlg.h"
#include "KorvexEvents.h"

void CKorvexDlg::CreateMenus(QMenuBar *menuBar) {
    // Key names are shown in the labels only: the keys themselves are handled by HandleKey, as
    // every key that reaches the window is.
    struct Item {
        const char *text;
        int id;
    };
    auto add = [this](QMenu *menu, const Item &item) {
        QAction *action = menu->addAction(QString::fromUtf8(item.text));
        action->setData(item.id);
        connect(action, &QAction::triggered, this, [this, id = item.id] { OnCommand(id); });
    };
    QMenu *file = menuBar->addMenu(QStringLiteral("File"));
    add(file, {"Open File\tCtrl+O", ID_FILE_OPEN});
    add(file, {"Close File\tCtrl+C", ID_FILE_CLOSE});
    file->addSeparator();
    add(file, {"Exit", ID_FILE_EXIT});
    QMenu *play = menuBar->addMenu(QStringLiteral("Play"));
    add(play, {"Play/Pause\tF2", ID_PLAY_PAUSE});
    add(play, {"Stop\t.", ID_PLAY_STOP});
    QMenu *help = menuBar->addMenu(QStringLiteral("Help"));
    add(help, {"About", ID_HELP_ABOUT});
}

void CKorvexDlg::OnCommand(int id) {
    switch (id) {
    case ID_FILE_OPEN: OnOpenFile(); break;
    case ID_FILE_CLOSE: ClosePlayFile(); break;
    case ID_FILE_EXIT: close(); break;
    case ID_PLAY_PAUSE: PlayOrPause(); break;
    case ID_PLAY_STOP: StopPlay(); break;
    case ID_HELP_ABOUT: OnAbout(); break;
    default: break;
    }
}

void CKorvexDlg::OnOpenFile() {
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Media File (*.mp4 *.264)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    m_strFilePath = dialog.selectedFiles().first().toStdWString();
    OpenPlayFile();
}

void CKorvexDlg::OnAbout() {
    CAboutDlg about(this);
    about.exec();
}

// Every key that reaches a widget of this window passes here first, as through a message
// pre-translation: the player's keys act, and Space, Esc and Enter are swallowed so that they
// neither press a button nor close the window.
bool CKorvexDlg::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (HandleKey(key->key(), key->modifiers().testFlag(Qt::ControlModifier))) return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool CKorvexDlg::HandleKey(int key, bool ctrl) {
    switch (key) {
    case Qt::Key_Left:
        ctrl ? JumpToStart(true) : StepBackward();
        return true;
    case Qt::Key_Right:
        ctrl ? JumpToEnd(true) : StepForward();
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
    case Qt::Key_Space:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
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
    if (korvex::CPostedMessageEvent::As(event, korvex::WM_PLAY_PAUSE)) {
        korvex::RemovePostedMessages(this, korvex::WM_PLAY_PAUSE);
        PlayOrPause();
        return true;
    }
    return QDialog::event(event);
}

void CKorvexDlg::timerEvent(QTimerEvent *event) {
    if (event->timerId() == m_statusTimer.timerId()) {
        DrawStatus();
    } else if (event->timerId() == m_picTextTimer.timerId()) {
        m_picTextTimer.stop();
        {
            std::lock_guard<std::mutex> lock(m_picTextMutex);
            m_strPicText.clear();
        }
        if (m_pPlayer && m_pPlayer->PlayState() == PLAY_STATE_PAUSED && m_pPlayer->Proxy())
            m_pPlayer->Proxy()->RefreshPlay();
    } else {
        QDialog::timerEvent(event);
    }
}
