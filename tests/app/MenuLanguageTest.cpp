// The main window's four menus and its texts in the twelve languages: what each menu holds,
// the relabelling on a language change, the tips and status texts, the commands the menus send,
// and that every text of every pack has its glyphs in the program's font.
//
// The process-wide pack document outlives every window, so the test of language 0 (which
// expects no pack loaded yet) comes first in this program.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGlyphRun>
#include <QMenu>
#include <QMenuBar>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <map>
#include <variant>

#include "AppFont.h"
#include "CKorvexDlg.h"
#include "CLanguageParser.h"
#include "CMyStatic.h"
#include "CSkinButton.h"
#include "CommandIds.h"
#include "LanguageList.h"
#include "MainWndTexts.h"
#include "MenuResources.h"
#include "QtPackResources.h"
#include "RecordingFixture.h"
#include "ScopedLocale.h"
#include "TempFolder.h"
#include "VideoSurfaceWidget.h"
#include "korvex/DebugOutput.h"
#include "korvex/SettingsStore.h"

// Texts in failure messages as text.
void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

using namespace korvex::cmd;
using namespace korvex::lang;
using namespace korvex::menus;

namespace {

// The pack of one language read on its own, to compare the window's texts with.
class Pack {
public:
    explicit Pack(int language) : m_parser(&ReadPackResource) { EXPECT_TRUE(m_parser.LoadStringFile(language)); }
    QString operator()(const LangText &t) const { return QString::fromStdU16String(m_parser.Text(t)); }
    QString operator()(const char *key) const { return (*this)(LangText{key, u"?"}); }
private:
    CLanguageParser m_parser;
};

// What a menu entry shows: with no pack loaded (the player's built-in texts), under the English
// pack, and under the Chinese pack (its text for `key`). An entry without a key keeps its text
// in every language.
struct Label {
    const char *key;
    const char *builtIn;
    const char *english;
};

// Every command item of the four menus, wherever it appears.
const std::map<int, Label> kItemLabels = {
    {ID_LANG_CHINESE_SI, {"IDS_MainWnd_LangChinese_SI", "Simplified Chinese", "Simplified Chinese"}},
    {ID_LANG_ENGLISH, {"IDS_MainWnd_LangEnglish", "English", "English"}},
    {ID_FILE_OPEN, {"IDS_Global_OpenFile", "Open File", "Open File"}},
    {ID_RECENT_AUTO_CLEAR, {"IDS_MainWnd_AutoClearRecent", "Automatically Cleared on Exit", "Automatically Cleared on Exit"}},
    {ID_RECENT_CLEAR, {"IDS_MainWnd_ClearRecent", "Clear the Following Played Files", "Clear the Following Played Files"}},
    {ID_FILE_INFO, {"IDS_Global_FileInfo", "File Information", "File Information"}},
    {ID_FILE_CLOSE, {"IDS_Global_CloseFile", "Close File", "Close File"}},
    {ID_FILE_EXIT, {"IDS_Global_Exit", "Exit", "Exit"}},
    {ID_PLAY_PAUSE, {"IDS_Global_PlayOrPause", "Play/Pause", "Play/Pause"}},
    {ID_PLAY_STOP, {"IDS_Global_Stop", "Stop", "Stop"}},
    {ID_TOP_ALWAYS, {"IDS_MainWnd_AlwaysTop", "Always", "Always"}},
    {ID_TOP_WHEN_PLAYING, {"IDS_MainWnd_PlayTop", "Only Playing", "When playing"}},
    {ID_TOP_NEVER, {"IDS_MainWnd_NeverTop", "Never", "Never"}},
    {ID_PLAY_REVERSE, {"IDS_Global_BackPlay", "Reverse Play", "Reverse Playback"}},
    {ID_PLAY_LOCATE, {"IDS_Global_Locate", "Locate", "Locate"}},
    {ID_STEP_FORWARD, {"IDS_Global_NextFrame", "Frame Forward", "Single Frame Forward"}},
    {ID_STEP_BACKWARD, {"IDS_Global_LastFrame", "Frame Backward", "Single Frame Reverse"}},
    {ID_SPEED_UP, {"IDS_Global_SpeedUp", "Speed Up", "Speed Up"}},
    {ID_SPEED_DOWN, {"IDS_Global_SpeedDown", "Speed Down", "Speed Down"}},
    {ID_MODE_SINGLE_PLAY, {"IDS_MainWnd_SinglePlay", "Single Play", "Play"}},
    {ID_MODE_LIST_PLAY, {"IDS_MainWnd_ListPlay", "Playlist Play", "Playlist Play"}},
    {ID_MODE_SINGLE_REPEAT, {"IDS_MainWnd_SingleRepeat", "Single Repeat", "Repeat"}},
    {ID_MODE_LIST_REPEAT, {"IDS_MainWnd_ListRepeat", "Playlist Repeat", "Playlist Repeat"}},
    {ID_VIEW_FULL_SCREEN, {"IDS_MainWnd_FullScreen", "Full Screen", "Full Screen"}},
    {ID_VIEW_NORMAL_SIZE, {"IDS_Global_NormalSize", "Normal Size", "Normal Size"}},
    {ID_VIEW_DOUBLE_SIZE, {"IDS_Global_DoubleSize", "Double Size", "Double Size"}},
    {ID_VIEW_HALF_SIZE, {"IDS_Global_HalfSize", "Half Size", "Half Size"}},
    {ID_VIEW_QUARTER_SIZE, {"IDS_Global_QuarterSize", "Quarter Size", "Quarter Size"}},
    {ID_VIEW_FIXED_SIZE, {"IDS_Global_FixedSize", "Fixed Size", "Fixed Size"}},
    {ID_VIEW_HIGH_QUALITY, {"IDS_PlaySetDlg_HighQuality", "High Quality Display", "High Quality Display"}},
    {ID_VIEW_WATERMARK, {"IDS_Global_WatermarkInfo", "Watermark Info", "Watermark"}},
    {ID_VIEW_IMAGE_CONTROL, {"IDS_PlaySetDlg_ImageControl", "Image Control", "Image Control"}},
    {ID_VIEW_COLOR_ADJUST, {"IDS_PlaySetDlg_ColorAdjust", "Color Adjust", "Color Adjust"}},
    {ID_VIEW_TEXT_IN, {"IDS_RegionDlg_TextIn", "Text In", "Text In"}},
    {ID_VIEW_MOVE_DETECT, {"IDS_Global_ModeDetect", "Move Detect", "Move Detect"}},
    {ID_SOUND_UP, {"IDS_Global_SoundUp", "Volume Up", "Volume Up"}},
    {ID_SOUND_DOWN, {"IDS_Global_SoundDown", "Volume Down", "Volume Down"}},
    {ID_SOUND_MUTE, {"IDS_Global_Mute", "Mute", "Mute"}},
    {ID_TOOL_CAPTURE, {"IDS_Global_Capture", "Capture", "Capture"}},
    {ID_TOOL_CONTINUOUS_CAPTURE, {"IDS_Global_ContinuousCapture", "Continuous Capture", "Continuous Capture"}},
    {ID_TOOL_CUT, {"IDS_Global_Cut", "Cut", "Cut"}},
    {ID_TOOL_PARTIAL_ZOOM, {"IDS_Global_Part", "Part", "Partial Zoom-in"}},
    {ID_TOOL_WAV2G722, {nullptr, "WAV2G722", "WAV2G722"}},
    {ID_SETTING_PLAYER, {"IDS_PlaySetDlg_PlayerSetting", "Player Setting", "Player Setting"}},
    {ID_HELP_HOT_KEYS, {"IDS_PlaySetDlg_HotKeys", "HotKeys", "Hot Keys"}},
    {ID_HELP_ABOUT, {"IDS_Global_About", "About", "About"}},
    {ID_HIGH_SPEED_32, {nullptr, "32X", "32X"}},
    {ID_HIGH_SPEED_100, {nullptr, "100X", "100X"}},
    {ID_HIGH_SPEED_300, {nullptr, "300X", "300X"}},
};

// Languages 3 to 12 carry fixed names: the Chinese one while Chinese is the language, the
// English one under any other.
struct FixedName {
    int id;
    const char *chinese;
    const char *english;
};
const FixedName kFixedLanguageNames[] = {
    {ID_LANG_FRENCH, "法语", "French"},         {ID_LANG_TURKISH, "土耳其语", "Turkish"},
    {ID_LANG_RUSSIAN, "俄语", "Russian"},       {ID_LANG_PORTUGUESE, "葡萄牙语", "Portuguese"},
    {ID_LANG_POLISH, "波兰语", "Polish"},       {ID_LANG_DUTCH, "荷兰语", "Dutch"},
    {ID_LANG_ITALIAN, "意大利语", "Italian"},   {ID_LANG_SPANISH, "西班牙语", "Spanish"},
    {ID_LANG_GERMAN, "德语", "German"},         {ID_LANG_FINNISH, "芬兰语", "Finnish"},
};

// The sub-menus, by position: in the main menu's pop-up (parent -1) or in its sub-menu at
// `parent`.
struct PositionLabel {
    int parent;
    int position;
    Label label;
};
const PositionLabel kPlaySubMenus[] = {
    {1, 3, {"IDS_MainWnd_TopDiaplay", "Top Display", "On top display"}},
    {1, 5, {"IDS_Global_PlayControl", "Play Control", "Play Control"}},
    {1, 6, {"IDS_MainWnd_PlayMode", "Play Mode", "Mode"}},
    {1, 8, {"IDS_MainWnd_View", "View", "View"}},
    {1, 9, {"IDS_Global_Sound", "Sound", "Sound"}},
};
const PositionLabel kMainMenuPopups[] = {
    {-1, 0, {"IDS_Global_File", "File", "File"}},
    {-1, 1, {"IDS_Global_Play", "Play", "Play"}},
    {-1, 2, {"IDS_Global_Tool", "Tool", "Tool"}},
    {-1, 3, {"IDS_Global_Setting", "Setting", "Setting"}},
    {-1, 4, {"IDS_Global_Help", "Help", "Help"}},
    {0, 0, {"IDS_MainWnd_Language", "Language", "Language"}},
    {0, 3, {"IDS_MainWnd_OpenRecent", "Open Recent Played", "Open Recently Played"}},
};
constexpr int kContextHighSpeedPosition = 15;
const Label kContextHighSpeed = {"IDS_RegionDlg_HighSpeedPlay", "High Speed Play", "Fast Play"};

// The text a label gives in `language` (0: no pack loaded).
QString Expected(const Label &label, int language, const Pack *chinese) {
    if (language == 1 && label.key) return (*chinese)(label.key);
    return QString::fromUtf8(language == 0 ? label.builtIn : label.english);
}

// A menu as a line: command ids, "-" for a separator, a sub-menu in braces.
std::string Layout(const QMenu *menu) {
    std::string out;
    for (const QAction *action : menu->actions()) {
        if (!out.empty()) out += ' ';
        if (action->isSeparator()) out += '-';
        else if (action->menu()) out += '{' + Layout(action->menu()) + '}';
        else out += std::to_string(CommandId(action));
    }
    return out;
}

// The expected line of Layout(): ids, kSep and sub-menus made by Sub().
using Entry = std::variant<int, std::string>;
const std::string kSep = "-";
std::string Entries(std::initializer_list<Entry> entries) {
    std::string out;
    for (const Entry &e : entries) {
        if (!out.empty()) out += ' ';
        out += std::holds_alternative<int>(e) ? std::to_string(std::get<int>(e)) : std::get<std::string>(e);
    }
    return out;
}
std::string Sub(std::initializer_list<Entry> entries) { return '{' + Entries(entries) + '}'; }

QString TextAt(const QMenu *menu, int position) { return ShownText(ActionAt(menu, position)); }

// Every command item of a menu tree.
void CollectItems(const QMenu *menu, std::vector<const QAction *> &items) {
    for (const QAction *action : menu->actions()) {
        if (action->menu()) CollectItems(action->menu(), items);
        else if (!action->isSeparator()) items.push_back(action);
    }
}

// Every text the menus show.
void CollectTexts(const QMenu *menu, QStringList &texts) {
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator()) continue;
        texts << ShownText(action);
        if (action->menu()) CollectTexts(action->menu(), texts);
    }
}

class MenuWindow : public ::testing::Test {
protected:
    // Starts a window whose stored language is `language` (none stored for 0, with a system
    // language the player does not know).
    void Start(std::int32_t language) {
        if (language != 0) {
            korvex::SettingsStore store(m_settings.path());
            ASSERT_TRUE(store.open() && store.setNumber("Korvex Language", static_cast<std::uint32_t>(language)));
        }
        ScopedLocale locale("ja_JP.UTF-8");
        m_dlg = std::make_unique<CKorvexDlg>(nullptr, m_settings.path());
        // The window's own buttons, found by their ids.
        m_playButton = m_dlg->ControlAs<CSkinButton>(IDC_BTN_PLAY);
        m_openButton = m_dlg->ControlAs<CSkinButton>(IDC_BTN_OPEN);
        ASSERT_TRUE(m_playButton && m_openButton);
        m_dlg->InitDialog();
        ASSERT_EQ(m_dlg->Language(), language);
    }
    QMenu *Main() const { return m_dlg->Menu(IDR_MAIN_MENU); }
    QMenu *Context() const { return m_dlg->Menu(IDR_CONTEXT_MENU); }
    QMenu *Toolbox() const { return m_dlg->Menu(IDR_TOOLBOX_MENU); }
    QMenu *PlayMode() const { return m_dlg->Menu(IDR_PLAYMODE_MENU); }
    QString StateLabel() const { return m_dlg->ControlAs<CMyStatic>(IDC_STATE_TEXT)->GetText(); }
    void Trigger(int id) {
        QAction *action = FindCommand(Main(), id);
        ASSERT_NE(action, nullptr) << id;
        action->trigger();
    }

    // Every label of the four menus in `language` (0, 1 or 2); then the tips and status texts
    // against the pack's lookups, or the defaults.
    template <typename Text>
    void ExpectTexts(const Text &text, int language) {
        const std::unique_ptr<Pack> chinese = language == 1 ? std::make_unique<Pack>(1) : nullptr;
        for (const QMenu *menu : {Main(), Context(), Toolbox(), PlayMode()}) {
            std::vector<const QAction *> items;
            CollectItems(menu, items);
            for (const QAction *item : items) {
                const int id = CommandId(item);
                const auto label = kItemLabels.find(id);
                if (label != kItemLabels.end()) {
                    EXPECT_EQ(ShownText(item), Expected(label->second, language, chinese.get()))
                        << menu->objectName().toStdString() << " " << id;
                    continue;
                }
                const auto fixed = std::find_if(std::begin(kFixedLanguageNames), std::end(kFixedLanguageNames),
                                                [&](const FixedName &f) { return f.id == id; });
                ASSERT_NE(fixed, std::end(kFixedLanguageNames)) << "an item with no known label: " << id;
                EXPECT_EQ(ShownText(item), QString::fromUtf8(language == 1 ? fixed->chinese : fixed->english)) << id;
            }
        }
        for (const PositionLabel &p : kMainMenuPopups)
            EXPECT_EQ(TextAt(p.parent < 0 ? Main() : SubMenuAt(Main(), p.parent), p.position),
                      Expected(p.label, language, chinese.get())) << "main menu " << p.parent << "/" << p.position;
        for (const PositionLabel &p : kPlaySubMenus) {
            const QString expected = Expected(p.label, language, chinese.get());
            EXPECT_EQ(TextAt(SubMenuAt(Main(), p.parent), p.position), expected) << "play menu " << p.position;
            EXPECT_EQ(TextAt(Context(), p.position), expected) << "context menu " << p.position;
        }
        EXPECT_EQ(TextAt(Context(), kContextHighSpeedPosition), Expected(kContextHighSpeed, language, chinese.get()));

        for (int i = 0; i < kButtonTipCount; ++i)
            EXPECT_EQ(m_dlg->ButtonTip(i), text(ButtonTipText(i, {}))) << i;
        EXPECT_EQ(m_playButton->GetToolTipText(), text(ButtonTipText(10, {})));
        EXPECT_EQ(m_openButton->GetToolTipText(), text(ButtonTipText(21, {})));
        for (int i = 0; i < kStatusTextCount; ++i) EXPECT_EQ(m_dlg->StatusText(i), text(StatusText(i))) << i;
        EXPECT_EQ(StateLabel(), "  " + text(StatusText(0)));
    }

    TempFolder m_settings;
    std::unique_ptr<CKorvexDlg> m_dlg;
    CSkinButton *m_playButton = nullptr;
    CSkinButton *m_openButton = nullptr;
};

// The texts shown when no pack has been loaded.
QString Default(const LangText &t) { return QString::fromStdU16String(t.def); }

// Must stay the first test of the program: nothing has loaded a pack yet.
TEST_F(MenuWindow, LanguageZeroLoadsNoPackAndShowsTheDefaultsEverywhere) {
    std::vector<std::string> lines;
    korvex::setDebugCapture([&](const std::string &line) { lines.push_back(line); });
    Start(0);
    korvex::setDebugCapture({});
    EXPECT_NE(std::find(lines.begin(), lines.end(), "CLanguageParser::LoadStringFile() return 1"), lines.end());
    ExpectTexts(Default, 0);
    EXPECT_EQ(m_playButton->GetToolTipText(), "Play");
    EXPECT_EQ(m_openButton->GetToolTipText(), "Open File");
    EXPECT_EQ(m_dlg->StatusText(5), "Capture Success");
    EXPECT_EQ(StateLabel(), "  Ready");
    m_dlg->UpdateMenuState();
    for (const LanguageEntry &e : kLanguages) EXPECT_FALSE(FindCommand(Main(), e.nMenuCommand)->isChecked());
}

TEST_F(MenuWindow, EachMenuHoldsItsCommandsOnceInTheirOrderAndTheTrimmedOnesAreGone) {
    Start(2);
    const std::string view =
        Sub({ID_VIEW_FULL_SCREEN, kSep, ID_VIEW_NORMAL_SIZE, ID_VIEW_DOUBLE_SIZE, ID_VIEW_HALF_SIZE,
             ID_VIEW_QUARTER_SIZE, ID_VIEW_FIXED_SIZE, kSep, ID_VIEW_HIGH_QUALITY, ID_VIEW_WATERMARK,
             ID_VIEW_IMAGE_CONTROL, ID_VIEW_COLOR_ADJUST, kSep, ID_VIEW_TEXT_IN, ID_VIEW_MOVE_DETECT});
    const std::string play = Entries(
        {ID_PLAY_PAUSE, ID_PLAY_STOP, kSep, Sub({ID_TOP_ALWAYS, ID_TOP_WHEN_PLAYING, ID_TOP_NEVER}), kSep,
         Sub({ID_PLAY_REVERSE, ID_PLAY_LOCATE, ID_STEP_FORWARD, ID_STEP_BACKWARD, ID_SPEED_UP, ID_SPEED_DOWN}),
         Sub({ID_MODE_SINGLE_PLAY, ID_MODE_LIST_PLAY, ID_MODE_SINGLE_REPEAT, ID_MODE_LIST_REPEAT}), kSep, view,
         Sub({ID_SOUND_UP, ID_SOUND_DOWN, ID_SOUND_MUTE})});
    const std::string languages =
        Sub({ID_LANG_CHINESE_SI, ID_LANG_ENGLISH, ID_LANG_FRENCH, ID_LANG_TURKISH, ID_LANG_RUSSIAN,
             ID_LANG_PORTUGUESE, ID_LANG_POLISH, ID_LANG_DUTCH, ID_LANG_ITALIAN, ID_LANG_SPANISH,
             ID_LANG_GERMAN, ID_LANG_FINNISH});
    EXPECT_EQ(Layout(Main()),
              Entries({Sub({languages, kSep, ID_FILE_OPEN, Sub({ID_RECENT_AUTO_CLEAR, kSep, ID_RECENT_CLEAR}),
                            kSep, ID_FILE_INFO, ID_FILE_CLOSE, kSep, ID_FILE_EXIT}),
                       '{' + play + '}',
                       Sub({ID_TOOL_CAPTURE, ID_TOOL_CONTINUOUS_CAPTURE, ID_TOOL_CUT, ID_TOOL_WAV2G722,
                            ID_TOOL_PARTIAL_ZOOM}),
                       Sub({ID_SETTING_PLAYER}), Sub({ID_HELP_HOT_KEYS, ID_HELP_ABOUT})}));
    EXPECT_EQ(Layout(Context()),
              Entries({play, kSep, ID_TOOL_CAPTURE, ID_TOOL_CONTINUOUS_CAPTURE, kSep, ID_SETTING_PLAYER,
                       Sub({ID_HIGH_SPEED_32, ID_HIGH_SPEED_100, ID_HIGH_SPEED_300})}));
    EXPECT_EQ(Layout(Toolbox()), Entries({ID_TOOL_CAPTURE, ID_TOOL_CONTINUOUS_CAPTURE, ID_TOOL_CUT,
                                          ID_TOOL_PARTIAL_ZOOM, ID_TOOL_WAV2G722}));
    EXPECT_EQ(Layout(PlayMode()), Entries({ID_MODE_SINGLE_PLAY, ID_MODE_LIST_PLAY, ID_MODE_SINGLE_REPEAT,
                                           ID_MODE_LIST_REPEAT}));
    for (QMenu *menu : {Main(), Toolbox()})
        for (int id : {ID_TOOL_MERGE, ID_TOOL_CONVERT, ID_RECENT_PLACEHOLDER})
            EXPECT_EQ(FindCommand(menu, id), nullptr) << id;

    // The main menu opens from the title band's menu button: the window has no menu bar.
    EXPECT_EQ(m_dlg->findChild<QMenuBar *>(), nullptr);
}

TEST_F(MenuWindow, SwitchingTwoOneTwoSwitchesMenusTipsStatusTextsAndLanguageNames) {
    Start(2);
    const Pack english(2), chinese(1);
    ExpectTexts(english, 2);

    // The language sub-menu switches: its item goes through the window's one dispatcher.
    Trigger(ID_LANG_CHINESE_SI);
    EXPECT_EQ(m_dlg->Language(), 1);
    EXPECT_EQ(m_dlg->Persisted().RegLanguage(), 1);
    ExpectTexts(chinese, 1);
    EXPECT_NE(TextAt(Main(), 0), "File");
    m_dlg->UpdateMenuState();
    for (const LanguageEntry &e : kLanguages)
        EXPECT_EQ(FindCommand(Main(), e.nMenuCommand)->isChecked(), e.nNumber == 1) << e.nMenuCommand;

    Trigger(ID_LANG_ENGLISH);
    EXPECT_EQ(m_dlg->Language(), 2);
    ExpectTexts(english, 2);

    // The hidden language button goes from English to Chinese, and from any other language too.
    m_dlg->OnCommand(IDC_BTN_LANGUAGE);
    EXPECT_EQ(m_dlg->Language(), 1);
    m_dlg->OnCommand(IDC_BTN_LANGUAGE);
    EXPECT_EQ(m_dlg->Language(), 2);
    Trigger(ID_LANG_RUSSIAN);
    m_dlg->OnCommand(IDC_BTN_LANGUAGE);
    EXPECT_EQ(m_dlg->Language(), 1);

    // The language in force at exit is the one stored.
    Trigger(ID_LANG_FINNISH);
    m_dlg.reset();
    korvex::SettingsStore store(m_settings.path());
    ASSERT_TRUE(store.open());
    EXPECT_EQ(store.queryNumber("Korvex Language"), 12u);
}

TEST_F(MenuWindow, SpeedTextsAreTheLanguagesFormatsWithEightAndFour) {
    Start(2);
    EXPECT_EQ(CKorvexDlg::BuildStatusTexts(3)[kStatusPlaying], "Speed * 8");
    EXPECT_EQ(CKorvexDlg::BuildStatusTexts(-2)[kStatusPlaying], "Speed / 4");
    EXPECT_EQ(CKorvexDlg::BuildStatusTexts(0)[kStatusPlaying], "Playing");
    for (int language : {1, 5, 12}) {
        m_dlg->ApplyLanguage(language);
        const Pack pack(language);
        QString up = pack("IDS_MainWnd_SpeedUp"), down = pack("IDS_MainWnd_SpeedDown");
        ASSERT_TRUE(up.contains("%d") && down.contains("%d")) << language;
        EXPECT_EQ(CKorvexDlg::BuildStatusTexts(3)[kStatusPlaying], up.replace("%d", "8")) << language;
        EXPECT_EQ(CKorvexDlg::BuildStatusTexts(-2)[kStatusPlaying], down.replace("%d", "4")) << language;
    }
}

// Play, stop and the steps from the menus, and the enabled states by play state: in the
// stopped state the main menu allows the view sizes while the context menu does not.
TEST_F(MenuWindow, MenusSendTheBuiltCommandsAndFollowThePlayState) {
    Start(2);
    auto enabled = [](QMenu *menu, int id) { return FindCommand(menu, id)->isEnabled(); };
    m_dlg->UpdateMenuState();
    for (int id : {ID_PLAY_PAUSE, ID_PLAY_STOP, ID_FILE_CLOSE, ID_VIEW_NORMAL_SIZE, ID_STEP_FORWARD})
        EXPECT_FALSE(enabled(Main(), id)) << id;
    EXPECT_FALSE(enabled(Context(), ID_PLAY_PAUSE));
    EXPECT_FALSE(enabled(Toolbox(), ID_TOOL_CUT));
    EXPECT_TRUE(enabled(Main(), ID_SETTING_PLAYER));
    EXPECT_TRUE(enabled(Main(), ID_LANG_RUSSIAN));

    // Commands that need a file do nothing without one, and an id no item has does nothing.
    const int unknown = kFirstMenuCommand - 1;
    for (int id : {ID_TOOL_CAPTURE, ID_VIEW_FULL_SCREEN, ID_HIGH_SPEED_32, unknown})
        m_dlg->OnCommand(id);
    EXPECT_EQ(m_dlg->Player()->PlayState(), PLAY_STATE_CLOSED);

    const std::string recording = korvex::test::makeRecording({"--seconds", "4", "--size", "352x288"});
    ASSERT_FALSE(recording.empty());
    m_dlg->SetFilePath(QString::fromStdString(recording).toStdWString());
    ASSERT_TRUE(m_dlg->OpenPlayFile());
    ASSERT_EQ(m_dlg->Player()->PlayState(), PLAY_STATE_PLAYING);
    EXPECT_EQ(StateLabel(), "  Playing");
    EXPECT_EQ(m_playButton->GetToolTipText(), "Pause");
    m_dlg->UpdateMenuState();
    for (int id : {ID_PLAY_PAUSE, ID_STEP_FORWARD, ID_VIEW_NORMAL_SIZE, ID_TOOL_CAPTURE}) {
        EXPECT_TRUE(enabled(Main(), id)) << id;
        EXPECT_TRUE(enabled(Context(), id)) << id;
    }
    EXPECT_TRUE(enabled(Toolbox(), ID_TOOL_CUT));

    Trigger(ID_PLAY_PAUSE);
    EXPECT_EQ(m_dlg->Player()->PlayState(), PLAY_STATE_PAUSED);
    EXPECT_EQ(StateLabel(), "  Pause");
    const std::uint32_t frame = m_dlg->Player()->Proxy()->GetCurrentFrameNum();
    Trigger(ID_STEP_FORWARD);
    EXPECT_EQ(m_dlg->Player()->Proxy()->GetCurrentFrameNum(), frame + 1);
    Trigger(ID_STEP_BACKWARD);
    EXPECT_EQ(m_dlg->Player()->Proxy()->GetCurrentFrameNum(), frame);

    Trigger(ID_PLAY_STOP);
    ASSERT_EQ(m_dlg->Player()->PlayState(), PLAY_STATE_STOPPED);
    EXPECT_EQ(StateLabel(), "  Stop");
    EXPECT_EQ(m_playButton->GetToolTipText(), "Play");
    m_dlg->UpdateMenuState();
    const int sizes[] = {ID_VIEW_NORMAL_SIZE, ID_VIEW_DOUBLE_SIZE, ID_VIEW_HALF_SIZE, ID_VIEW_QUARTER_SIZE};
    for (int id : sizes) {
        EXPECT_TRUE(enabled(Main(), id)) << id;
        EXPECT_FALSE(enabled(Context(), id)) << id;
    }
    for (int id : {ID_PLAY_PAUSE, ID_PLAY_STOP}) EXPECT_TRUE(enabled(Main(), id)) << id;
    for (int id : {ID_STEP_FORWARD, ID_TOOL_CAPTURE}) EXPECT_FALSE(enabled(Context(), id)) << id;
    EXPECT_TRUE(enabled(Context(), ID_PLAY_PAUSE));
    EXPECT_FALSE(enabled(Main(), ID_STEP_FORWARD));
    EXPECT_FALSE(enabled(Toolbox(), ID_TOOL_CAPTURE));

    // The state label follows the language as the play state is shown again.
    m_dlg->ApplyLanguage(1);
    EXPECT_EQ(StateLabel(), "  " + Pack(1)("IDS_Global_Stop"));

    Trigger(ID_FILE_CLOSE);
    EXPECT_EQ(m_dlg->Player()->PlayState(), PLAY_STATE_CLOSED);
    Trigger(ID_FILE_EXIT);
    EXPECT_FALSE(m_dlg->isVisible());
}

TEST_F(MenuWindow, RightClickOnThePictureOpensTheContextMenu) {
    Start(2);
    m_dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.get()));
    QWidget *video = m_dlg->VideoArea();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20), video->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(video, &click);
    EXPECT_TRUE(Context()->isVisible());
    EXPECT_FALSE(FindCommand(Context(), ID_PLAY_PAUSE)->isEnabled()) << "states refreshed before it shows";
    Context()->close();
    m_dlg->PopupMainMenu(m_dlg->mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(Main()->isVisible());
    Main()->close();
}

// Characters of `text` with no glyph in any of the program's font families.
QString Uncovered(const QString &text, const std::vector<QRawFont> &faces) {
    QString missing;
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isSpace(c)) continue;
        bool covered = false;
        for (const QRawFont &face : faces) covered = covered || face.supportsCharacter(c);
        if (!covered) missing += QString::fromUcs4(&c, 1);
    }
    return missing;
}

// Glyphs drawn as the missing-glyph box when `text` is laid out in `font`, Qt's fallbacks
// included; the families its runs use go into `families`.
int BoxGlyphs(const QString &text, const QFont &font, QSet<QString> &families) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int boxes = 0;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        families.insert(run.rawFont().familyName());
        for (quint32 glyph : run.glyphIndexes()) boxes += glyph == 0;
    }
    return boxes;
}

TEST_F(MenuWindow, EveryTextOfEveryPackHasItsGlyphsInTheProgramsFont) {
    Start(2);
    const QFont font = Main()->font();
    ASSERT_EQ(font.families(), QStringList({korvex::kLatinFontFamily, korvex::kChineseFontFamily}));
    std::vector<QRawFont> faces;
    for (const char *family : {korvex::kLatinFontFamily, korvex::kChineseFontFamily}) {
        QFont face(family);
        face.setPixelSize(font.pixelSize() > 0 ? font.pixelSize() : 13);
        faces.push_back(QRawFont::fromFont(face));
        ASSERT_EQ(faces.back().familyName(), family) << "font not installed";
    }
    for (const LanguageEntry &language : kLanguages) {
        m_dlg->ApplyLanguage(language.nNumber);
        QStringList texts;
        for (int id : {IDR_MAIN_MENU, IDR_CONTEXT_MENU, IDR_TOOLBOX_MENU, IDR_PLAYMODE_MENU})
            CollectTexts(m_dlg->Menu(id), texts);
        for (int i = 0; i < kButtonTipCount; ++i) texts << m_dlg->ButtonTip(i);
        for (int i = 0; i < kStatusTextCount; ++i) texts << m_dlg->StatusText(i);
        QSet<QString> families;
        for (const QString &text : texts) {
            EXPECT_EQ(Uncovered(text, faces), QString()) << language.nNumber << ": " << text.toStdString();
            EXPECT_EQ(BoxGlyphs(text, font, families), 0) << language.nNumber << ": " << text.toStdString();
        }
        // Chinese comes from the Chinese face, and the other packs need nothing beyond Latin.
        if (language.nNumber == 1) EXPECT_TRUE(families.contains(korvex::kChineseFontFamily));
        else EXPECT_EQ(families, QSet<QString>({korvex::kLatinFontFamily})) << language.nNumber;
    }
}

// The pictures of the main menu come from a real X server: korvex-menushots under Xvfb.
TEST(MenuScreenshots, UnderXvfbTheMainMenuOpensInChineseRussianAndFinnish) {
    if (korvex::test::runProcess({"sh", "-c", "command -v xvfb-run"}).status != 0)
        GTEST_SKIP() << "xvfb-run missing";
    TempFolder out;
    // The X server's number is searched from 171 up, away from where other test groups start.
    const auto result = korvex::test::runProcess(
        {"xvfb-run", "-a", "-n", "171", "-s", "-screen 0 1280x800x24", "env", "QT_QPA_PLATFORM=xcb",
         KORVEX_MENUSHOTS_PATH, out.path().string()});
    ASSERT_EQ(result.status, 0) << result.err;
    QImage previous;
    for (const char *name : {"zh", "ru", "fi"}) {
        const QImage shot(QString::fromStdString((out.path() / ("menu-" + std::string(name) + ".png")).string()));
        ASSERT_FALSE(shot.isNull()) << name;
        EXPECT_GT(shot.width(), 500) << name;
        EXPECT_GT(shot.height(), 250) << name;
        // Light menu panels with dark writing on them.
        int light = 0, dark = 0;
        for (int y = 0; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2) {
                const int grey = qGray(shot.pixel(x, y));
                light += grey > 200;
                dark += grey < 60;
            }
        EXPECT_GT(light, 5000) << name;
        EXPECT_GT(dark, 500) << name;
        EXPECT_NE(shot, previous) << name;
        previous = shot;
    }
}

}  // namespace
