// The speed ladder, reverse play and high-speed viewing by timed jumps.
#include "CKorvexDlg.h"
#include "MessageBox.h"
#include "PlaybackRules.h"
#include "QtPackResources.h"
#include "korvex/DebugOutput.h"

using namespace korvex::cmd;
namespace rules = korvex::playback;

// The core steps the engine, keeps the level and applies the B-frame rule; the window keeps
// the drop count the step left for the next file's settings.
void CKorvexDlg::SpeedUp() {
    if (!m_pPlayer || !m_pPlayer->SpeedUp()) return;
    m_playback.nThrowBFrames = m_pPlayer->Settings().nThrowBFrames;
    UpdatePlayState();
}

void CKorvexDlg::SpeedDown() {
    if (!m_pPlayer || !m_pPlayer->SpeedDown()) return;
    m_playback.nThrowBFrames = m_pPlayer->Settings().nThrowBFrames;
    UpdatePlayState();
}

void CKorvexDlg::SwitchBackPlay() {
    if (!PlayingOrPaused()) return;
    if (m_playback.bBackPlay) {
        // The core's own reverse flag is clear (every file starts forward): Resume plays
        // forward, and from a pause it also ends the pause.
        if (m_pPlayer->Resume()) m_playback.bBackPlay = false;
    } else if (m_pPlayer->ReverseStart()) {
        m_playback.bBackPlay = true;
    }
    UpdatePlayState();
}

void CKorvexDlg::SetHighSpeed(std::int32_t seconds) {
    if (!m_pPlayer || m_pPlayer->PlayState() != PLAY_STATE_PLAYING) return;
    if (m_nMultiTimes == seconds) {
        EndHighSpeed();
        UpdatePlayState();
        return;
    }
    // The jumps land by time, which needs the file index.
    if (!m_pPlayer->Reports().IsIndexReady()) {
        korvex::ShowMessageBox(this, StatusText(korvex::lang::kStatusPrepareFileIndex));
        return;
    }
    m_nMultiTimes = seconds;
    UpdatePlayState();
}

void CKorvexDlg::EndHighSpeed() {
    m_timers.Kill(TIMER_HIGH_SPEED);
    m_nMultiTimes = 0;
}

void CKorvexDlg::OnHighSpeedTick() {
    if (!m_pPlayer) return;
    CPlayCtrlProxy *proxy = m_pPlayer->Proxy();
    const std::uint32_t fileTime = m_pPlayer->FileTime();
    const std::uint32_t played = proxy ? proxy->GetPlayedTime() : 0;
    m_pPlayer->StorePosition(played, m_pPlayer->CurrentFrame());
    korvex::debugOutputF("OnTimer() lCurPlayTime=%d, lFileTime=%d, m_nMultiTimes=%d", static_cast<int>(played),
                         static_cast<int>(fileTime), m_nMultiTimes);
    const rules::HighSpeedJump jump = rules::NextHighSpeedJump(
        played, fileTime, static_cast<std::uint32_t>(m_nMultiTimes), m_playback.bBackPlay);
    if (jump.bEnds)
        korvex::debugOutput(m_playback.bBackPlay ? "lCurPlayTime - m_nMultiTimes < 0"
                                                 : "lCurPlayTime + m_nMultiTimes > lFileTime");
    if (proxy) proxy->SetPlayedTime(jump.nTarget);
    if (jump.bEnds) EndHighSpeed();
}
