// Opening a file and driving its playback from the main window.
#include <QFileInfo>
#include <QLabel>

#include "CKorvexDlg.h"
#include "MessageBox.h"
#include "QtPackResources.h"
#include "VideoSurfaceWidget.h"
#include "korvex/DebugOutput.h"

bool CKorvexDlg::OpenPlayFile() {
    const QString path = QString::fromStdWString(m_strFilePath);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        korvex::ShowMessageBox(this, StatusText(korvex::lang::kStatusPlayFail));
        return false;
    }
    ClosePlayFile();

    CPlayerCore &player = *m_pPlayer;
    player.m_hVideoWnd = m_pVideo->Handle();
    player.m_bDeflash = m_bDeflash;
    player.m_nPlayOptimization = m_nPlayOptimization;
    player.m_nTimerType = m_nTimerType;
    player.m_bPicQuality = m_bPicQuality;
    player.m_nDisplayType = m_nDisplayType;
    player.m_nThrowBFrames = m_nThrowBFrames;
    player.m_bSoundOn = m_bSoundOn;
    player.m_nSpeedLevel = m_nSpeedLevel;
    player.m_nVolume = static_cast<std::int32_t>(m_nVolume);
    player.m_bReverse = m_bBackPlay;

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
    player.ClearIndexReady();
    proxy->SetFileRefCallBack(&player);
    player.ClearWatermark();
    proxy->SetCheckWatermarkCallBack(&player);
    proxy->SetDisplayCallBack();
    proxy->RegisterDrawFun(static_cast<CPlayerOwner *>(this));
    ResetFrameInfo();
    proxy->SetDecCallBack();

    player.m_nVolume = static_cast<std::int32_t>(m_nVolume);
    player.StartPlayback(m_strFilePath);
    proxy->EnableIVS(m_bShowIVS);
    proxy->EnableMD(m_bShowMD);
    UpdatePlayState();
    m_statusTimer.start(500, this);
    return true;
}

void CKorvexDlg::OpenFromCommandLine(const QString &path) {
    m_strFilePath = QFileInfo(path).absoluteFilePath().toStdWString();
    OpenPlayFile();
}

void CKorvexDlg::PlayOrPause() {
    if (!m_pPlayer) return;
    switch (m_pPlayer->PlayState()) {
    case PLAY_STATE_STOPPED:
        // Until the playlist exists, the stopped file is the one played again.
        if (!m_strFilePath.empty()) OpenPlayFile();
        break;
    case PLAY_STATE_PLAYING:
        m_pPlayer->PauseCore();
        break;
    case PLAY_STATE_PAUSED:
        if (m_bBackPlay) {
            if (m_pPlayer->ReverseStart()) m_bBackPlay = true;
        } else {
            m_pPlayer->Resume();
        }
        break;
    default:
        break;
    }
    UpdatePlayState();
}

void CKorvexDlg::StopPlay() {
    CPlayCtrlProxy *proxy = ProxyWhilePlayingOrPaused();
    if (!proxy) return;
    m_statusTimer.stop();
    proxy->Stop();
    m_pPlayer->SetPlayState(PLAY_STATE_STOPPED);
    UpdatePlayState();
}

void CKorvexDlg::ClosePlayFile() {
    if (!m_pPlayer || m_pPlayer->PlayState() == PLAY_STATE_CLOSED) return;
    if (CPlayCtrlProxy *proxy = m_pPlayer->Proxy()) {
        proxy->PrepareClose();
        // Undo the speed level one step at a time; it ends at 0 whatever the results.
        for (; m_nSpeedLevel < 0; ++m_nSpeedLevel)
            if (proxy->Fast()) m_pPlayer->SetPlayState(PLAY_STATE_PLAYING);
        for (; m_nSpeedLevel > 0; --m_nSpeedLevel) proxy->Slow();
    }
    m_nSpeedLevel = 0;
    m_pPlayer->Close();
    UpdatePlayState();
    update();
}

CPlayCtrlProxy *CKorvexDlg::ProxyWhilePlayingOrPaused() const {
    if (!m_pPlayer) return nullptr;
    const std::int32_t state = m_pPlayer->PlayState();
    return state == PLAY_STATE_PLAYING || state == PLAY_STATE_PAUSED ? m_pPlayer->Proxy() : nullptr;
}

void CKorvexDlg::StepForward() { Step(true); }

void CKorvexDlg::StepBackward() { Step(false); }

void CKorvexDlg::Step(bool forward) {
    CPlayCtrlProxy *proxy = ProxyWhilePlayingOrPaused();
    if (!proxy || !(forward ? proxy->OneByOne() : proxy->OneByOneBack())) return;
    m_pPlayer->SetPlayState(PLAY_STATE_PAUSED);
    UpdatePlayState();
}

void CKorvexDlg::JumpToStart(bool showText) { Jump(false, showText); }

void CKorvexDlg::JumpToEnd(bool showText) { Jump(true, showText); }

void CKorvexDlg::Jump(bool toEnd, bool showText) {
    CPlayCtrlProxy *proxy = ProxyWhilePlayingOrPaused();
    if (!proxy) return;
    if (toEnd) proxy->GotoEnd(m_pPlayer->m_nTotalFrames);
    else proxy->GotoStart();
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
    StopPlay();
}

void CKorvexDlg::OnEncChange() {
    if (!m_pPlayer || !m_pPlayer->Proxy()) return;
    m_pPlayer->Proxy()->GetPictureSize(&m_pPlayer->m_nPicWidth, &m_pPlayer->m_nPicHeight);
}

void CKorvexDlg::UpdatePlayState() {
    if (!m_pPlayer) return;
    FillStatusTexts();
    const std::int32_t state = m_pPlayer->PlayState();
    // The state label shows status entry 0 to 3 of its state after two blanks.
    const int entry = state >= PLAY_STATE_CLOSED && state <= PLAY_STATE_STOPPED ? state : PLAY_STATE_CLOSED;
    m_pStateText->setText(QStringLiteral("  ") + StatusText(entry));
    m_pFileName->setText(state == PLAY_STATE_CLOSED ? QString()
                                                    : QFileInfo(QString::fromStdWString(m_strFilePath)).fileName());
    if (state == PLAY_STATE_CLOSED || state == PLAY_STATE_STOPPED) {
        m_pFrameTime->clear();
        m_bBackPlay = false;
        m_pPlayer->ClearWatermark();
    }
    if (state == PLAY_STATE_STOPPED) m_pVideo->Clear();
    FillButtonTips();
    ApplyButtonTips();
}

void CKorvexDlg::DrawStatus() {
    if (!m_pPlayer) return;
    CPlayerCore &player = *m_pPlayer;
    CPlayCtrlProxy *proxy = player.Proxy();
    std::uint32_t frame = 0, played = 0;
    const std::uint32_t total = player.m_nFileTime;
    if (proxy && player.m_nTotalFrames != 0) {
        played = proxy->GetPlayedTime();
        frame = proxy->GetCurrentFrameNum();
        if (frame == UINT32_MAX) {
            korvex::debugOutputF("CKorvexDlg::DrawStatus() lCurrentFrame=%d", -1);
            frame = 0;
            played = 0;
        }
        player.m_nPlayedTime = played;
        player.m_nCurrentFrame = frame;
    }
    const std::int32_t state = player.PlayState();
    if (state != PLAY_STATE_PLAYING && state != PLAY_STATE_PAUSED) return;
    auto d = [](std::uint32_t v) { return static_cast<int>(v); };
    m_pFrameTime->setText(QString::asprintf("%d/%d  %02d:%02d:%02d/%02d:%02d:%02d", d(frame),
                                            d(player.m_nTotalFrames), d(played / 3600),
                                            d(played % 3600 / 60), d(played % 60), d(total / 3600),
                                            d(total % 3600 / 60), d(total % 60)));
}
