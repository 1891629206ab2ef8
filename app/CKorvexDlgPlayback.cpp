// Opening a file and driving its playback from the main window.
#include <QFileInfo>

#include "CEvidenceTools.h"
#include "CBitmapSlider.h"
#include "CKorvexDlg.h"
#include "CMyStatic.h"
#include "CSkinButton.h"
#include "MessageBox.h"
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

    // The window's playback settings go into the core whole, before the engine is chosen.
    CPlayerCore &player = *m_pPlayer;
    player.SetSettings(m_playback);

    if (!player.Open(m_strFilePath)) {
        korvex::ShowMessageBox(this, StatusText(korvex::lang::kStatusPlayFail));
        return false;
    }

    CPlayCtrlProxy *proxy = player.Proxy();
    // The key is read at every open, so a changed setting applies to the next file.
    const std::string key = m_persisted.ReadStreamKey();
    proxy->SetSecretKey(key.c_str());
    proxy->SetEncChangeMsg(&m_hMsgWnd);
    proxy->SetFileEndMsg(&m_hMsgWnd);
    CLibraryReports &reports = player.Reports();
    reports.ClearIndexReady();
    proxy->SetFileRefCallBack(&reports);
    reports.ClearWatermark();
    proxy->SetCheckWatermarkCallBack(&reports);
    proxy->SetDisplayCallBack();
    proxy->RegisterDrawFun(static_cast<CPlayerOwner *>(this));
    ResetFrameInfo();
    proxy->SetDecCallBack();

    // The new file's pictures may have another shape: the video area learns it again.
    m_pVideo->ForgetShape();
    player.StartPlayback(m_strFilePath);
    proxy->EnableIVS(m_bShowIVS);
    proxy->EnableMD(m_bShowMD);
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
    UpdatePlayState();
}

void CKorvexDlg::ClosePlayFile() {
    if (!m_pPlayer || m_pPlayer->PlayState() == PLAY_STATE_CLOSED) return;
    // Full screen needs a file that plays; without one the window would stay a bare picture.
    LeaveFullScreen();
    if (CPlayCtrlProxy *proxy = m_pPlayer->Proxy()) {
        proxy->PrepareClose();
        // Undo the speed level one step at a time; it ends at 0 whatever the results.
        std::int32_t &level = m_playback.nSpeedLevel;
        for (; level < 0; ++level)
            if (proxy->Fast()) m_pPlayer->SetPlayState(PLAY_STATE_PLAYING);
        for (; level > 0; --level) proxy->Slow();
    }
    m_playback.nSpeedLevel = 0;
    m_pPlayer->Close();
    m_colour = PictureColour{};
    UpdatePlayState();
    ResetZoom();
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

void CKorvexDlg::OnFileEnd() {
    if (!m_pPlayer || m_pPlayer->PlayState() != PLAY_STATE_PLAYING) return;
    UpdatePlayState();
    if (!ContinueAfterFileEnd()) StopPlay();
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

void CKorvexDlg::UpdatePlayState() {
    if (!m_pPlayer) return;
    using namespace korvex::mainwnd;
    FillStatusTexts();
    const std::int32_t state = m_pPlayer->PlayState();
    const bool playingOrPaused = state == PLAY_STATE_PLAYING || state == PLAY_STATE_PAUSED;
    // The state label shows status entry 0 to 3 of its state after two blanks.
    const int entry = state >= PLAY_STATE_CLOSED && state <= PLAY_STATE_STOPPED ? state : PLAY_STATE_CLOSED;
    m_pStateText->SetText(QStringLiteral("  ") + StatusText(entry));
    m_pFileName->SetText(state == PLAY_STATE_CLOSED ? QString()
                                                    : QFileInfo(QString::fromStdWString(m_strFilePath)).fileName());
    if (state == PLAY_STATE_CLOSED || state == PLAY_STATE_STOPPED) {
        m_pFrameTime->SetText(QString());
        m_playback.bBackPlay = false;
        m_pPlayer->Reports().ClearWatermark();
        if (m_pEvidenceTools) m_pEvidenceTools->OnWatermarkCleared();
    }
    if (state == PLAY_STATE_STOPPED) m_pVideo->Clear();
    // The buttons and the progress slider by state; the logo never shows once a state is shown.
    SetButtonPictures(korvex::cmd::IDC_BTN_PLAY, state == PLAY_STATE_PLAYING ? kPausePictures : kPlayPictures);
    SetButtonPictures(korvex::cmd::IDC_BTN_REVERSE,
                      playingOrPaused && m_playback.bBackPlay ? kReverseActivePictures : kReversePictures);
    Control(korvex::cmd::IDC_BTN_REVERSE)->setEnabled(playingOrPaused);
    if (playingOrPaused) {
        m_pProgress->SetRange(0, 200);
    } else {
        m_pProgress->SetRange(0, 0);
        m_pProgress->SetPos(0);
    }
    Control(korvex::cmd::IDC_LOGO)->hide();
    UpdateMinimumSize();
    // On top "when playing" follows play and pause.
    ApplyOnTop(m_nOnTopMode);
    FillButtonTips();
    ApplyButtonTips();
    for (int id = korvex::cmd::IDC_BTN_PLAYLIST_ADD; id <= korvex::cmd::IDC_BTN_HIDE_PLAYLIST; ++id)
        if (QWidget *button = Control(id)) button->update();
}

void CKorvexDlg::DrawStatus() {
    if (!m_pPlayer) return;
    CPlayerCore &player = *m_pPlayer;
    CPlayCtrlProxy *proxy = player.Proxy();
    std::uint32_t frame = 0, played = 0;
    const std::uint32_t total = player.FileTime();
    if (proxy && player.TotalFrames() != 0) {
        played = proxy->GetPlayedTime();
        frame = proxy->GetCurrentFrameNum();
        if (frame == UINT32_MAX) {
            korvex::debugOutputF("CKorvexDlg::DrawStatus() lCurrentFrame=%d", -1);
            frame = 0;
            played = 0;
        }
        player.StorePosition(played, frame);
    }
    const std::int32_t state = player.PlayState();
    if (state != PLAY_STATE_PLAYING && state != PLAY_STATE_PAUSED) return;
    auto d = [](std::uint32_t v) { return static_cast<int>(v); };
    m_pFrameTime->SetText(QString::asprintf("%d/%d  %02d:%02d:%02d/%02d:%02d:%02d", d(frame),
                                            d(player.TotalFrames()), d(played / 3600),
                                            d(played % 3600 / 60), d(played % 60), d(total / 3600),
                                            d(total % 3600 / 60), d(total % 60)));
}
