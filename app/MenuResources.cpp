/*
 * Builds the player's menus from nested Item trees and finds their items again by command id. Each
 * builder returns a root Item whose text titles the pop-up. LoadMenuResource turns that Item into
 * a QMenu through Fill, which escapes every text with Literal and stores every command id in its
 * action's data. The lookup helpers walk the built tree depth-first through ForEachCommand,
 * comparing the ids that CommandId reads back, or index one pop-up's entries with ActionAt.
 * ShownText turns a Literal text back into what was given.
 */
#include "MenuResources.h"

#include <QAction>
#include <QMenu>
#include <vector>

namespace korvex::menus {
namespace {

using namespace korvex::cmd;

// One entry of a menu resource: a command, a separator or a sub-menu. The texts are the ones
// the menus carry before the first language is applied; almost all are replaced then.
struct Item {
    const char *text = nullptr;  // UTF-8; null for a separator
    int id = 0;                  // command id; 0 for a separator or a sub-menu
    bool checkable = false;      // the window sets a check mark on it
    std::vector<Item> items;     // a sub-menu's entries
};

// Command and Checked need a nonzero id, because Fill treats any entry that has text and id 0 as a
// sub-menu.
Item Command(const char *text, int id) { return {text, id, false, {}}; }
Item Checked(const char *text, int id) { return {text, id, true, {}}; }
// All fields keep their defaults, so it is the null text that makes Fill add a separator.
Item Separator() { return {}; }
Item SubMenu(const char *text, std::vector<Item> items) { return {text, 0, false, std::move(items)}; }

Item LanguageMenu() {
    return SubMenu("Language", {
        Checked("Simplified Chinese", ID_LANG_CHINESE_SI), Checked("English", ID_LANG_ENGLISH),
        Checked("French", ID_LANG_FRENCH),                 Checked("Turkish", ID_LANG_TURKISH),
        Checked("Russian", ID_LANG_RUSSIAN),               Checked("Portuguese", ID_LANG_PORTUGUESE),
        Checked("Polish", ID_LANG_POLISH),                 Checked("Dutch", ID_LANG_DUTCH),
        Checked("Italian", ID_LANG_ITALIAN),               Checked("Spanish", ID_LANG_SPANISH),
        Checked("German", ID_LANG_GERMAN),                 Checked("Finnish", ID_LANG_FINNISH),
    });
}

// The play menu's entries, which the context menu begins with: the sub-menus sit at positions
// 3, 5, 6, 8 and 9, where the window relabels them.
std::vector<Item> PlayEntries() {
    // Built fresh on each call, so the main menu's Play pop-up and the context menu each get their
    // own copies of these entries and their own actions.
    return {
        Command("Play/Pause", ID_PLAY_PAUSE),
        Command("Stop", ID_PLAY_STOP),
        Separator(),
        SubMenu("On top display", {Checked("Always", ID_TOP_ALWAYS), Checked("When playing", ID_TOP_WHEN_PLAYING),
                                   Checked("Never", ID_TOP_NEVER)}),
        Separator(),
        SubMenu("Play Control", {Checked("Reverse Playback", ID_PLAY_REVERSE), Command("Locate", ID_PLAY_LOCATE),
                                 Command("Frame Forward", ID_STEP_FORWARD),
                                 Command("Frame Backward", ID_STEP_BACKWARD), Command("Speed Up", ID_SPEED_UP),
                                 Command("Speed Down", ID_SPEED_DOWN)}),
        SubMenu("Mode", {Checked("Play", ID_MODE_SINGLE_PLAY), Checked("Playlist Play", ID_MODE_LIST_PLAY),
                         Checked("Repeat", ID_MODE_SINGLE_REPEAT), Checked("Playlist Repeat", ID_MODE_LIST_REPEAT)}),
        Separator(),
        SubMenu("View", {Checked("Full Screen", ID_VIEW_FULL_SCREEN), Separator(),
                         Command("Normal Size", ID_VIEW_NORMAL_SIZE), Command("Double Size", ID_VIEW_DOUBLE_SIZE),
                         Command("Half Size", ID_VIEW_HALF_SIZE), Command("Quarter Size", ID_VIEW_QUARTER_SIZE),
                         Checked("Fixed Size", ID_VIEW_FIXED_SIZE), Separator(),
                         Checked("High Quality Display", ID_VIEW_HIGH_QUALITY), Command("Watermark", ID_VIEW_WATERMARK),
                         Command("Image Control", ID_VIEW_IMAGE_CONTROL),
                         Command("Color Adjust", ID_VIEW_COLOR_ADJUST), Separator(),
                         Checked("Text In", ID_VIEW_TEXT_IN), Checked("Move Detect", ID_VIEW_MOVE_DETECT)}),
        SubMenu("Sound", {Command("Volume Up", ID_SOUND_UP), Command("Volume Down", ID_SOUND_DOWN),
                          Checked("Mute", ID_SOUND_MUTE)}),
    };
}

Item MainMenu() {
    return SubMenu("Menu", {
        // Language at 0 and "Open Recently Played" at 3.
        SubMenu("File", {LanguageMenu(), Separator(), Command("Open File", ID_FILE_OPEN),
                         SubMenu("Open Recently Played",
                                 {Checked("Automatically Cleared on Exit", ID_RECENT_AUTO_CLEAR), Separator(),
                                  Command("Clear the Following Played Files", ID_RECENT_CLEAR),
                                  Command("Recent File", ID_RECENT_PLACEHOLDER)}),
                         Separator(), Command("File Information", ID_FILE_INFO), Command("Close File", ID_FILE_CLOSE),
                         Separator(), Command("Exit", ID_FILE_EXIT)}),
        SubMenu("Play", PlayEntries()),
        SubMenu("Tool", {Command("Capture", ID_TOOL_CAPTURE), Checked("Continuous Capture", ID_TOOL_CONTINUOUS_CAPTURE),
                         Command("Cut", ID_TOOL_CUT), Command("Merge", ID_TOOL_MERGE),
                         Command("Convert", ID_TOOL_CONVERT), Command("WAV2G722", ID_TOOL_WAV2G722),
                         Command("Partial Zoom-in", ID_TOOL_PARTIAL_ZOOM)}),
        SubMenu("Setting", {Command("Player Setting", ID_SETTING_PLAYER)}),
        SubMenu("Help", {Command("Hot Keys", ID_HELP_HOT_KEYS), Command("About", ID_HELP_ABOUT)}),
    });
}

Item ContextMenu() {
    // Starts from the ten play entries at positions 0 to 9, so the six entries added here take
    // positions 10 to 15 and Fast Play lands at 15.
    std::vector<Item> entries = PlayEntries();
    // The high-speed pop-up at 15.
    entries.insert(entries.end(),
                   {Separator(), Command("Capture", ID_TOOL_CAPTURE),
                    Checked("Continuous Capture", ID_TOOL_CONTINUOUS_CAPTURE), Separator(),
                    Command("Player Setting", ID_SETTING_PLAYER),
                    SubMenu("Fast Play", {Checked("32X", ID_HIGH_SPEED_32), Checked("100X", ID_HIGH_SPEED_100),
                                          Checked("300X", ID_HIGH_SPEED_300)})});
    return SubMenu("Context", std::move(entries));
}

// Holds the same command ids as the Tool pop-up in a different order, so only lookups by id, not
// by position, carry over between the two.
Item ToolboxMenu() {
    return SubMenu("Toolbox", {Command("Capture", ID_TOOL_CAPTURE),
                               Checked("Continuous Capture", ID_TOOL_CONTINUOUS_CAPTURE), Command("Cut", ID_TOOL_CUT),
                               Command("Merge", ID_TOOL_MERGE), Command("Convert", ID_TOOL_CONVERT),
                               Command("Partial Zoom-in", ID_TOOL_PARTIAL_ZOOM), Command("WAV2G722", ID_TOOL_WAV2G722)});
}

Item PlayModeMenu() {
    return SubMenu("Mode", {Checked("Play", ID_MODE_SINGLE_PLAY), Checked("Playlist Play", ID_MODE_LIST_PLAY),
                            Checked("Repeat", ID_MODE_SINGLE_REPEAT), Checked("Playlist Repeat", ID_MODE_LIST_REPEAT)});
}

// A text shown as written: '&' would otherwise mark a mnemonic.
QString Literal(const QString &text) {
    // Doubling every '&' makes Qt draw it once and mark no mnemonic: "R&D" becomes "R&&D" and is
    // shown as R&D.
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
    return escaped;
}

// The kind of each entry is chosen by its fields, in this order: a null text gives a separator,
// then id 0 gives a sub-menu filled recursively, and anything else gives a command action.
void Fill(QMenu *menu, const std::vector<Item> &items) {
    for (const Item &item : items) {
        if (!item.text) {
            menu->addSeparator();
        } else if (item.id == 0) {
            // addMenu makes the new sub-menu a child of `menu`, so freeing the root frees the
            // whole tree.
            QMenu *sub = menu->addMenu(Literal(QString::fromUtf8(item.text)));
            Fill(sub, item.items);
        } else {
            QAction *action = menu->addAction(Literal(QString::fromUtf8(item.text)));
            // CommandId reads this value back, and every lookup by id depends on it being an int.
            action->setData(item.id);
            action->setCheckable(item.checkable);
        }
    }
}

// Calls fn on each command action with `id`, depth-first in entry order. A sub-menu's own action
// is descended into and never compared, so fn only sees actions that carry an id.
template <typename Fn>
void ForEachCommand(const QMenu *menu, int id, Fn &&fn) {
    for (QAction *action : menu->actions()) {
        if (QMenu *sub = action->menu()) ForEachCommand(sub, id, fn);
        else if (CommandId(action) == id) fn(action);
    }
}

}  // namespace

// An unknown id returns before anything is allocated. The root's text becomes the pop-up's title
// and the resource id its object name; Qt's parent-child ownership lets `parent` free the menu.
QMenu *LoadMenuResource(int resourceId, QWidget *parent) {
    Item root;
    switch (resourceId) {
    case cmd::IDR_MAIN_MENU: root = MainMenu(); break;
    case cmd::IDR_TOOLBOX_MENU: root = ToolboxMenu(); break;
    case cmd::IDR_PLAYMODE_MENU: root = PlayModeMenu(); break;
    case cmd::IDR_CONTEXT_MENU: root = ContextMenu(); break;
    default: return nullptr;
    }
    auto *menu = new QMenu(QString::fromUtf8(root.text), parent);
    menu->setObjectName(QString::number(resourceId));
    Fill(menu, root.items);
    return menu;
}

// Separator and sub-menu entries give 0 whatever their data holds. Data that is missing or cannot
// convert to an int fails the ok check and also gives 0.
int CommandId(const QAction *action) {
    if (!action || action->isSeparator() || action->menu()) return 0;
    bool ok = false;
    const int id = action->data().toInt(&ok);
    return ok ? id : 0;
}

// When one id appears more than once, the first match in entry order wins, with the search
// descending into each sub-menu where it stands.
QAction *FindCommand(const QMenu *menu, int id) {
    QAction *found = nullptr;
    if (menu) ForEachCommand(menu, id, [&](QAction *action) {
        if (!found) found = action;
    });
    return found;
}

// All matches are collected before any is deleted, so the walk never passes over an action freed
// under it; a null menu removes nothing.
int RemoveCommand(QMenu *menu, int id) {
    if (!menu) return 0;
    std::vector<QAction *> doomed;
    ForEachCommand(menu, id, [&](QAction *action) { doomed.push_back(action); });
    // Each action belongs to the menu that created it; deleting it takes it out of that menu.
    for (QAction *action : doomed) delete action;
    return static_cast<int>(doomed.size());
}

// Positions count every entry: in the context menu, for example, 2 is a separator and 15 is the
// Fast Play sub-menu.
QAction *ActionAt(const QMenu *menu, int position) {
    if (!menu) return nullptr;
    const QList<QAction *> actions = menu->actions();
    return position >= 0 && position < actions.size() ? actions.at(position) : nullptr;
}

// Null outside the range, and also for a command or separator entry.
QMenu *SubMenuAt(const QMenu *menu, int position) {
    QAction *action = ActionAt(menu, position);
    return action ? action->menu() : nullptr;
}

bool SetCommandText(QMenu *menu, int id, const QString &text) {
    bool found = false;
    if (menu) ForEachCommand(menu, id, [&](QAction *action) {
        action->setText(Literal(text));
        found = true;
    });
    return found;
}

// The text of a sub-menu's entry is that sub-menu's title, so this renames sub-menus too; a
// separator gives false.
bool SetPositionText(QMenu *menu, int position, const QString &text) {
    QAction *action = ActionAt(menu, position);
    if (!action || action->isSeparator()) return false;
    action->setText(Literal(text));
    return true;
}

// Works on one menu tree: a mode command that sits in the main, context and play-mode menus must
// be checked in each of them.
void CheckCommand(QMenu *menu, int id, bool checked) {
    if (menu) ForEachCommand(menu, id, [&](QAction *action) { action->setChecked(checked); });
}

void EnableCommand(QMenu *menu, int id, bool enabled) {
    if (menu) ForEachCommand(menu, id, [&](QAction *action) { action->setEnabled(enabled); });
}

// Reverses Literal: an '&' skips to the character after it, so "R&&D" gives R&D and "&Open" gives
// Open. A lone '&' at the end has nothing after it and is kept.
QString ShownText(const QAction *action) {
    if (!action) return {};
    const QString text = action->text();
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size()) ++i;  // "&&" -> "&", "&x" -> "x"
        shown.append(text.at(i));
    }
    return shown;
}

}  // namespace korvex::menus
