// The values that survive a restart, over whole start-exit cycles of the main window: the
// language chosen at first start from the system locale, the stored language, the played files
// and their clear flag, and a damaged settings file.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "CKorvexDlg.h"
#include "korvex/LanguageIds.h"
#include "SystemLanguage.h"
#include "ScopedLocale.h"
#include "TempFolder.h"
#include "korvex/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

// One run of the player: start-up, then the window is destroyed as at a normal exit.
std::int32_t RunPlayer(const fs::path &folder, const char *locale,
                       const std::function<void(CKorvexDlg &)> &duringRun = {}) {
    // Declared before the dialog so it is destroyed after it: the window's exit-time work still
    // runs under the test's LC_ALL.
    ScopedLocale scoped(locale);
    CKorvexDlg dlg(nullptr, folder);
    dlg.InitDialog();
    // Read after InitDialog, so this is the language the start-up settled on, not the one stored
    // before the run.
    const std::int32_t language = dlg.Persisted().Language();
    EXPECT_EQ(dlg.Persisted().RegLanguage(), language) << "both language fields agree after start";
    // Runs while the window is still alive, so checks here see the values in force during the run,
    // before the exit writes them back.
    if (duringRun) duringRun(dlg);
    return language;
}

// Returned by value; EXPECT_TRUE rather than ASSERT_TRUE, so a failed open is reported but a store
// is still returned to the caller.
korvex::SettingsStore Open(const fs::path &folder) {
    korvex::SettingsStore store(folder);
    EXPECT_TRUE(store.open());
    return store;
}

TEST(StartupLanguage, FirstStartFollowsTheSystemLanguageThroughTheIdTable) {
    struct Case {
        const char *locale;
        std::int32_t language;
    };
    // A locale maps to an id, and the id to a language number; unlisted ids give 0. For example,
    // ja_JP gives 0x0411, and LanguageNumberOf(0x0411) is 0, matching the 0 here. C and POSIX also
    // give 0.
    const Case cases[] = {
        {"zh_CN.UTF-8", 1}, {"zh_TW.UTF-8", 0}, {"ja_JP.UTF-8", 0}, {"en_GB.UTF-8", 2},
        {"fr_CA", 3},       {"de_AT.UTF-8", 11}, {"fi_FI", 12},      {"pt_PT", 6},
        {"C", 0},           {"POSIX", 0},        {"ko_KR.UTF-8", 0},
    };
    for (const Case &c : cases) {
        // A fresh folder for each case, so no earlier case leaves a stored language behind.
        TempFolder tmp;
        EXPECT_EQ(RunPlayer(tmp.path(), c.locale), c.language) << c.locale;
        // The language in force is what the next start finds.
        EXPECT_EQ(Open(tmp.path()).queryNumber("Korvex Language"), static_cast<std::uint32_t>(c.language))
            << c.locale;
    }
}

TEST(StartupLanguage, StoredLanguageDecidesUnlessItIsZeroOrNotANumber) {
    struct Case {
        std::function<void(korvex::SettingsStore &)> stored;
        const char *locale;
        std::int32_t language;
        std::uint32_t writtenBack;
    };
    const Case cases[] = {
        {[](auto &s) { s.setNumber("Korvex Language", 7); }, "zh_CN.UTF-8", 7, 7},
        // Out of range: no language until exit, and 0 is written, so the next start asks the system.
        {[](auto &s) { s.setNumber("Korvex Language", 13); }, "zh_CN.UTF-8", 0, 0},
        {[](auto &s) { s.setNumber("Korvex Language", 0); }, "de_DE.UTF-8", 11, 11},
        // A text counts as absent: the system language decides.
        {[](auto &s) { s.setText("Korvex Language", L"3"); }, "zh_CN.UTF-8", 1, 1},
    };
    for (const Case &c : cases) {
        TempFolder tmp;
        {
            // The store lives only inside these braces and is destroyed before RunPlayer opens the
            // same folder.
            auto store = Open(tmp.path());
            c.stored(store);
        }
        EXPECT_EQ(RunPlayer(tmp.path(), c.locale), c.language) << c.locale;
        // The run's language is written back, so a stored 13 becomes 0 and a stored text becomes
        // the system's number.
        EXPECT_EQ(Open(tmp.path()).queryNumber("Korvex Language"), c.writtenBack) << c.locale;
    }
}

TEST(StartupLanguage, LocalesMapToTheLanguageIds) {
    EXPECT_EQ(korvex::LanguageIdOfLocale(QLocale("zh_CN")), 0x0804);
    EXPECT_EQ(korvex::LanguageIdOfLocale(QLocale("zh_TW")), 0x0404);
    EXPECT_EQ(korvex::LanguageIdOfLocale(QLocale("en_US")), 0x0409);
    EXPECT_EQ(korvex::LanguageIdOfLocale(QLocale("es_MX")), 0x080A);
    EXPECT_EQ(korvex::LanguageIdOfLocale(QLocale("ja_JP")), 0x0411);
    EXPECT_EQ(korvex::LanguageNumberOf(0x0411), 0);
    // 0x500A and 0x540A are both Spanish ids here, but only the first has a number.
    EXPECT_EQ(korvex::LanguageNumberOf(0x500A), 10);
    EXPECT_EQ(korvex::LanguageNumberOf(0x540A), 0) << "not every Spanish id is listed";
}

TEST(PlayedFiles, MissingClearFlagMeansClearAndTheFiveFilesAreWrittenEmpty) {
    TempFolder tmp;
    {
        auto store = Open(tmp.path());
        store.setText("Korvex Played File0", L"/rec/a.mp4");
        store.setText("Korvex Played File4", L"/rec/e.mp4");
    }
    // The C locale gives language 0, which keeps the language out of the way of this test.
    RunPlayer(tmp.path(), "C", [](CKorvexDlg &dlg) {
        EXPECT_TRUE(dlg.Persisted().ClearPlayedFile());
        // Clearing happens at exit: during the run the stored path is still readable.
        EXPECT_EQ(dlg.Persisted().PlayedFile(0), L"/rec/a.mp4");
    });
    auto store = Open(tmp.path());
    EXPECT_EQ(store.queryNumber("Korvex Clear Played File"), 1u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(store.queryText("Korvex Played File" + std::to_string(i)), L"") << i;
}

TEST(PlayedFiles, OnlyOneMeansClearAndLongEntriesReadAsEmpty) {
    TempFolder tmp;
    // The limit is 260 units including the terminator.
    const std::wstring fits(259, L'a');              // 259 units + terminator = 260
    const std::wstring tooLong(260, L'b');           // one unit too many
    // The final character takes two UTF-16 units, so 258 + 2 = 260 units, plus the terminator, is
    // one too many, and it reads as empty like tooLong.
    const std::wstring surrogates = std::wstring(258, L'c') + L"\U0001F4F9";  // 260 units
    {
        auto store = Open(tmp.path());
        // Only 1 means clear; 2 is treated as not clear and is written back as 0.
        store.setNumber("Korvex Clear Played File", 2);
        store.setText("Korvex Played File1", fits);
        store.setText("Korvex Played File2", surrogates);
        store.setText("Korvex Played File3", tooLong);
        store.setNumber("Korvex Played File4", 12);  // a number where a text belongs
    }
    RunPlayer(tmp.path(), "C", [&](CKorvexDlg &dlg) {
        const auto &p = dlg.Persisted();
        EXPECT_FALSE(p.ClearPlayedFile());
        EXPECT_EQ(p.PlayedFile(1), fits);
        EXPECT_EQ(p.PlayedFile(2), L"");
        EXPECT_EQ(p.PlayedFile(3), L"");
        EXPECT_EQ(p.PlayedFile(4), L"");
    });
    auto store = Open(tmp.path());
    EXPECT_EQ(store.queryNumber("Korvex Clear Played File"), 0u);
    EXPECT_EQ(store.queryText("Korvex Played File1"), fits);
    // An entry read as empty is saved empty, so the too-long text is lost after one run.
    EXPECT_EQ(store.queryText("Korvex Played File3"), L"");
    EXPECT_EQ(store.queryText("Korvex Played File4"), L"") << "written back as text";
}

TEST(DamagedSettings, StartWithDefaultsAndKeepTheDamagedFile) {
    TempFolder tmp;
    using namespace std::string_literals;
    // The s suffix keeps the embedded NUL byte, which a plain C string would cut off.
    const std::string garbage = "KorvexSettings 1\nnumber \"Korvex Language\" seven\n\x00\x01"s;
    std::ofstream(tmp.path() / "Korvex.conf", std::ios::binary) << garbage;
    // With no usable settings, the language comes from the system (fr_FR gives 3) and the missing
    // clear flag means clear.
    EXPECT_EQ(RunPlayer(tmp.path(), "fr_FR.UTF-8", [](CKorvexDlg &dlg) {
                  EXPECT_TRUE(dlg.Persisted().ClearPlayedFile());
              }),
              3);
    EXPECT_EQ(Open(tmp.path()).queryNumber("Korvex Language"), 3u);
    int backups = 0;
    for (const auto &e : fs::directory_iterator(tmp.path())) {
        // A backup is any file whose name contains ".damaged-"; exactly one must exist, byte for
        // byte the damaged file.
        if (e.path().filename().string().find(".damaged-") == std::string::npos) continue;
        ++backups;
        std::ifstream in(e.path(), std::ios::binary);
        std::string kept((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(kept, garbage);
    }
    EXPECT_EQ(backups, 1);
}

TEST(StreamKey, DefaultUnlessASixteenCharacterKeyIsStored) {
    TempFolder tmp;
    // Created once before the stores below write the key, so each ReadStreamKey call must read the
    // stored value anew.
    korvex::CPersistedValues values(tmp.path());
    EXPECT_EQ(values.ReadStreamKey(), "mv_lanterns_5821");
    Open(tmp.path()).setText("Korvex Stream Key", L"short");
    // Five characters is not sixteen, so the default is kept.
    EXPECT_EQ(values.ReadStreamKey(), "mv_lanterns_5821");
    Open(tmp.path()).setText("Korvex Stream Key", L"0123456789abcdef");
    EXPECT_EQ(values.ReadStreamKey(), "0123456789abcdef");
}

}  // namespace
