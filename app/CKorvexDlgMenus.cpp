// The four menus of the main window: loading and trimming them, their labels in the current
// language, their enabled states and check marks, and opening them.
#include <QAction>
#include <QMenu>

#include "CKorvexDlg.h"
#include "LanguageList.h"
#include "MenuResources.h"
#include "QtPackResources.h"

using namespace korvex::cmd;
using namespace korvex::menus;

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
