// The main window's side of the player settings dialog: opening it on a page, and the values it
// reads from the window and hands back.
#include "CKorvexDlg.h"
#include "CPlayerSetDlg.h"

void CKorvexDlg::OpenPlayerSettings(int page) {
    CPlayerSetDlg dialog(this, this, page);
    dialog.exec();
}

PlayerOptions CKorvexDlg::PlayerSetOptions() const {
    PlayerOptions options;
    options.bHighQuality = m_playback.bHighQuality;
    options.bDeflash = m_playback.bDeflash;
    options.nPlayOptimization = m_playback.nPlayOptimization;
    options.nThrowBFrames = m_playback.nThrowBFrames;
    options.nTimerType = m_playback.nTimerType;
    options.nDisplayType = m_playback.nDisplayType;
    options.nSpeedLevel = m_playback.nSpeedLevel;
    return options;
}

void CKorvexDlg::StorePlayerSetOptions(const PlayerOptions &options) {
    m_playback.bHighQuality = options.bHighQuality;
    m_playback.bDeflash = options.bDeflash;
    m_playback.nPlayOptimization = options.nPlayOptimization;
    m_playback.nThrowBFrames = options.nThrowBFrames;
    m_playback.nTimerType = options.nTimerType;
    m_playback.nDisplayType = options.nDisplayType;
    m_playback.nSpeedLevel = options.nSpeedLevel;
}

void CKorvexDlg::ApplyPlayerSetToCore() {
    if (!m_pPlayer) return;
    // The core keeps its own reverse flag: every file starts forward, and the window's reverse
    // play is driven through the core's reverse start, not through its settings.
    PlaybackSettings settings = m_playback;
    settings.bBackPlay = m_pPlayer->Settings().bBackPlay;
    m_pPlayer->SetSettings(settings);
    m_pPlayer->ApplyPictureSettings();
}

