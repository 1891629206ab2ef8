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
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>
#include <gtest/gtest.h>


#include "AppFont.h"
#include "CKorvexDlg.h"
#include "CLanguageParser.h"
#include "CSkinButton.h"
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

// The texts shown when no pack has been loaded.
QString Default(const LangText &t) { return QString::fromStdU16String(t.def); }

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

QString TextOf(const QMenu *menu, int id) { return ShownText(FindCommand(menu, id)); }
QString TextAt(const QMenu *menu, int position) { return ShownText(ActionAt(menu, position)); }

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
        // Buttons the way the skinned window carries them: found by their ids.
        m_playButton = new CSkinButton(m_dlg.get());
        m_playButton->setObjectName("1094");
        m_openButton = new QPushButton(m_dlg.get());
        m_openButton->setObjectName("1088");
        m_dlg->InitDialog();
        ASSERT_EQ(m_dlg->Language(), language);
    }
    QMenu *Main() const { return m_dlg->Menu(IDR_MAIN_MENU); }
    QMenu *Context() const { return m_dlg->Menu(IDR_CONTEXT_MENU); }
    QMenu *Toolbox() const { return m_dlg->Menu(IDR_TOOLBOX_MENU); }
    QMenu *PlayMode() const { return m_dlg->Menu(IDR_PLAYMODE_MENU); }
    QString StateLabel() const { return m_dlg->findChild<QLabel *>("1092")->text(); }
    void Trigger(int id) {
        QAction *action = FindCommand(Main(), id);
        ASSERT_NE(action, nullptr) << id;
        action->trigger();
    }

    // Every label the window gives its menus, its tips and its status texts, against `text`
    // (the pack's lookup, or the defaults).
    template <typename Text>
    void ExpectTexts(const Text &text, int language) {
        for (const PositionSlot &p : kMainMenuPositions)
            EXPECT_EQ(TextAt(p.nParent < 0 ? Main() : SubMenuAt(Main(), p.nParent), p.nPosition),
                      text(MenuTextSlot(p.nSlot))) << "main menu position " << p.nParent << "/" << p.nPosition;
        for (const CommandSlot &c : kMainMenuCommands)
            if (c.nCommand != 32813 && c.nCommand != 32814)
                EXPECT_EQ(TextOf(Main(), c.nCommand), text(MenuTextSlot(c.nSlot))) << c.nCommand;
        for (const PositionSlot &p : kContextMenuPositions)
            EXPECT_EQ(TextAt(Context(), p.nPosition), text(MenuTextSlot(p.nSlot))) << p.nPosition;
        EXPECT_EQ(TextAt(Context(), 15), text(kHighSpeedPlayText));
        for (const CommandSlot &c : kContextMenuCommands)
            if (c.nCommand != 33018) EXPECT_EQ(TextOf(Context(), c.nCommand), text(MenuTextSlot(c.nSlot))) << c.nCommand;
        for (const CommandSlot &c : kToolboxMenuCommands)
            if (c.nCommand != 32813 && c.nCommand != 32814)
                EXPECT_EQ(TextOf(Toolbox(), c.nCommand), text(MenuTextSlot(c.nSlot))) << c.nCommand;
        for (const CommandSlot &c : kPlayModeMenuCommands)
            EXPECT_EQ(TextOf(PlayMode(), c.nCommand), text(MenuTextSlot(c.nSlot))) << c.nCommand;
        for (const QMenu *menu : {Main(), Context()}) {
            EXPECT_EQ(TextOf(menu, 33048), text(kTextInText));
            EXPECT_EQ(TextOf(menu, 33053), text(kMoveDetectText));
        }
        for (const LanguageEntry &e : kLanguages)
            if (e.chineseName)
                EXPECT_EQ(TextOf(Main(), e.nMenuCommand),
                          QString::fromStdU16String(language == 1 ? e.chineseName : e.englishName));
        // Items no language relabels.
        EXPECT_EQ(TextOf(Main(), 32821), "WAV2G722");
        EXPECT_EQ(TextOf(Toolbox(), 32821), "WAV2G722");
        EXPECT_EQ(TextOf(Context(), 33046), "100X");

        for (int i = 0; i < kMenuTextSlotCount; ++i)
            EXPECT_EQ(m_dlg->MenuText(i), MenuTextSlot(i).empty() ? QString() : text(MenuTextSlot(i))) << i;
        for (int i = 0; i < kButtonTipCount; ++i)
            EXPECT_EQ(m_dlg->ButtonTip(i), text(ButtonTipText(i, {}))) << i;
        EXPECT_EQ(m_playButton->GetToolTipText(), text(ButtonTipText(10, {})));
        EXPECT_EQ(m_openButton->toolTip(), text(ButtonTipText(21, {})));
        for (int i = 0; i < kStatusTextCount; ++i) EXPECT_EQ(m_dlg->StatusText(i), text(StatusText(i))) << i;
        EXPECT_EQ(StateLabel(), "  " + text(StatusText(0)));
    }

    TempFolder m_settings;
    std::unique_ptr<CKorvexDlg> m_dlg;
    CSkinButton *m_playButton = nullptr;
    QPushButton *m_openButton = nullptr;
};

// Must stay the first test of the program: nothing has loaded a pack yet.
TEST_F(MenuWindow, LanguageZeroLoadsNoPackAndShowsTheDefaultsEverywhere) {
    std::vector<std::string> lines;
    korvex::setDebugCapture([&](const std::string &line) { lines.push_back(line); });
    Start(0);
    korvex::setDebugCapture({});
    EXPECT_NE(std::find(lines.begin(), lines.end(), "CLanguageParser::LoadStringFile() return 1"), lines.end());
    ExpectTexts(Default, 0);
    // The defaults are the callers' own texts, not the English pack's.
    EXPECT_EQ(TextAt(SubMenuAt(Main(), 0), 3), "Open Recent Played");
    EXPECT_EQ(TextOf(Main(), 32790), "Only Playing");
    EXPECT_EQ(TextOf(Main(), 32101), "French");
    EXPECT_EQ(m_dlg->StatusText(5), "Capture Success");
    EXPECT_EQ(StateLabel(), "  Ready");
    m_dlg->UpdateMenuState();
    for (const LanguageEntry &e : kLanguages) EXPECT_FALSE(FindCommand(Main(), e.nMenuCommand)->isChecked());
}

TEST_F(MenuWindow, EachMenuHoldsItsCommandsOnceInTheirOrderAndTheTrimmedOnesAreGone) {
    Start(2);
    const std::string view = "{32800 - 32801 32802 33031 33032 33023 - 32803 32804 32805 32806 - 33048 33053}";
    const std::string play = "32786 32787 - {32788 32790 32789} - {32791 32792 32793 32794 32795 32796} "
                             "{32797 32798 32820 32799} - " + view + " {32807 32808 32809}";
    EXPECT_EQ(Layout(Main()),
              "{{32778 32779 32101 32102 32103 32104 32105 32106 32107 32108 33050 33052} - 32780 "
              "{32781 - 32782} - 32783 32784 - 32785} "
              "{" + play + "} {32810 32811 32812 32821 32815} {32816} {32818 32819}");
    EXPECT_EQ(Layout(Context()), play + " - 32810 32811 - 32816 {33045 33046 33047}");
    EXPECT_EQ(Layout(Toolbox()), "32810 32811 32812 32815 32821");
    EXPECT_EQ(Layout(PlayMode()), "32797 32798 32820 32799");
    for (QMenu *menu : {Main(), Toolbox()})
        for (int id : {32813, 32814, ID_RECENT_PLACEHOLDER}) EXPECT_EQ(FindCommand(menu, id), nullptr) << id;

    // Until the title band has its menu button, the main menu's five pop-ups are the menu bar.
    auto *bar = m_dlg->findChild<QMenuBar *>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(bar->actions().at(i)->menu(), SubMenuAt(Main(), i));
}

TEST_F(MenuWindow, SwitchingTwoOneTwoSwitchesMenusTipsStatusTextsAndLanguageNames) {
    Start(2);
    const Pack english(2), chinese(1);
    ExpectTexts(english, 2);
    EXPECT_EQ(TextAt(SubMenuAt(Main(), 0), 3), "Open Recently Played");
    EXPECT_EQ(TextOf(Main(), 32790), "When playing");
    EXPECT_EQ(TextOf(Main(), 32778), "Simplified Chinese");
    EXPECT_EQ(TextOf(Main(), 33052), "Finnish");

    // The language sub-menu switches: its item goes through the window's one dispatcher.
    Trigger(32778);
    EXPECT_EQ(m_dlg->Language(), 1);
    EXPECT_EQ(m_dlg->Persisted().m_nRegLanguage, 1);
    ExpectTexts(chinese, 1);
    EXPECT_EQ(TextOf(Main(), 32101), QString::fromUtf8("法语"));
    EXPECT_EQ(TextOf(Main(), 33052), QString::fromUtf8("芬兰语"));
    EXPECT_NE(TextAt(Main(), 0), "File");
    m_dlg->UpdateMenuState();
    for (const LanguageEntry &e : kLanguages)
        EXPECT_EQ(FindCommand(Main(), e.nMenuCommand)->isChecked(), e.nNumber == 1) << e.nMenuCommand;

    Trigger(32779);
    EXPECT_EQ(m_dlg->Language(), 2);
    ExpectTexts(english, 2);
    EXPECT_EQ(TextOf(Main(), 32101), "French");

    // The hidden language button goes from English to Chinese, and from any other language too.
    m_dlg->OnCommand(CKorvexDlg::IDC_BTN_LANGUAGE);
    EXPECT_EQ(m_dlg->Language(), 1);
    m_dlg->OnCommand(CKorvexDlg::IDC_BTN_LANGUAGE);
    EXPECT_EQ(m_dlg->Language(), 2);
    Trigger(32103);
    m_dlg->OnCommand(CKorvexDlg::IDC_BTN_LANGUAGE);
    EXPECT_EQ(m_dlg->Language(), 1);

    // The language in force at exit is the one stored.
    Trigger(33052);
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
    for (int id : {32786, 32787, 32784, 32801, 32793})
        EXPECT_FALSE(enabled(Main(), id)) << id;
    EXPECT_FALSE(enabled(Context(), 32786));
    EXPECT_FALSE(enabled(Toolbox(), 32812));
    EXPECT_TRUE(enabled(Main(), 32816));
    EXPECT_TRUE(enabled(Main(), 32103));

    // Ids with no command yet do nothing.
    for (int id : {32816, 32810, 32800, 33045, 32000}) m_dlg->OnCommand(id);
    EXPECT_EQ(m_dlg->Player()->PlayState(), PLAY_STATE_CLOSED);

    const std::string recording = korvex::test::makeRecording({"--seconds", "4", "--size", "352x288"});
    ASSERT_FALSE(recording.empty());
    m_dlg->m_strFilePath = QString::fromStdString(recording).toStdWString();
    ASSERT_TRUE(m_dlg->OpenPlayFile());
    ASSERT_EQ(m_dlg->Player()->PlayState(), PLAY_STATE_PLAYING);
    EXPECT_EQ(StateLabel(), "  Playing");
    EXPECT_EQ(m_playButton->GetToolTipText(), "Pause");
    m_dlg->UpdateMenuState();
    for (int id : {32786, 32793, 32801, 32810}) {
        EXPECT_TRUE(enabled(Main(), id)) << id;
        EXPECT_TRUE(enabled(Context(), id)) << id;
    }
    EXPECT_TRUE(enabled(Toolbox(), 32812));

    Trigger(32786);
    EXPECT_EQ(m_dlg->Player()->PlayState(), PLAY_STATE_PAUSED);
    EXPECT_EQ(StateLabel(), "  Pause");
    const std::uint32_t frame = m_dlg->Player()->Proxy()->GetCurrentFrameNum();
    Trigger(32793);
    EXPECT_EQ(m_dlg->Player()->Proxy()->GetCurrentFrameNum(), frame + 1);
    Trigger(32794);
    EXPECT_EQ(m_dlg->Player()->Proxy()->GetCurrentFrameNum(), frame);

    Trigger(32787);
    ASSERT_EQ(m_dlg->Player()->PlayState(), PLAY_STATE_STOPPED);
    EXPECT_EQ(StateLabel(), "  Stop");
    EXPECT_EQ(m_playButton->GetToolTipText(), "Play");
    m_dlg->UpdateMenuState();
    for (int id : {32801, 32802, 33031, 33032, 32786, 32787}) EXPECT_TRUE(enabled(Main(), id)) << id;
    for (int id : {32801, 32802, 33031, 33032, 32793, 32810}) EXPECT_FALSE(enabled(Context(), id)) << id;
    EXPECT_TRUE(enabled(Context(), 32786));
    EXPECT_FALSE(enabled(Main(), 32793));
    EXPECT_FALSE(enabled(Toolbox(), 32810));

    // The state label follows the language as the play state is shown again.
    m_dlg->ApplyLanguage(1);
    EXPECT_EQ(StateLabel(), "  " + Pack(1)("IDS_Global_Stop"));

    Trigger(32784);
    EXPECT_EQ(m_dlg->Player()->PlayState(), PLAY_STATE_CLOSED);
    Trigger(32785);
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
    EXPECT_FALSE(FindCommand(Context(), 32786)->isEnabled()) << "states refreshed before it shows";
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
