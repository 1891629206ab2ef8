// Opening a file and driving its playback from the main window.
#include <QFileInfo>

#include "CEvidenceTools.h"
#include "CBitmapSlider.h"
#include "CKorvexDlg.h"
#include "CMyStatic.h"
#include "CSkinButton.h"
#include "MessageBox.h"
#include "PlaybackRules.h"
#include "QtPackResources.h"
#include "VideoSurfaceWidget.h"
#include "korvex/DebugOutput.h"

namespace {
constexpr int kStatusPeriodMs = 500;
}  // namespace

bool CKorvexDlg::OpenPlayFile() {
    const QString path = QString::fromStdWString(m_strFilePath);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        korvex::ShowMessageBox(this, StatusText(korvex::lang::kStatusPlayFail));
        return false;
    }
    ClosePlayFile();
    if (!PlaylistAdmitsOpen(m_strFilePath)) return false;

    // The core runs the open: the window hands over its settings, with the volume slider's
    // volume, and what the engine registers with it.
    m_playback.nVolume = m_pVolume->GetPos();
    OpenRequest request;
    request.path = m_strFilePath;
    // The key is read at every open, so a changed setting applies to the next file.
    request.streamKey = m_persisted.ReadStreamKey();
    request.messageWindow = &m_hMsgWnd;
    request.drawOwner = this;
    request.settings = m_playback;
    request.bShowIVS = m_bShowIVS;
    request.bShowMD = m_bShowMD;
    // The new file's frames are counted afresh, and its pictures may have another shape: the
    // video area learns it again.
    ResetFrameInfo();
    m_pVideo->ForgetShape();
    if (!m_pPlayer->OpenAndPlay(request)) {
        korvex::ShowMessageBox(this, StatusText(korvex::lang::kStatusPlayFail));
        return false;
    }
    m_stFirstTime = {};
    m_bFirstTimeValid = false;
    m_nLastSeekPos = -1;
    AddRecentFile(m_strFilePath);
    UpdatePlayState();
    m_timers.Set(korvex::cmd::TIMER_STATUS, kStatusPeriodMs);
    // The clip-cut panel, when it was open, follows to the new file.
    if (m_pEvidenceTools) m_pEvidenceTools->OnFileOpened();
    return true;
}

void CKorvexDlg::PlayOrPause() {
    if (!m_pPlayer) return;
    switch (m_pPlayer->PlayState()) {
    case PLAY_STATE_CLOSED:
    case PLAY_STATE_STOPPED:
        // The selected entry; a stopped file that no entry stands for plays again itself.
        if (!OpenSelectedEntry() && m_pPlayer->PlayState() == PLAY_STATE_STOPPED) OpenPlayFile();
        break;
    case PLAY_STATE_PLAYING:
        m_pPlayer->PauseCore();
        ZoomFollowsPlayState(false);
        break;
    case PLAY_STATE_PAUSED:
        if (m_playback.bBackPlay) {
            if (m_pPlayer->ReverseStart()) m_playback.bBackPlay = true;
        } else {
            m_pPlayer->Resume();
        }
        ZoomFollowsPlayState(false);
        break;
    default:
        break;
    }
    UpdatePlayState();
}

void CKorvexDlg::StopPlay() {
    CPlayCtrlProxy *proxy = ProxyWhilePlayingOrPaused();
    if (!proxy) return;
    m_timers.Kill(korvex::cmd::TIMER_STATUS);
    StopZoom();
    LeaveFullScreen();
    proxy->Stop();
    m_pPlayer->SetPlayState(PLAY_STATE_STOPPED);
    // Continuous capture ends with the playback it captured (its timer's ticks do nothing).
    m_bContinuousCapture = false;
    UpdatePlayState();
}

void CKorvexDlg::ClosePlayFile() {
    if (!m_pPlayer || m_pPlayer->PlayState() == PLAY_STATE_CLOSED) return;
    // Full screen needs a file that plays; without one the window would stay a bare picture.
    LeaveFullScreen();
    m_pPlayer->CloseAndResetSpeed();
    m_colour = PictureColour{};
    UpdatePlayState();
    ResetZoom();
    EndHighSpeed();
    update();
}

CPlayCtrlProxy *CKorvexDlg::ProxyWhilePlayingOrPaused() const {
    return PlayingOrPaused() ? m_pPlayer->Proxy() : nullptr;
}

void CKorvexDlg::StepForward() { Step(true); }

void CKorvexDlg::StepBackward() { Step(false); }

void CKorvexDlg::Step(bool forward) {
    CPlayCtrlProxy *proxy = ProxyWhilePlayingOrPaused();
    if (!proxy || !(forward ? proxy->OneByOne() : proxy->OneByOneBack())) return;
    m_pPlayer->SetPlayState(PLAY_STATE_PAUSED);
    UpdatePlayState();
    ZoomFollowsPlayState(true);
}

void CKorvexDlg::JumpToStart(bool showText) { Jump(false, showText); }

void CKorvexDlg::JumpToEnd(bool showText) { Jump(true, showText); }

void CKorvexDlg::Jump(bool toEnd, bool showText) {
    CPlayCtrlProxy *proxy = ProxyWhilePlayingOrPaused();
    if (!proxy) return;
    if (toEnd) proxy->GotoEnd(m_pPlayer->TotalFrames());
    else proxy->GotoStart();
    ZoomFollowsPlayState(true);
    if (showText) {
        SetPicText(toEnd ? korvex::lang::LangQString("IDS_Global_GotoEnd", u"Go to End")
                         : korvex::lang::LangQString("IDS_Global_GotoStart", u"Go to Start"));
        // A still picture is redrawn so that the text appears on it.
        if (m_pPlayer->PlayState() == PLAY_STATE_PAUSED) m_pPlayer->Refresh();
    }
}

// The end of the file while playing (an end that arrives paused or stopped is old news).
void CKorvexDlg::OnFileEnd() {
    if (!m_pPlayer || m_pPlayer->PlayState() != PLAY_STATE_PLAYING) return;
    EndHighSpeed();
    UpdatePlayState();
    if (!ContinueAfterFileEnd()) StopPlay();
}

void CKorvexDlg::SeekByProgress(int pos) {
    CPlayCtrlProxy *proxy = ProxyWhilePlayingOrPaused();
    if (!proxy) return;
    SetPicText(korvex::lang::LangQString("IDS_Global_Locate", u"Locate") +
               QString::asprintf(": %d%%", pos * 100 / korvex::playback::kProgressRange));
    m_nLastSeekPos = pos;
    proxy->SetPlayedTimeMs(korvex::playback::SeekTargetMs(m_pPlayer->FileTime(), pos));
}

// The sliders' moves. A drag posts a move per mouse step and the handler acts on the first of a
// burst, so the settle at the end of the drag brings the place the user let go at.
void CKorvexDlg::OnSliderMoved(int control, int pos, bool settled) {
    if (control == korvex::cmd::IDC_VOLUME_SLIDER) {
        SetVolumeFromSlider(static_cast<std::uint32_t>(std::max(pos, 0)));
    } else if (control == korvex::cmd::IDC_PROGRESS_SLIDER) {
        if (!settled || pos != m_nLastSeekPos) SeekByProgress(pos);
    }
}

// The stream's picture size changed: the window takes the new picture's normal size, unless
// the user fixed the size (then only the remembered size follows) or the window is minimized.
void CKorvexDlg::OnEncChange() {
    if (!m_pPlayer) return;
    m_pVideo->ForgetShape();
    if (m_bFixedSize) {
        m_pPlayer->ReadPictureSize();
        m_szPicture = QSize(m_pPlayer->PictureWidth(), m_pPlayer->PictureHeight());
    } else if (!isMinimized()) {
        SetViewSize(korvex::mainwnd::VIEW_NORMAL);
    }
}
