// The main window's side of the player settings dialog: opening it on a page, and the values it
// reads from the window and hands back.
#include "CKorvexDlg.h"
#include "CPlayerSetDlg.h"

void CKorvexDlg::OpenPlayerSettings(int page) {
    CPlayerSetDlg dialog(this, this, page);
    dialog.exec();
}

namespace {
// The playback settings the dialog edits, one list for both directions. The speed level is not
// among them: the dialog reads it from the player core and hands it back there.
template <typename To, typename From>
void CopyPlayerSetFields(To &to, const From &from) {
    to.bHighQuality = from.bHighQuality;
    to.bDeflash = from.bDeflash;
    to.nPlayOptimization = from.nPlayOptimization;
    to.nThrowBFrames = from.nThrowBFrames;
    to.nTimerType = from.nTimerType;
    to.nDisplayType = from.nDisplayType;
}
}  // namespace

PlayerOptions CKorvexDlg::PlayerSetOptions() const {
    PlayerOptions options;
    CopyPlayerSetFields(options, m_playback);
    options.nSpeedLevel = SpeedLevel();
    return options;
}

void CKorvexDlg::StorePlayerSetOptions(const PlayerOptions &options) { CopyPlayerSetFields(m_playback, options); }

void CKorvexDlg::ApplyPlayerSetToCore() {
    if (!m_pPlayer) return;
    // The core keeps its own reverse flag: every file starts forward, and the window's reverse
    // play is driven through the core's reverse start, not through its settings.
    PlaybackSettings settings = m_playback;
    settings.bBackPlay = m_pPlayer->Settings().bBackPlay;
    m_pPlayer->SetSettings(settings);
    m_pPlayer->ApplyPictureSettings();
}

