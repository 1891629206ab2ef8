#pragma once
// The player's hot keys: one table that the main window's keyboard and double-click handling
// is generated from and that the settings dialog's hot-key list shows, row for row, so the
// keys the list describes are the keys the window obeys. Target korvex_hotkeys (Qt Core and
// the language lookup only), so that any dialog can show the list.
#include <QString>
#include <Qt>

#include <array>
#include <vector>

#include "korvex/LangText.h"

namespace korvex {

// What the user does: a key (with or without Ctrl) or a double click on the picture.
enum class HotKeyInput { Key, DoubleClick };

struct HotKey {
    HotKeyInput input;
    int key;                          // Qt::Key for HotKeyInput::Key; 0 for a mouse hot key
    Qt::KeyboardModifiers modifiers;  // Qt::ControlModifier or Qt::NoModifier: only Ctrl counts
    int commandId;                    // what the main window's dispatcher is sent (CommandIds.h)
    LangText text;                    // "Control Command": what it does
    LangText keyText;                 // "Hot Keys" for a key, "Mouse HotKey" for a gesture
};

// Every hot key, in the order of the settings dialog's list.
const std::vector<HotKey> &HotKeyTable();

// The key of a gesture, or null when the table has none.
const HotKey *FindHotKey(HotKeyInput input);

// What the main window does with a key press. Only the Ctrl state is read (Shift, Alt and the
// keypad are ignored). A row that matches acts; a key whose row is without Ctrl does nothing
// with Ctrl held (Ctrl+Up is not Up) but still stops there; Space, Esc and Enter stop there and
// do nothing, so they neither press a button nor close the window. Anything else is not the
// player's and goes on to the focused control.
struct KeyDisposition {
    const HotKey *hotKey = nullptr;  // the row that acts, or null
    bool swallowed = false;          // the key stops at the window
};
KeyDisposition DisposeKey(int key, Qt::KeyboardModifiers modifiers);

// The settings dialog's hot-key list: its four columns ("Control Command", "Mouse HotKey",
// "Combination Key", "Hot Keys"), and a row's four cells as texts to look up (an empty LangText
// for a cell the hot key does not use) or, looked up, in the current language (empty there).
inline constexpr int kHotKeyListColumns = 4;
std::array<QString, kHotKeyListColumns> HotKeyListTitles();
std::array<LangText, kHotKeyListColumns> HotKeyListCells(const HotKey &hotKey);
std::array<QString, kHotKeyListColumns> HotKeyListRow(const HotKey &hotKey);

}  // namespace korvex
