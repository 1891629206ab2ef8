// The four menus of the main window: loading and trimming them, their labels in the current
// language, their enabled states and check marks, and opening them.
#include <QAction>
#include <QMenu>

#include "CKorvexDlg.h"
#include "LanguageList.h"
#include "MenuResources.h"
#include "PlayModeCommands.h"
#include "QtPackResources.h"

using namespace korvex::cmd;
using namespace korvex::menus;

namespace {

// Items of the main menu (and the toolbox) that need an open file, by the states that allow
// them: any state but closed, or playing and paused only.
constexpr int kMainWhileOpen[] = {
    ID_FILE_INFO, ID_FILE_CLOSE, ID_PLAY_PAUSE, ID_PLAY_STOP,
    ID_VIEW_NORMAL_SIZE, ID_VIEW_DOUBLE_SIZE, ID_VIEW_HALF_SIZE, ID_VIEW_QUARTER_SIZE};
constexpr int kMainWhilePlayingOrPaused[] = {
    ID_PLAY_LOCATE, ID_STEP_FORWARD, ID_STEP_BACKWARD, ID_SPEED_UP, ID_SPEED_DOWN,
    ID_VIEW_FULL_SCREEN, ID_PLAY_REVERSE,
    ID_TOOL_CAPTURE, ID_TOOL_CONTINUOUS_CAPTURE, ID_TOOL_CUT, ID_TOOL_PARTIAL_ZOOM};
// The context menu is stricter: in the stopped state only play/pause and stop remain.
constexpr int kContextWhileOpen[] = {ID_PLAY_PAUSE, ID_PLAY_STOP};
constexpr int kContextWhilePlayingOrPaused[] = {
    ID_PLAY_REVERSE, ID_PLAY_LOCATE, ID_STEP_FORWARD, ID_STEP_BACKWARD, ID_SPEED_UP, ID_SPEED_DOWN,
    ID_VIEW_FULL_SCREEN, ID_VIEW_NORMAL_SIZE, ID_VIEW_DOUBLE_SIZE, ID_VIEW_HALF_SIZE, ID_VIEW_QUARTER_SIZE,
    ID_TOOL_CAPTURE, ID_TOOL_CONTINUOUS_CAPTURE};

}  // namespace

void CKorvexDlg::LoadMenus() {
    if (m_pMainMenu) return;
    m_pMainMenu = LoadMenuResource(IDR_MAIN_MENU, this);
    m_pToolboxMenu = LoadMenuResource(IDR_TOOLBOX_MENU, this);
    m_pPlayModeMenu = LoadMenuResource(IDR_PLAYMODE_MENU, this);
    m_pContextMenu = LoadMenuResource(IDR_CONTEXT_MENU, this);

    // Merging and conversion are not offered; the recent files replace the placeholder.
    RemoveCommand(m_pMainMenu, ID_RECENT_PLACEHOLDER);
    RebuildRecentMenu();
    for (QMenu *menu : {m_pMainMenu, m_pToolboxMenu})
        for (int id : {ID_TOOL_MERGE, ID_TOOL_CONVERT}) RemoveCommand(menu, id);

    // One dispatcher: every item hands its command id to OnCommand.
    auto connectItems = [this](auto &self, QMenu *menu) -> void {
        for (QAction *action : menu->actions()) {
            if (QMenu *sub = action->menu()) {
                self(self, sub);
            } else if (const int id = korvex::menus::CommandId(action)) {
                connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
            }
        }
    };
    // States are refreshed before a menu shows, so what the user sees is current.
    auto refreshBeforeShow = [this](QMenu *menu) {
        connect(menu, &QMenu::aboutToShow, this, &CKorvexDlg::UpdateMenuState);
    };
    for (QMenu *menu : {m_pMainMenu, m_pToolboxMenu, m_pPlayModeMenu, m_pContextMenu}) {
        connectItems(connectItems, menu);
        refreshBeforeShow(menu);
    }
    // The title band's menu button looks pressed while the main menu is open.
    connect(m_pMainMenu, &QMenu::aboutToHide, this, [this] {
        m_ePressedButton = korvex::mainwnd::TitleButton::None;
        update();
    });
}

QMenu *CKorvexDlg::Menu(int resourceId) const {
    switch (resourceId) {
    case IDR_MAIN_MENU: return m_pMainMenu;
    case IDR_TOOLBOX_MENU: return m_pToolboxMenu;
    case IDR_PLAYMODE_MENU: return m_pPlayModeMenu;
    case IDR_CONTEXT_MENU: return m_pContextMenu;
    default: return nullptr;
    }
}

void CKorvexDlg::PopupMainMenu(const QPoint &globalPos) { PopupMenu(IDR_MAIN_MENU, globalPos); }

void CKorvexDlg::PopupMenu(int resourceId, const QPoint &globalPos) {
    if (QMenu *menu = Menu(resourceId)) menu->popup(globalPos);
}

void CKorvexDlg::UpdateMenuState() {
    if (!m_pPlayer) return;
    const std::int32_t state = m_pPlayer->PlayState();
    const bool open = state != PLAY_STATE_CLOSED;
    const bool playingOrPaused = state == PLAY_STATE_PLAYING || state == PLAY_STATE_PAUSED;

    for (QMenu *menu : {m_pMainMenu, m_pToolboxMenu}) {
        for (int id : kMainWhileOpen) EnableCommand(menu, id, open);
        for (int id : kMainWhilePlayingOrPaused) EnableCommand(menu, id, playingOrPaused);
    }
    for (int id : kContextWhileOpen) EnableCommand(m_pContextMenu, id, open);
    for (int id : kContextWhilePlayingOrPaused) EnableCommand(m_pContextMenu, id, playingOrPaused);

    for (QMenu *menu : {m_pMainMenu, m_pToolboxMenu, m_pPlayModeMenu, m_pContextMenu}) {
        CheckCommand(menu, ID_RECENT_AUTO_CLEAR, m_persisted.ClearPlayedFile());
        for (const korvex::PlayModeCommand &mode : korvex::kPlayModeCommands)
            CheckCommand(menu, mode.nCommand, mode.eMode == m_playlist.EffectiveMode());
        CheckCommand(menu, ID_TOP_ALWAYS, m_nOnTopMode == 2);
        CheckCommand(menu, ID_TOP_WHEN_PLAYING, m_nOnTopMode == 1);
        CheckCommand(menu, ID_TOP_NEVER, m_nOnTopMode == 0);
        CheckCommand(menu, ID_VIEW_HIGH_QUALITY, m_playback.bHighQuality);
        CheckCommand(menu, ID_SOUND_MUTE, !m_playback.bSoundOn);
        CheckCommand(menu, ID_PLAY_REVERSE, m_playback.bBackPlay);
        CheckCommand(menu, ID_VIEW_TEXT_IN, m_bShowIVS);
        CheckCommand(menu, ID_VIEW_MOVE_DETECT, m_bShowMD);
        CheckCommand(menu, ID_VIEW_FIXED_SIZE, m_bFixedSize);
        CheckCommand(menu, ID_TOOL_CONTINUOUS_CAPTURE, m_bContinuousCapture);
    }
    CheckCommand(m_pContextMenu, ID_HIGH_SPEED_32, m_nMultiTimes == 32);
    CheckCommand(m_pContextMenu, ID_HIGH_SPEED_100, m_nMultiTimes == 100);
    CheckCommand(m_pContextMenu, ID_HIGH_SPEED_300, m_nMultiTimes == 300);
    CheckCommand(m_pContextMenu, ID_VIEW_FULL_SCREEN, m_bFullScreen);
    for (const korvex::lang::LanguageEntry &e : korvex::lang::kLanguages)
        CheckCommand(m_pMainMenu, e.nMenuCommand, e.nNumber == Language());
}

// The labels come from the menu text slots (FillMenuTexts), by position for the pop-ups and by
// command id for the items; a command a menu does not hold is passed over.
void CKorvexDlg::RelabelMenus() {
    using namespace korvex::lang;
    auto byPosition = [this](QMenu *menu, const auto &positions) {
        for (const PositionSlot &p : positions)
            SetPositionText(p.nParent < 0 ? menu : SubMenuAt(menu, p.nParent), p.nPosition,
                            m_strMenuTexts[static_cast<std::size_t>(p.nSlot)]);
    };
    auto byCommand = [this](QMenu *menu, const auto &commands) {
        for (const CommandSlot &c : commands)
            SetCommandText(menu, c.nCommand, m_strMenuTexts[static_cast<std::size_t>(c.nSlot)]);
    };
    auto ownLookups = [](QMenu *menu) {
        SetCommandText(menu, ID_VIEW_TEXT_IN, LangQString(kTextInText));
        SetCommandText(menu, ID_VIEW_MOVE_DETECT, LangQString(kMoveDetectText));
    };

    if (m_pMainMenu) {
        byPosition(m_pMainMenu, kMainMenuPositions);
        byCommand(m_pMainMenu, kMainMenuCommands);
        // Languages 3 to 12 carry fixed names: Chinese under Chinese, English under the rest.
        for (const LanguageEntry &e : kLanguages) {
            const std::u16string_view name = FixedLanguageName(e, Language());
            if (!name.empty())
                SetCommandText(m_pMainMenu, e.nMenuCommand,
                               QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size())));
        }
        ownLookups(m_pMainMenu);
    }
    if (m_pContextMenu) {
        byPosition(m_pContextMenu, kContextMenuPositions);
        SetPositionText(m_pContextMenu, kContextMenuHighSpeedPosition, LangQString(kHighSpeedPlayText));
        byCommand(m_pContextMenu, kContextMenuCommands);
        ownLookups(m_pContextMenu);
    }
    byCommand(m_pToolboxMenu, kToolboxMenuCommands);
    byCommand(m_pPlayModeMenu, kPlayModeMenuCommands);
}
