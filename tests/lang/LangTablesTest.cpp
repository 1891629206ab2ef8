// The main window's text tables and the language list, checked against the English pack: every
// key they ask for exists, and the state-dependent entries pick the right key.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "LangTestSupport.h"
#include "LanguageList.h"
#include "MainWndTexts.h"

using namespace korvex::lang;

namespace {

// One parser reads the packs from res/lang and loads number 2 once, through the static
// initialiser. The EXPECT runs on every call, so each test that uses it fails if that load failed.
CLanguageParser &english() {
    static CLanguageParser parser(langtest::treeSource());
    static const bool bLoaded = parser.LoadStringFile(2);
    EXPECT_TRUE(bLoaded);
    return parser;
}

// The lookup's bool result alone decides. The empty default is only there because FindString needs
// one.
bool inEnglishPack(const LangText &t) {
    std::u16string out;
    return english().FindString(t.key, out, u"");
}

TEST(LangTables, EveryKeyIsInTheEnglishPack) {
    langtest::DebugLines debug;
    std::vector<LangText> all;
    // Gathers every text the tables can hand out, so that one loop below checks them all.
    for (int i = 0; i < kStatusTextCount; ++i) all.push_back(StatusText(i));
    for (int i = 0; i < kMenuTextSlotCount; ++i)
        if (!MenuTextSlot(i).empty()) all.push_back(MenuTextSlot(i));
    // Three modes times the 16 combinations of four flags gives 48 states. That reaches every
    // state-dependent variant of each button tip.
    for (int mode = 0; mode < 3; ++mode)
        for (int flags = 0; flags < 16; ++flags) {
            // Bit 0 of flags sets the first flag field, bit 1 the second, and so on. For example,
            // flags 5 sets the first and third.
            const ButtonTipState s{mode, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0};
            for (int i = 0; i < kButtonTipCount; ++i) all.push_back(ButtonTipText(i, s));
        }
    all.insert(all.end(), {FullScreenTipText(true), FullScreenTipText(false), kTextInText,
                           kMoveDetectText, kHighSpeedPlayText, kLanguages[0].packName,
                           kLanguages[1].packName});
    // Each text must have a key found in the English pack and a non-null default. The debug
    // capture must stay empty, so no lookup may write a debug line.
    for (const LangText &t : all) {
        ASSERT_FALSE(t.empty());
        EXPECT_TRUE(inEnglishPack(t)) << t.key;
        EXPECT_NE(t.def, nullptr) << t.key;
    }
    EXPECT_TRUE(debug.take().empty());
}

TEST(LangTables, MenuSlotsAndRelabelMaps) {
    std::set<int> filled;
    for (int i = 0; i < kMenuTextSlotCount; ++i)
        if (!MenuTextSlot(i).empty()) filled.insert(i);
    // Indices start at 0, so 58 filled slots with the highest at 58 and slot 23 empty means
    // exactly 0 to 58 without 23: 59 - 1 = 58.
    EXPECT_EQ(filled.size(), 58u);
    EXPECT_FALSE(filled.count(23));
    EXPECT_EQ(*filled.rbegin(), 58);
    EXPECT_STREQ(MenuTextSlot(58).key, "IDS_Global_IVS");
    // Indices outside the table give an empty text rather than failing.
    EXPECT_TRUE(MenuTextSlot(-1).empty() && MenuTextSlot(80).empty());

    // The lambda is generic so it can take each command map's own type. The command set is fresh
    // per call, so a command may appear in different maps but only once within one.
    auto checkCommands = [&](auto const &map) {
        std::set<int> commands;
        for (const CommandSlot &c : map) {
            EXPECT_TRUE(filled.count(c.nSlot)) << c.nCommand;
            EXPECT_TRUE(commands.insert(c.nCommand).second) << c.nCommand << " listed twice";
        }
    };
    checkCommands(kMainMenuCommands);
    checkCommands(kContextMenuCommands);
    checkCommands(kToolboxMenuCommands);
    checkCommands(kPlayModeMenuCommands);
    for (const PositionSlot &p : kMainMenuPositions) EXPECT_TRUE(filled.count(p.nSlot));
    for (const PositionSlot &p : kContextMenuPositions) EXPECT_TRUE(filled.count(p.nSlot));
    // Every slot but two (23 is empty; 58 only labels the context menu) labels the main menu.
    std::set<int> usedByMain;
    for (const CommandSlot &c : kMainMenuCommands) usedByMain.insert(c.nSlot);
    for (const PositionSlot &p : kMainMenuPositions) usedByMain.insert(p.nSlot);
    filled.erase(58);
    // This is equality, not inclusion: a filled slot that the main menu never uses fails as well.
    EXPECT_EQ(usedByMain, filled);
}

TEST(LangTables, ButtonTipsFollowTheWindowState) {
    struct Case {
        int index;
        ButtonTipState state;
        const char *key;
    };
    // {0}, {1} and {2} set only the mode, with every flag false. Tip 3 picks its key from the mode
    // alone.
    const Case cases[] = {
        {3, {0}, "IDS_MainWnd_NeverTop"},
        {3, {1}, "IDS_MainWnd_PlayTop"},
        {3, {2}, "IDS_MainWnd_AlwaysTop"},
        {10, {.bPlaying = true}, "IDS_Global_Pause"},
        {10, {.bPlaying = false}, "IDS_Global_Play"},
        {18, {.bBackPlay = true}, "IDS_MainWnd_CancelBackPlay"},
        {18, {.bBackPlay = false}, "IDS_MainWnd_StartBackPlay"},
        {19, {.bSoundOn = true}, "IDS_MainWnd_MuteOn"},
        {19, {.bSoundOn = false}, "IDS_MainWnd_MuteOff"},
        {22, {.bPlaylistShown = true}, "IDS_MainWnd_HidePlaylist"},
        {22, {.bPlaylistShown = false}, "IDS_MainWnd_ShowPlaylist"},
        {0, {}, "IDS_MainWnd_FullScreen"},
        {23, {}, "IDS_Global_ToolBox"},
    };
    for (const Case &c : cases) EXPECT_STREQ(ButtonTipText(c.index, c.state).key, c.key) << c.index;
    // 24 is past the last tip and gives an empty text.
    EXPECT_TRUE(ButtonTipText(24, {}).empty());
    // The controls array runs parallel to the tip indices: tip 10, Play/Pause, sits on the play
    // button.
    EXPECT_EQ(kButtonTipControls[10], korvex::cmd::IDC_BTN_PLAY);
    EXPECT_EQ(kButtonTipControls[23], korvex::cmd::IDC_BTN_TOOLBOX);
}

TEST(LangTables, SpeedTexts) {
    // A default-built parser with nothing loaded, so SpeedStatusText must fall back to its own
    // defaults.
    CLanguageParser none;
    struct Case {
        int level;
        std::u16string english, fallback;
    };
    const Case cases[] = {
        {3, u"Speed * 8", u"Speed * 8"},
        {-2, u"Speed / 4", u"Speed / 4"},
        {1, u"Speed * 2", u"Speed * 2"},
        {-3, u"Speed / 8", u"Speed / 8"},
        {0, u"Playing", u"Playing"},
    };
    // A positive level multiplies by two to the level and a negative one divides: 3 gives "* 8",
    // -2 gives "/ 4".
    for (const Case &c : cases) {
        EXPECT_EQ(SpeedStatusText(english(), c.level), c.english) << c.level;
        EXPECT_EQ(SpeedStatusText(none, c.level), c.fallback) << c.level;
    }
    // A translation that lost its %d, or carries a conversion other than %d, shows as written.
    EXPECT_EQ(FormatPackText(u"Nopeus %s", 8), u"Nopeus %s");
    // %% becomes %, each %d takes the number and a lone trailing % stays. With 4, "%d%% x%d %"
    // becomes "4% x4 %".
    EXPECT_EQ(FormatPackText(u"%d%% x%d %", 4), u"4% x4 %");
}

TEST(LangTables, LanguageList) {
    std::set<int> packs, commands;
    for (const LanguageEntry &e : kLanguages) {
        EXPECT_EQ(LanguageByNumber(e.nNumber), &e);
        EXPECT_EQ(LanguageByCommand(e.nMenuCommand), &e);
        EXPECT_EQ(PackResourceId(e.nNumber), e.nPackId);
        packs.insert(e.nPackId);
        commands.insert(e.nMenuCommand);
    }
    // Twelve distinct ids running from 312 to 323 must be exactly that consecutive range.
    EXPECT_EQ(packs.size(), 12u);
    EXPECT_EQ(*packs.begin(), 312);
    EXPECT_EQ(*packs.rbegin(), 323);
    EXPECT_EQ(commands.size(), 12u);
    // Numbers outside the list map to resource 0.
    EXPECT_EQ(PackResourceId(0), 0);
    EXPECT_EQ(PackResourceId(13), 0);
    EXPECT_EQ(LanguageByCommand(korvex::cmd::ID_FILE_OPEN), nullptr);

    // The second argument chooses which fixed name is returned. Number 1 has none for choice 2.
    EXPECT_EQ(FixedLanguageName(*LanguageByNumber(3), 1), u"法语");
    EXPECT_EQ(FixedLanguageName(*LanguageByNumber(3), 2), u"French");
    EXPECT_EQ(FixedLanguageName(*LanguageByNumber(12), 0), u"Finnish");
    EXPECT_EQ(FixedLanguageName(*LanguageByNumber(11), 1), u"德语");
    EXPECT_TRUE(FixedLanguageName(*LanguageByNumber(1), 2).empty());
}

}  // namespace
