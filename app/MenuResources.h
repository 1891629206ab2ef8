#pragma once
// The player's four menus as it carries them: the main, toolbox, play-mode and context menus.
// Each is built as the one pop-up it shows (the File / Play / Tool / Setting / Help pop-up of
// the main menu, the items of the others); every item keeps its command id in its action's
// data. The helpers find, remove and relabel items the way the window does:
// by command id anywhere in the menu's tree, or by position among a pop-up's entries (where
// separators count).
#include <QString>

#include "CommandIds.h"

class QAction;
class QMenu;
class QWidget;

namespace korvex::menus {

// Builds menu resource `resourceId` (cmd::IDR_MAIN_MENU, IDR_TOOLBOX_MENU, IDR_PLAYMODE_MENU or
// IDR_CONTEXT_MENU) as a pop-up owned by `parent`; null for another id.
QMenu *LoadMenuResource(int resourceId, QWidget *parent);

// The command id an item carries; 0 for separators and sub-menus.
int CommandId(const QAction *action);

// The item with command `id` in `menu` or any of its sub-menus; null when there is none.
QAction *FindCommand(const QMenu *menu, int id);

// Removes (and frees) every item with command `id` from `menu` and its sub-menus; the number
// removed.
int RemoveCommand(QMenu *menu, int id);

// The entry at `position` of `menu` (separators and sub-menus count); null outside the range.
QAction *ActionAt(const QMenu *menu, int position);
// The sub-menu at `position`, null when that entry is not a sub-menu.
QMenu *SubMenuAt(const QMenu *menu, int position);

// Replaces the shown text of every item with command `id` (anywhere in the tree), or of the
// entry at `position`, by `text` taken literally (an '&' stays an '&'). False when there is no
// such item.
bool SetCommandText(QMenu *menu, int id, const QString &text);
bool SetPositionText(QMenu *menu, int position, const QString &text);

// Checks or enables every item with command `id` in the tree; nothing when there is none.
void CheckCommand(QMenu *menu, int id, bool checked);
void EnableCommand(QMenu *menu, int id, bool enabled);

// The text an item shows, as a person reads it (mnemonic markers resolved).
QString ShownText(const QAction *action);

}  // namespace korvex::menus
