/*
 * Holds the player's hot-key table as a function-local static vector and answers two questions
 * from it: which row a double click or a key press with a given Ctrl state selects, and what the
 * settings dialog's list shows for a row. DisposeKey first stops Space, Esc, Return and Enter with
 * no row, then scans the Key rows for the pressed key and returns the first whose Ctrl state
 * matches. HotKeyListRow builds on HotKeyListCells, which places a row's texts in the four list
 * columns, and looks each non-empty cell up in the current language.
 */
#include "HotKeyTable.h"

#include "CommandIds.h"
#include "QtPackResources.h"

namespace korvex {

namespace {

constexpr Qt::KeyboardModifiers kPlain = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
// The text of the "Combination Key" column for any Ctrl row; plain rows leave that cell empty.
const LangText kCtrlText{"IDS_PlaySetDlg_Ctrl", u"Ctrl"};

// Only the Ctrl bit is tested, so Shift or Alt held alongside changes nothing: Ctrl+Shift+O still
// counts as Ctrl+O.
bool HoldsCtrl(Qt::KeyboardModifiers modifiers) { return modifiers.testFlag(Qt::ControlModifier); }

}  // namespace

// The table is built once, on the first call, and lives until program exit, so the pointers that
// FindHotKey and DisposeKey return into it stay valid.
const std::vector<HotKey> &HotKeyTable() {
    using namespace cmd;
    using In = HotKeyInput;
    // The keys with Ctrl send the commands of the go-to-start, go-to-end, open and close
    // buttons and menu items: the same actions, the on-picture text included.
    static const std::vector<HotKey> table{
        {In::DoubleClick, 0, kPlain, ID_VIEW_FULL_SCREEN,
         {"IDS_PlaySetDlg_NormalOrScreen", u"Normal/Full Screen"}, {"IDS_PlaySetDlg_DoubleClick", u"Double Click"}},
        {In::Key, Qt::Key_F2, kPlain, ID_PLAY_PAUSE,
         {"IDS_Global_PlayOrPause", u"Play/Pause"}, {"IDS_PlaySetDlg_F2", u"F2"}},
        {In::Key, Qt::Key_Period, kPlain, ID_PLAY_STOP,
         {"IDS_Global_Stop", u"Stop"}, {"IDS_PlaySetDlg_Dot", u".Dot"}},
        {In::Key, Qt::Key_Left, kPlain, ID_STEP_BACKWARD,
         {"IDS_Global_LastFrame", u"Single Frame Reverse"}, {"IDS_PlaySetDlg_Left", u"Left"}},
        {In::Key, Qt::Key_Right, kPlain, ID_STEP_FORWARD,
         {"IDS_Global_NextFrame", u"Single Frame Forward"}, {"IDS_PlaySetDlg_Right", u"Right"}},
        {In::Key, Qt::Key_Up, kPlain, ID_SOUND_UP,
         {"IDS_Global_SoundUp", u"Volume Up"}, {"IDS_PlaySetDlg_Up", u"Up"}},
        {In::Key, Qt::Key_Down, kPlain, ID_SOUND_DOWN,
         {"IDS_Global_SoundDown", u"Volume Down"}, {"IDS_PlaySetDlg_Down", u"Down"}},
        {In::Key, Qt::Key_Left, kCtrl, IDC_BTN_GOTO_START,
         {"IDS_Global_GotoStart", u"Go to Start"}, {"IDS_PlaySetDlg_Left", u"Left"}},
        {In::Key, Qt::Key_Right, kCtrl, IDC_BTN_GOTO_END,
         {"IDS_Global_GotoEnd", u"Go to End"}, {"IDS_PlaySetDlg_Right", u"Right"}},
        {In::Key, Qt::Key_O, kCtrl, ID_FILE_OPEN,
         {"IDS_Global_OpenFile", u"Open File"}, {"IDS_PlaySetDlg_O", u"O"}},
        {In::Key, Qt::Key_C, kCtrl, ID_FILE_CLOSE,
         {"IDS_Global_CloseFile", u"Close File"}, {"IDS_PlaySetDlg_C", u"C"}},
    };
    return table;
}

const HotKey *FindHotKey(HotKeyInput input) {
    // Key rows never match here, so FindHotKey(HotKeyInput::Key) returns null; for DoubleClick the
    // first such row, the full-screen one, is returned.
    for (const HotKey &row : HotKeyTable())
        if (row.input == input && input != HotKeyInput::Key) return &row;
    return nullptr;
}

KeyDisposition DisposeKey(int key, Qt::KeyboardModifiers modifiers) {
    // These four keys are answered before the table is read, so a row for any of them would never
    // act.
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return {nullptr, true};
    default:
        break;
    }
    const bool ctrl = HoldsCtrl(modifiers);
    KeyDisposition result;
    for (const HotKey &row : HotKeyTable()) {
        // Example: Ctrl+Left first meets the plain Left row, which does not match but marks the
        // key swallowed, then the Ctrl Left row matches and acts. Ctrl+Up has only the plain Up
        // row, so the result is {null, true}. Plain O has only the Ctrl O row, which sets nothing,
        // so the result is {null, false}.
        if (row.input != HotKeyInput::Key || row.key != key) continue;
        if (HoldsCtrl(row.modifiers) == ctrl) return {&row, true};
        // A key of its own without Ctrl keeps Ctrl+key from the controls (the volume slider
        // would otherwise take Ctrl+Up); a Ctrl row leaves the plain letter alone.
        if (!HoldsCtrl(row.modifiers)) result.swallowed = true;
    }
    // Reached when no row's Ctrl state matched: swallowed only if the key has a plain row.
    return result;
}

std::array<QString, kHotKeyListColumns> HotKeyListTitles() {
    using lang::LangQString;
    // The order must match the column indices that HotKeyListCells fills: 0 command, 1 mouse, 2
    // Ctrl, 3 key.
    return {LangQString("IDS_PlaySetDlg_CtrlCommand", u"Control Command"),
            LangQString("IDS_PlaySetDlg_MouseHotKey", u"Mouse HotKey"),
            LangQString("IDS_PlaySetDlg_CombinationKey", u"Combination Key"),
            LangQString("IDS_PlaySetDlg_HotKeys", u"Hot Keys")};
}

std::array<LangText, kHotKeyListColumns> HotKeyListCells(const HotKey &hotKey) {
    // Cells start as empty LangText; only the columns the row uses get a value.
    std::array<LangText, kHotKeyListColumns> cells;
    cells[0] = hotKey.text;
    if (hotKey.input == HotKeyInput::Key) {
        if (HoldsCtrl(hotKey.modifiers)) cells[2] = kCtrlText;
        cells[3] = hotKey.keyText;
    } else {
        // A double-click row puts its gesture text in the mouse column and leaves both key columns
        // empty.
        cells[1] = hotKey.keyText;
    }
    return cells;
}

std::array<QString, kHotKeyListColumns> HotKeyListRow(const HotKey &hotKey) {
    std::array<QString, kHotKeyListColumns> row;
    const std::array<LangText, kHotKeyListColumns> cells = HotKeyListCells(hotKey);
    // Empty cells stay as empty QString rather than being looked up.
    for (int i = 0; i < kHotKeyListColumns; ++i)
        if (!cells[i].empty()) row[i] = lang::LangQString(cells[i]);
    return row;
}

}  // namespace korvex
