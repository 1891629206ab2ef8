// The play-state display (state text, buttons, slider ranges, timers), the status line with
// the progress slider every 500 ms, and the on-picture message's timer.
#include <QFileInfo>

#include "CBitmapSlider.h"
#include "CEvidenceTools.h"
#include "CKorvexDlg.h"
#include "CMyStatic.h"
#include "CSkinButton.h"
#include "korvex/LangText.h"
#include "PlaybackRules.h"
#include "QtPackResources.h"
#include "VideoSurfaceWidget.h"
#include "korvex/DebugOutput.h"

using namespace korvex::cmd;
namespace rules = korvex::playback;

namespace {
constexpr int kHighSpeedPeriodMs = 1000;
}  // namespace

void CKorvexDlg::UpdatePlayState() {
    if (!m_pPlayer) return;
    using namespace korvex::mainwnd;
    FillStatusTexts();
    const std::int32_t state = m_pPlayer->PlayState();
    const bool playingOrPaused = state == PLAY_STATE_PLAYING || state == PLAY_STATE_PAUSED;
    // The state label shows status entry 0 to 3 of its state after two blanks; high speed
    // shows its jump as a speed.
    const int entry = state >= PLAY_STATE_CLOSED && state <= PLAY_STATE_STOPPED ? state : PLAY_STATE_CLOSED;
    QString stateText = StatusText(entry);
    if (state == PLAY_STATE_PLAYING && m_nMultiTimes != 0) {
        const std::u16string format = korvex::lang::LangQString("IDS_MainWnd_SpeedUp", u"Speed * %d").toStdU16String();
        stateText = QString::fromStdU16String(korvex::lang::FormatPackText(format, m_nMultiTimes));
    }
    m_pStateText->SetText(QStringLiteral("  ") + stateText);
    m_pFileName->SetText(state == PLAY_STATE_CLOSED ? QString()
                                                    : QFileInfo(QString::fromStdWString(m_strFilePath)).fileName());
    if (state == PLAY_STATE_CLOSED || state == PLAY_STATE_STOPPED) {
        m_pFrameTime->SetText(QString());
        m_playback.bBackPlay = false;
    }
    if (state == PLAY_STATE_STOPPED) m_pVideo->Clear();
    // The buttons and the progress slider by state; the logo never shows once a state is shown.
    SetButtonPictures(IDC_BTN_PLAY, state == PLAY_STATE_PLAYING ? kPausePictures : kPlayPictures);
    SetButtonPictures(IDC_BTN_REVERSE,
                      playingOrPaused && m_playback.bBackPlay ? kReverseActivePictures : kReversePictures);
    Control(IDC_BTN_REVERSE)->setEnabled(playingOrPaused);
    if (playingOrPaused) {
        m_pProgress->SetRange(0, rules::kProgressRange);
    } else {
        m_pProgress->SetRange(0, 0);
        m_pProgress->SetPos(0);
    }
    Control(IDC_LOGO)->hide();
    // High speed jumps only while playing; a running timer keeps its rhythm when the jump
    // changes, and closing the file ends high speed.
    if (state == PLAY_STATE_CLOSED) m_nMultiTimes = 0;
    if (state == PLAY_STATE_PLAYING && m_nMultiTimes != 0) {
        if (!m_timers.IsActive(TIMER_HIGH_SPEED)) m_timers.Set(TIMER_HIGH_SPEED, kHighSpeedPeriodMs);
    } else {
        m_timers.Kill(TIMER_HIGH_SPEED);
    }
    if (state == PLAY_STATE_CLOSED || state == PLAY_STATE_STOPPED) {
        m_pPlayer->Reports().ClearWatermark();
        if (m_pEvidenceTools) m_pEvidenceTools->OnWatermarkCleared();
    }
    UpdateMinimumSize();
    // On top "when playing" follows play and pause.
    ApplyOnTop(m_nOnTopMode);
    FillButtonTips();
    ApplyButtonTips();
    for (int id = IDC_BTN_PLAYLIST_ADD; id <= IDC_BTN_HIDE_PLAYLIST; ++id)
        if (QWidget *button = Control(id)) button->update();
}

void CKorvexDlg::DrawStatus() {
    if (!m_pPlayer) return;
    CPlayerCore &player = *m_pPlayer;
    CPlayCtrlProxy *proxy = player.Proxy();
    const std::uint32_t fileTime = player.FileTime();
    const std::uint32_t totalFrames = player.TotalFrames();
    std::uint32_t frame = 0, played = 0, pos = 0;
    SPLAY_TIME now{};
    bool nowValid = false;
    if (proxy && totalFrames != 0) {
        played = proxy->GetPlayedTime();
        frame = proxy->GetCurrentFrameNum();
        if (frame == UINT32_MAX) {
            korvex::debugOutputF("CKorvexDlg::DrawStatus() lCurrentFrame=%d", -1);
            frame = 0;
            played = 0;
        }
        // The progress follows the recorder's clock from the first time seen in the file; the
        // first tick only takes that time.
        if (!m_bFirstTimeValid) {
            m_bFirstTimeValid = proxy->GetSystemTime(&m_stFirstTime) == 1 && rules::IsSet(m_stFirstTime);
            now = m_stFirstTime;
            nowValid = m_bFirstTimeValid;
        } else if (proxy->GetSystemTime(&now) == 1) {
            nowValid = rules::IsSet(now);
            pos = rules::ProgressFromStreamTime(fileTime, totalFrames, frame, m_stFirstTime, now);
        }
    } else if (proxy && player.EngineType() == ENGINE_COMMON_FORMAT) {
        // A common-format file has no frame numbers and no recorder's clock: its place is the
        // pipeline's position.
        played = proxy->GetPlayedTime();
        pos = rules::ProgressFromPlayedTime(played, fileTime);
    }
    if (proxy) player.StorePosition(played, frame);
    const std::int32_t state = player.PlayState();
    if (state != PLAY_STATE_PLAYING && state != PLAY_STATE_PAUSED) return;
    QString line = QString::fromStdString(rules::StatusLine(frame, totalFrames, played, fileTime));
    // Operators name moments by the recorder's clock: it goes beside the position.
    if (nowValid) line += QStringLiteral("  ") + QString::fromStdString(rules::WallClockText(now));
    m_pFrameTime->SetText(line);
    // A thumb the user holds stays where the user holds it.
    if (!m_pProgress->IsDragging())
        m_pProgress->SetPos(static_cast<int>(std::min<std::uint32_t>(pos, rules::kProgressRange)));
}

void CKorvexDlg::OnPicTextTick() {
    m_timers.Kill(TIMER_PIC_TEXT);
    {
        std::lock_guard<std::mutex> lock(m_picTextMutex);
        m_strPicText.clear();
    }
    // A still picture is drawn again without the text.
    if (m_pPlayer && m_pPlayer->PlayState() == PLAY_STATE_PAUSED && m_pPlayer->Proxy())
        m_pPlayer->Proxy()->RefreshPlay();
}
