// The main window's command table: every command id that menus, buttons, keys and gestures
// send, what it runs, where its menu items are enabled by play state and when they carry a
// check mark. The one dispatcher (OnCommand) and the menu refresh (UpdateMenuState) both read
// it, so an item can neither act nor be offered differently in two places.
#include <QAction>
#include <QCursor>
#include <QMenu>

#include <map>

#include "CEvidenceTools.h"
#include "CKorvexDlg.h"
#include "CLibraryTools.h"
#include "CWAV2G722Dlg.h"
#include "LanguageList.h"
#include "MenuResources.h"
#include "PlayModeCommands.h"

using namespace korvex::cmd;

struct CKorvexDlg::CommandRow {
    // The play states in which a menu item is enabled.
    enum class Allowed : std::uint8_t {
        Always,           // every state, no file included
        WhileOpen,        // playing, paused or stopped
        PlayingOrPaused,  // playing or paused
    };
    static bool Allows(Allowed rule, std::int32_t state) {
        switch (rule) {
        case Allowed::Always: return true;
        case Allowed::WhileOpen: return state != PLAY_STATE_CLOSED;
        case Allowed::PlayingOrPaused: return state == PLAY_STATE_PLAYING || state == PLAY_STATE_PAUSED;
        }
        return true;
    }

    // What the command does; `id` tells the rows that share a function apart.
    void (*pfnRun)(CKorvexDlg &dlg, int id);
    // Where its items are enabled: in the main and toolbox menus, and in the context menu.
    Allowed eMain = Allowed::Always;
    Allowed eContext = Allowed::Always;
    // Whether its item in menu `menu` (a menu resource id) is checked; null for an item that
    // never carries a check mark.
    bool (*pfnChecked)(const CKorvexDlg &dlg, int id, int menu) = nullptr;
};

const CKorvexDlg::CommandRow *CKorvexDlg::FindCommandRow(int id) {
    using D = CKorvexDlg;
    using Row = CommandRow;
    using Allowed = CommandRow::Allowed;
    constexpr Allowed kOpen = Allowed::WhileOpen;
    constexpr Allowed kPlaying = Allowed::PlayingOrPaused;
    static const std::map<int, Row> table = [] {
        std::map<int, Row> rows{
            // ---- File ------------------------------------------------------------------------
            {ID_FILE_OPEN, {[](D &d, int) { d.OnOpenFile(); }}},
            {ID_RECENT_AUTO_CLEAR,
             {[](D &d, int) {
                  korvex::CRecentFiles &recent = d.m_persisted.RecentFiles();
                  recent.SetAutoClear(!recent.AutoClear());
                  d.UpdateMenuState();
              },
              Allowed::Always, Allowed::Always,
              [](const D &d, int, int) { return d.m_persisted.ClearPlayedFile(); }}},
            {ID_RECENT_CLEAR, {[](D &d, int) { d.ClearRecentFiles(); }}},
            {ID_FILE_INFO, {[](D &d, int) { d.EvidenceTools().OnFileInfo(); }, kOpen}},
            {ID_FILE_CLOSE, {[](D &d, int) { d.ClosePlayFile(); }, kOpen}},
            {ID_FILE_EXIT, {[](D &d, int) { d.close(); }}},
            // ---- Play ------------------------------------------------------------------------
            {ID_PLAY_PAUSE, {[](D &d, int) { d.PlayOrPause(); }, kOpen, kOpen}},
            {ID_PLAY_STOP, {[](D &d, int) { d.StopPlay(); }, kOpen, kOpen}},
            {ID_TOP_ALWAYS, {[](D &d, int) { d.ApplyOnTop(korvex::mainwnd::ON_TOP_ALWAYS); }, Allowed::Always,
                             Allowed::Always,
                             [](const D &d, int, int) { return d.m_nOnTopMode == korvex::mainwnd::ON_TOP_ALWAYS; }}},
            {ID_TOP_WHEN_PLAYING,
             {[](D &d, int) { d.ApplyOnTop(korvex::mainwnd::ON_TOP_WHEN_PLAYING); }, Allowed::Always, Allowed::Always,
              [](const D &d, int, int) { return d.m_nOnTopMode == korvex::mainwnd::ON_TOP_WHEN_PLAYING; }}},
            {ID_TOP_NEVER, {[](D &d, int) { d.ApplyOnTop(korvex::mainwnd::ON_TOP_NEVER); }, Allowed::Always,
                            Allowed::Always,
                            [](const D &d, int, int) { return d.m_nOnTopMode == korvex::mainwnd::ON_TOP_NEVER; }}},
            {ID_PLAY_REVERSE, {[](D &d, int) { d.SwitchBackPlay(); }, kPlaying, kPlaying,
                               [](const D &d, int, int) { return d.m_playback.bBackPlay; }}},
            {ID_PLAY_LOCATE, {[](D &d, int) { d.OpenPlayerSettings(SETTINGS_PAGE_LOCATE); }, kPlaying, kPlaying}},
            {ID_STEP_FORWARD, {[](D &d, int) { d.StepForward(); }, kPlaying, kPlaying}},
            {ID_STEP_BACKWARD, {[](D &d, int) { d.StepBackward(); }, kPlaying, kPlaying}},
            {ID_SPEED_UP, {[](D &d, int) { d.SpeedUp(); }, kPlaying, kPlaying}},
            {ID_SPEED_DOWN, {[](D &d, int) { d.SpeedDown(); }, kPlaying, kPlaying}},
            // ---- Play > View -----------------------------------------------------------------
            // Full screen carries its check mark in the context menu only.
            {ID_VIEW_FULL_SCREEN,
             {[](D &d, int) { d.ToggleFullScreen(); }, kPlaying, kPlaying,
              [](const D &d, int, int menu) { return menu == IDR_CONTEXT_MENU && d.m_bFullScreen; }}},
            // Stopped, the main menu still offers the sizes; the context menu does not.
            {ID_VIEW_NORMAL_SIZE, {[](D &d, int) { d.SetViewSize(korvex::mainwnd::VIEW_NORMAL); }, kOpen, kPlaying}},
            {ID_VIEW_DOUBLE_SIZE, {[](D &d, int) { d.SetViewSize(korvex::mainwnd::VIEW_DOUBLE); }, kOpen, kPlaying}},
            {ID_VIEW_HALF_SIZE, {[](D &d, int) { d.SetViewSize(korvex::mainwnd::VIEW_HALF); }, kOpen, kPlaying}},
            {ID_VIEW_QUARTER_SIZE, {[](D &d, int) { d.SetViewSize(korvex::mainwnd::VIEW_QUARTER); }, kOpen, kPlaying}},
            {ID_VIEW_FIXED_SIZE,
             {[](D &d, int) {
                  d.m_bFixedSize = !d.m_bFixedSize;
                  d.UpdateMenuState();
              },
              Allowed::Always, Allowed::Always, [](const D &d, int, int) { return d.m_bFixedSize; }}},
            {ID_VIEW_HIGH_QUALITY,
             {[](D &d, int) { d.SwitchHighQuality(); }, Allowed::Always, Allowed::Always,
              [](const D &d, int, int) { return d.m_playback.bHighQuality; }}},
            {ID_VIEW_WATERMARK, {[](D &d, int) { d.EvidenceTools().OnWatermark(); }}},
            {ID_VIEW_IMAGE_CONTROL, {[](D &d, int) { d.OpenPlayerSettings(SETTINGS_PAGE_IMAGE_CONTROL); }}},
            {ID_VIEW_COLOR_ADJUST, {[](D &d, int) { d.OpenPlayerSettings(SETTINGS_PAGE_COLOR_ADJUST); }}},
            {ID_VIEW_TEXT_IN, {[](D &d, int) { d.SwitchOverlay(d.m_bShowIVS, &CPlayCtrlProxy::EnableIVS); },
                               Allowed::Always, Allowed::Always, [](const D &d, int, int) { return d.m_bShowIVS; }}},
            {ID_VIEW_MOVE_DETECT, {[](D &d, int) { d.SwitchOverlay(d.m_bShowMD, &CPlayCtrlProxy::EnableMD); },
                                   Allowed::Always, Allowed::Always, [](const D &d, int, int) { return d.m_bShowMD; }}},
            // ---- Play > Sound ----------------------------------------------------------------
            {ID_SOUND_UP, {[](D &d, int) { d.VolumeUp(); }}},
            {ID_SOUND_DOWN, {[](D &d, int) { d.VolumeDown(); }}},
            {ID_SOUND_MUTE, {[](D &d, int) { d.SwitchSound(); }, Allowed::Always, Allowed::Always,
                             [](const D &d, int, int) { return !d.m_playback.bSoundOn; }}},
            // ---- Tool ------------------------------------------------------------------------
            {ID_TOOL_CAPTURE, {[](D &d, int) { d.OnCapture(); }, kPlaying, kPlaying}},
            {ID_TOOL_CONTINUOUS_CAPTURE, {[](D &d, int) { d.OnContinuousCapture(); }, kPlaying, kPlaying,
                                          [](const D &d, int, int) { return d.m_bContinuousCapture; }}},
            {ID_TOOL_CUT, {[](D &d, int) { d.EvidenceTools().OnCut(); }, kPlaying, kPlaying}},
            {ID_TOOL_MERGE, {[](D &d, int) { d.LibraryTools().OnMerge(); }}},
            {ID_TOOL_CONVERT, {[](D &d, int) { d.LibraryTools().OnConvert(); }}},
            {ID_TOOL_WAV2G722,
             {[](D &d, int) {
                  CWAV2G722Dlg dialog(&d);
                  dialog.exec();
              }}},
            {ID_TOOL_PARTIAL_ZOOM, {[](D &d, int) { d.OnPartialZoom(); }, kPlaying, kPlaying}},
            // ---- Setting and Help ------------------------------------------------------------
            {ID_SETTING_PLAYER, {[](D &d, int) { d.OpenPlayerSettings(SETTINGS_PAGE_BASIC); }}},
            {ID_HELP_HOT_KEYS, {[](D &d, int) { d.OpenPlayerSettings(SETTINGS_PAGE_HOT_KEYS); }}},
            {ID_HELP_ABOUT, {[](D &d, int) { d.OnAbout(); }}},
            // ---- Context menu: high-speed play -----------------------------------------------
            // Each is checked while its jump runs; picked again, it stops.
            {ID_HIGH_SPEED_32, {[](D &d, int) { d.SetHighSpeed(32); }, Allowed::Always, Allowed::Always,
                                [](const D &d, int, int) { return d.m_nMultiTimes == 32; }}},
            {ID_HIGH_SPEED_100, {[](D &d, int) { d.SetHighSpeed(100); }, Allowed::Always, Allowed::Always,
                                 [](const D &d, int, int) { return d.m_nMultiTimes == 100; }}},
            {ID_HIGH_SPEED_300, {[](D &d, int) { d.SetHighSpeed(300); }, Allowed::Always, Allowed::Always,
                                 [](const D &d, int, int) { return d.m_nMultiTimes == 300; }}},
            // ---- Buttons of the window -------------------------------------------------------
            {IDC_BTN_PLAYLIST_ADD, {[](D &d, int) { d.OnPlaylistAdd(); }}},
            {IDC_BTN_PLAYLIST_DELETE, {[](D &d, int) { d.DeleteSelectedEntry(); }}},
            {IDC_BTN_PLAYLIST_CLEAR, {[](D &d, int) { d.ClearPlaylist(); }}},
            {IDC_BTN_PLAY_MODE, {[](D &d, int) { d.PopupMenu(IDR_PLAYMODE_MENU, QCursor::pos()); }}},
            {IDC_BTN_HIDE_PLAYLIST, {[](D &d, int) { d.ShowPlaylist(!d.m_bPlaylistShown); }}},
            {IDC_BTN_STOP, {[](D &d, int) { d.StopPlay(); }}},
            {IDC_BTN_GOTO_START, {[](D &d, int) { d.JumpToStart(true); }}},
            {IDC_BTN_GOTO_END, {[](D &d, int) { d.JumpToEnd(true); }}},
            {IDC_BTN_NEXT_FRAME, {[](D &d, int) { d.StepForward(); }}},
            {IDC_BTN_LAST_FRAME, {[](D &d, int) { d.StepBackward(); }}},
            {IDC_BTN_FASTER, {[](D &d, int) { d.SpeedUp(); }}},
            {IDC_BTN_SLOWER, {[](D &d, int) { d.SpeedDown(); }}},
            {IDC_BTN_REVERSE, {[](D &d, int) { d.SwitchBackPlay(); }}},
            {IDC_BTN_SOUND, {[](D &d, int) { d.SwitchSound(); }}},
            // The language button goes between Simplified Chinese and English; from any other
            // language to Simplified Chinese.
            {IDC_BTN_LANGUAGE, {[](D &d, int) { d.ApplyLanguage(d.Language() == 1 ? 2 : 1); }}},
            {IDC_BTN_OPEN, {[](D &d, int) { d.OnCommand(ID_FILE_OPEN); }}},
            {IDC_BTN_PLAYLIST, {[](D &d, int) { d.ShowPlaylist(!d.m_bPlaylistShown); }}},
            {IDC_BTN_TOOLBOX, {[](D &d, int) { d.PopupMenu(IDR_TOOLBOX_MENU, QCursor::pos()); }}},
            {IDC_BTN_PLAY, {[](D &d, int) { d.PlayOrPause(); }}},
        };
        // The twelve languages, each checked while it is the current one.
        for (const korvex::lang::LanguageEntry &e : korvex::lang::kLanguages)
            rows.emplace(e.nMenuCommand,
                         Row{[](D &d, int id) { d.ApplyLanguage(korvex::lang::LanguageByCommand(id)->nNumber); },
                             Allowed::Always, Allowed::Always, [](const D &d, int id, int) {
                                 return korvex::lang::LanguageByCommand(id)->nNumber == d.Language();
                             }});
        // The recent files, by their slot.
        for (int id = ID_RECENT_FILE_FIRST; id <= ID_RECENT_FILE_LAST; ++id)
            rows.emplace(id, Row{[](D &d, int id) { d.OpenRecentFile(id - ID_RECENT_FILE_FIRST); }});
        // The play modes, the last one checked for any mode the others do not name.
        for (const korvex::PlayModeCommand &mode : korvex::kPlayModeCommands)
            rows.emplace(mode.nCommand, Row{[](D &d, int id) { d.SetPlayMode(PlayModeOf(id)); }, Allowed::Always,
                                            Allowed::Always, [](const D &d, int id, int) {
                                                return PlayModeOf(id) == d.m_playlist.EffectiveMode();
                                            }});
        return rows;
    }();
    const auto found = table.find(id);
    return found == table.end() ? nullptr : &found->second;
}

void CKorvexDlg::OnCommand(int id) {
    emit commandReceived(id);
    const CommandRow *row = FindCommandRow(id);
    if (row && row->pfnRun) row->pfnRun(*this, id);
}

// Before a menu shows (and after Fixed Size): every item the table knows, in every menu, is
// enabled by its menu's rule for the play state and checked by its rule.
void CKorvexDlg::UpdateMenuState() {
    if (!m_pPlayer) return;
    const std::int32_t state = m_pPlayer->PlayState();
    auto refresh = [this, state](auto &self, QMenu *menu, int resourceId) -> void {
        for (QAction *action : menu->actions()) {
            if (QMenu *sub = action->menu()) {
                self(self, sub, resourceId);
                continue;
            }
            const int id = korvex::menus::CommandId(action);
            const CommandRow *row = id ? FindCommandRow(id) : nullptr;
            if (!row) continue;
            action->setEnabled(CommandRow::Allows(resourceId == IDR_CONTEXT_MENU ? row->eContext : row->eMain, state));
            if (row->pfnChecked) {
                action->setCheckable(true);
                action->setChecked(row->pfnChecked(*this, id, resourceId));
            }
        }
    };
    for (int resourceId : {IDR_MAIN_MENU, IDR_TOOLBOX_MENU, IDR_PLAYMODE_MENU, IDR_CONTEXT_MENU})
        if (QMenu *menu = Menu(resourceId)) refresh(refresh, menu, resourceId);
}

// ---- What the rows run -------------------------------------------------------------------------

std::int32_t CKorvexDlg::PlayModeOf(int id) {
    for (const korvex::PlayModeCommand &mode : korvex::kPlayModeCommands)
        if (mode.nCommand == id) return mode.eMode;
    return korvex::CPlaylist::MODE_LIST_REPEAT;
}

void CKorvexDlg::SwitchHighQuality() {
    if (!m_pPlayer) return;
    m_playback.bHighQuality = !m_playback.bHighQuality;
    // The open file takes it at once; the next file gets it with the rest of the settings.
    PlaybackSettings settings = m_pPlayer->Settings();
    settings.bHighQuality = m_playback.bHighQuality;
    m_pPlayer->SetSettings(settings);
    m_pPlayer->ApplyPictureSettings();
}

void CKorvexDlg::SwitchOverlay(bool &shown, bool (CPlayCtrlProxy::*enable)(bool)) {
    // With no file the flag, and so its check mark, keeps its value.
    if (!m_pPlayer || m_pPlayer->PlayState() == PLAY_STATE_CLOSED) return;
    shown = !shown;
    if (CPlayCtrlProxy *proxy = m_pPlayer->Proxy()) (proxy->*enable)(shown);
    UpdatePlayState();
}

void CKorvexDlg::DeleteSelectedEntry() {
    if (m_pPlaylistBox->currentRow() >= 0 && m_pPlaylistBox->currentItem()->isSelected())
        DeletePlaylistEntry(m_pPlaylistBox->currentRow());
}
