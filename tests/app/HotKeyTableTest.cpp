// The hot-key table as the settings dialog's list shows it and as the main window reads a key
// press from it.
#include <gtest/gtest.h>

#include "CommandIds.h"
#include "EnglishHotKeyRows.h"
#include "HotKeyTable.h"

using namespace korvex;
using namespace korvex::cmd;

namespace {

// The list as the player describes it: eleven rows of four columns, in English.
TEST(HotKeyTable, TheListShowsTheElevenDescribedRowsInOrder) {
    const std::array<QString, 4> titles{"Control Command", "Mouse HotKey", "Combination Key", "Hot Keys"};
    EXPECT_EQ(HotKeyListTitles(), titles);
    const auto &rows = korvex::test::kEnglishHotKeyRows;
    ASSERT_EQ(HotKeyTable().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(HotKeyListRow(HotKeyTable()[i]), rows[i]) << "row " << i;
}

// Only Ctrl is read; a plain key's Ctrl form is kept but does nothing; Space, Esc and Enter
// stop at the window; the letters of the Ctrl keys pass on alone.
TEST(HotKeyTable, KeyPressesByTheCtrlRule) {
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier;
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int command;  // 0: none
        bool swallowed;
    };
    const Case cases[] = {
        {Qt::Key_Left, none, ID_STEP_BACKWARD, true},
        {Qt::Key_Left, ctrl, IDC_BTN_GOTO_START, true},
        {Qt::Key_Left, Qt::ShiftModifier, ID_STEP_BACKWARD, true},
        {Qt::Key_Left, ctrl | Qt::ShiftModifier | Qt::AltModifier, IDC_BTN_GOTO_START, true},
        {Qt::Key_Left, Qt::KeypadModifier, ID_STEP_BACKWARD, true},
        {Qt::Key_Right, none, ID_STEP_FORWARD, true},
        {Qt::Key_Right, ctrl, IDC_BTN_GOTO_END, true},
        {Qt::Key_Up, none, ID_SOUND_UP, true},
        {Qt::Key_Up, ctrl, 0, true},
        {Qt::Key_Up, Qt::AltModifier, ID_SOUND_UP, true},
        {Qt::Key_Down, none, ID_SOUND_DOWN, true},
        {Qt::Key_Down, ctrl, 0, true},
        {Qt::Key_F2, none, ID_PLAY_PAUSE, true},
        {Qt::Key_F2, ctrl, 0, true},
        {Qt::Key_Period, none, ID_PLAY_STOP, true},
        {Qt::Key_Period, ctrl, 0, true},
        {Qt::Key_C, ctrl, ID_FILE_CLOSE, true},
        {Qt::Key_C, none, 0, false},
        {Qt::Key_O, ctrl, ID_FILE_OPEN, true},
        {Qt::Key_O, Qt::ShiftModifier, 0, false},
        {Qt::Key_Space, none, 0, true},
        {Qt::Key_Escape, none, 0, true},
        {Qt::Key_Escape, ctrl, 0, true},
        {Qt::Key_Return, none, 0, true},
        {Qt::Key_Enter, Qt::KeypadModifier, 0, true},
        {Qt::Key_Delete, none, 0, false},
        {Qt::Key_X, ctrl, 0, false},
    };
    for (const Case &c : cases) {
        const KeyDisposition d = DisposeKey(c.key, c.modifiers);
        EXPECT_EQ(d.hotKey ? d.hotKey->commandId : 0, c.command) << std::hex << c.key << " " << c.modifiers;
        EXPECT_EQ(d.swallowed, c.swallowed) << std::hex << c.key << " " << c.modifiers;
    }
    ASSERT_NE(FindHotKey(HotKeyInput::DoubleClick), nullptr);
    EXPECT_EQ(FindHotKey(HotKeyInput::DoubleClick)->commandId, ID_VIEW_FULL_SCREEN);
}

}  // namespace
