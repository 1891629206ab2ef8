// The four menus of the main window: loading and trimming them, their labels in the current
// language, their enabled states and check marks, and opening them.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "CKorvexDlg.h"
#include "LanguageList.h"
#include "MenuResources.h"
#include "QtPackResources.h"

using namespace korvex::menus;

namespace {

// Items of the main menu (and the toolbox) that need an open file, by the states that allow
// them: any state but closed, or playing and paused only.
constexpr int kMainWhileOpen[] = {32783, 32784, 32786, 32787, 32801, 32802, 33031, 33032};
constexpr int kMainWhilePlayingOrPaused[] = {32792, 32793, 32794, 32795, 32796, 32800, 32791,
                                             32810, 32811, 32812, 32815};
// The context menu is stricter: in the stopped state only play/pause and stop remain.
constexpr int kContextWhileOpen[] = {32786, 32787};
constexpr int kContextWhilePlayingOrPaused[] = {32791, 32792, 32793, 32794, 32795, 32796, 32800,
                                                32801, 32802, 33031, 33032, 32810, 32811};

}  // namespace

void CKorvexDlg::LoadMenus() {
    if (m_pMainMenu) return;
    m_pMainMenu = LoadMenuResource(IDR_MAIN_MENU, this);
    m_pToolboxMenu = LoadMenuResource(IDR_TOOLBOX_MENU, this);
    m_pPlayModeMenu = LoadMenuResource(IDR_PLAYMODE_MENU, this);
    m_pContextMenu = LoadMenuResource(IDR_CONTEXT_MENU, this);

    // Merging and conversion are not offered; the recent files replace the placeholder.
    RemoveCommand(m_pMainMenu, ID_RECENT_PLACEHOLDER);
    for (QMenu *menu : {m_pMainMenu, m_pToolboxMenu})
        for (int id : {32813, 32814}) RemoveCommand(menu, id);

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

    // Until the title band carries its menu button, the main menu's pop-ups sit on the menu bar.
    for (QAction *action : m_pMainMenu->actions()) {
        if (QMenu *sub = action->menu()) {
            m_pMenuBar->addMenu(sub);
            refreshBeforeShow(sub);
        }
    }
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
        CheckCommand(menu, 32781, m_persisted.m_bClearPlayedFile);
        CheckCommand(menu, 32788, m_nOnTopMode == 2);
        CheckCommand(menu, 32790, m_nOnTopMode == 1);
        CheckCommand(menu, 32789, m_nOnTopMode == 0);
        CheckCommand(menu, 32803, m_bPicQuality);
        CheckCommand(menu, 32809, !m_bSoundOn);
        CheckCommand(menu, 32791, m_bBackPlay);
        CheckCommand(menu, 33048, m_bShowIVS);
        CheckCommand(menu, 33053, m_bShowMD);
    }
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
        SetCommandText(menu, kTextInCommand, LangQString(kTextInText));
        SetCommandText(menu, kMoveDetectCommand, LangQString(kMoveDetectText));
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
