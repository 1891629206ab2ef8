#include "MenuResources.h"

#include <QAction>
#include <QMenu>
#include <vector>

namespace korvex::menus {
namespace {

// One entry of a menu resource: a command, a separator or a sub-menu. The texts are the ones
// the menus carry before the first language is applied; almost all are replaced then.
struct Item {
    const char *text = nullptr;  // UTF-8; null for a separator
    int id = 0;                  // command id; 0 for a separator or a sub-menu
    bool checkable = false;      // the window sets a check mark on it
    std::vector<Item> items;     // a sub-menu's entries
};

Item Command(const char *text, int id) { return {text, id, false, {}}; }
Item Checked(const char *text, int id) { return {text, id, true, {}}; }
Item Separator() { return {}; }
Item SubMenu(const char *text, std::vector<Item> items) { return {text, 0, false, std::move(items)}; }

Item LanguageMenu() {
    return SubMenu("Language", {
        Checked("Simplified Chinese", 32778), Checked("English", 32779),
        Checked("French", 32101),             Checked("Turkish", 32102),
        Checked("Russian", 32103),            Checked("Portuguese", 32104),
        Checked("Polish", 32105),             Checked("Dutch", 32106),
        Checked("Italian", 32107),            Checked("Spanish", 32108),
        Checked("German", 33050),             Checked("Finnish", 33052),
    });
}

// The play menu's entries, which the context menu begins with: the sub-menus sit at positions
// 3, 5, 6, 8 and 9, where the window relabels them.
std::vector<Item> PlayEntries() {
    return {
        Command("Play/Pause", 32786),
        Command("Stop", 32787),
        Separator(),
        SubMenu("On top display", {Checked("Always", 32788), Checked("When playing", 32790),
                                   Checked("Never", 32789)}),
        Separator(),
        SubMenu("Play Control", {Checked("Reverse Playback", 32791), Command("Locate", 32792),
                                 Command("Frame Forward", 32793), Command("Frame Backward", 32794),
                                 Command("Speed Up", 32795), Command("Speed Down", 32796)}),
        SubMenu("Mode", {Command("Play", 32797), Command("Playlist Play", 32798),
                         Command("Repeat", 32820), Command("Playlist Repeat", 32799)}),
        Separator(),
        SubMenu("View", {Command("Full Screen", 32800), Separator(), Command("Normal Size", 32801),
                         Command("Double Size", 32802), Command("Half Size", 33031),
                         Command("Quarter Size", 33032), Command("Fixed Size", 33023), Separator(),
                         Checked("High Quality Display", 32803), Command("Watermark", 32804),
                         Command("Image Control", 32805), Command("Color Adjust", 32806), Separator(),
                         Checked("Text In", 33048), Checked("Move Detect", 33053)}),
        SubMenu("Sound", {Command("Volume Up", 32807), Command("Volume Down", 32808),
                          Checked("Mute", 32809)}),
    };
}

Item MainMenu() {
    return SubMenu("Menu", {
        // Language at 0 and "Open Recently Played" at 3.
        SubMenu("File", {LanguageMenu(), Separator(), Command("Open File", 32780),
                         SubMenu("Open Recently Played",
                                 {Checked("Automatically Cleared on Exit", 32781), Separator(),
                                  Command("Clear the Following Played Files", 32782),
                                  Command("Recent File", ID_RECENT_PLACEHOLDER)}),
                         Separator(), Command("File Information", 32783), Command("Close File", 32784),
                         Separator(), Command("Exit", 32785)}),
        SubMenu("Play", PlayEntries()),
        SubMenu("Tool", {Command("Capture", 32810), Command("Continuous Capture", 32811),
                         Command("Cut", 32812), Command("Merge", 32813), Command("Convert", 32814),
                         Command("WAV2G722", 32821), Command("Partial Zoom-in", 32815)}),
        SubMenu("Setting", {Command("Player Setting", 32816)}),
        SubMenu("Help", {Command("Hot Keys", 32818), Command("About", 32819)}),
    });
}

Item ContextMenu() {
    std::vector<Item> entries = PlayEntries();
    // The high-speed pop-up at 15.
    entries.insert(entries.end(),
                   {Separator(), Command("Capture", 32810), Command("Continuous Capture", 32811), Separator(),
                    Command("Player Setting", 32816),
                    SubMenu("Fast Play", {Command("32X", 33045), Command("100X", 33046), Command("300X", 33047)})});
    return SubMenu("Context", std::move(entries));
}

Item ToolboxMenu() {
    return SubMenu("Toolbox", {Command("Capture", 32810), Command("Continuous Capture", 32811),
                               Command("Cut", 32812), Command("Merge", 32813), Command("Convert", 32814),
                               Command("Partial Zoom-in", 32815), Command("WAV2G722", 32821)});
}

Item PlayModeMenu() {
    return SubMenu("Mode", {Command("Play", 32797), Command("Playlist Play", 32798), Command("Repeat", 32820),
                            Command("Playlist Repeat", 32799)});
}

// A text shown as written: '&' would otherwise mark a mnemonic.
QString Literal(const QString &text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
    return escaped;
}

void Fill(QMenu *menu, const std::vector<Item> &items) {
    for (const Item &item : items) {
        if (!item.text) {
            menu->addSeparator();
        } else if (item.id == 0) {
            QMenu *sub = menu->addMenu(Literal(QString::fromUtf8(item.text)));
            Fill(sub, item.items);
        } else {
            QAction *action = menu->addAction(Literal(QString::fromUtf8(item.text)));
            action->setData(item.id);
            action->setCheckable(item.checkable);
        }
    }
}

template <typename Fn>
void ForEachCommand(const QMenu *menu, int id, Fn &&fn) {
    for (QAction *action : menu->actions()) {
        if (QMenu *sub = action->menu()) ForEachCommand(sub, id, fn);
        else if (CommandId(action) == id) fn(action);
    }
}

}  // namespace

QMenu *LoadMenuResource(int resourceId, QWidget *parent) {
    Item root;
    switch (resourceId) {
    case IDR_MAIN_MENU: root = MainMenu(); break;
    case IDR_TOOLBOX_MENU: root = ToolboxMenu(); break;
    case IDR_PLAYMODE_MENU: root = PlayModeMenu(); break;
    case IDR_CONTEXT_MENU: root = ContextMenu(); break;
    default: return nullptr;
    }
    auto *menu = new QMenu(QString::fromUtf8(root.text), parent);
    menu->setObjectName(QString::number(resourceId));
    Fill(menu, root.items);
    return menu;
}

int CommandId(const QAction *action) {
    if (!action || action->isSeparator() || action->menu()) return 0;
    bool ok = false;
    const int id = action->data().toInt(&ok);
    return ok ? id : 0;
}

QAction *FindCommand(const QMenu *menu, int id) {
    QAction *found = nullptr;
    if (menu) ForEachCommand(menu, id, [&](QAction *action) {
        if (!found) found = action;
    });
    return found;
}

int RemoveCommand(QMenu *menu, int id) {
    if (!menu) return 0;
    std::vector<QAction *> doomed;
    ForEachCommand(menu, id, [&](QAction *action) { doomed.push_back(action); });
    // Each action belongs to the menu that created it; deleting it takes it out of that menu.
    for (QAction *action : doomed) delete action;
    return static_cast<int>(doomed.size());
}

QAction *ActionAt(const QMenu *menu, int position) {
    if (!menu) return nullptr;
    const QList<QAction *> actions = menu->actions();
    return position >= 0 && position < actions.size() ? actions.at(position) : nullptr;
}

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

bool SetPositionText(QMenu *menu, int position, const QString &text) {
    QAction *action = ActionAt(menu, position);
    if (!action || action->isSeparator()) return false;
    action->setText(Literal(text));
    return true;
}

void CheckCommand(QMenu *menu, int id, bool checked) {
    if (menu) ForEachCommand(menu, id, [&](QAction *action) { action->setChecked(checked); });
}

void EnableCommand(QMenu *menu, int id, bool enabled) {
    if (menu) ForEachCommand(menu, id, [&](QAction *action) { action->setEnabled(enabled); });
}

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
