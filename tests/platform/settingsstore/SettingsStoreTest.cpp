// The per-user settings store: typed values, atomic replacement, and damaged files that read as
// absent values and are kept rather than overwritten.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "TempFolder.h"
#include "korvex/SettingsStore.h"

namespace fs = std::filesystem;
using korvex::SettingsStore;

namespace {

// Reads the file whole as raw bytes. A missing or unreadable file reads as an empty string.
std::string ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The stream is opened in binary mode, so the bytes are written exactly as given, including
// control and non-UTF-8 bytes.
void WriteFile(const fs::path &path, const std::string &data) {
    std::ofstream(path, std::ios::binary) << data;
}

// Returns the files whose name contains ".damaged-", which is how these tests recognise the copies
// the store keeps of damaged content.
std::vector<fs::path> Backups(const fs::path &folder) {
    std::vector<fs::path> out;
    for (const auto &e : fs::directory_iterator(folder))
        if (e.path().filename().string().find(".damaged-") != std::string::npos) out.push_back(e.path());
    return out;
}

// Writes typed values through one store, then reads them back through a second store over the same
// folder.
TEST(SettingsStore, KeepsTypedValuesAcrossAccesses) {
    TempFolder tmp;
    const fs::path folder = tmp.path() / "Korvex";
    {
        SettingsStore store(folder);
        ASSERT_TRUE(store.open());  // creates the folder
        EXPECT_FALSE(store.query("Korvex Language"));
        // The largest 32-bit unsigned value checks that numbers are stored without truncation.
        EXPECT_TRUE(store.setNumber("Korvex Language", 4294967295u));
        // The text holds quotes, a backslash, a newline and a character outside the Basic
        // Multilingual Plane, so it exercises escaping and multibyte encoding.
        EXPECT_TRUE(store.setText("Korvex Played File0", L"/home/ann/\"cam\" 1\\\n\u4e2d\U0001F4F9.mp4"));
        // An empty text is a stored value, which is different from an absent one.
        EXPECT_TRUE(store.setText("Korvex Played File1", L""));
    }
    SettingsStore store(folder);
    ASSERT_TRUE(store.open());
    EXPECT_FALSE(store.damaged());
    EXPECT_EQ(store.queryNumber("Korvex Language"), 4294967295u);
    EXPECT_EQ(store.queryText("Korvex Played File0"), L"/home/ann/\"cam\" 1\\\n\u4e2d\U0001F4F9.mp4");
    EXPECT_EQ(store.queryText("Korvex Played File1"), L"");
    // A value of the other type is not the value asked for.
    EXPECT_FALSE(store.queryText("Korvex Language"));
    EXPECT_FALSE(store.queryNumber("Korvex Played File0"));
    // Only the owner may read it, and no temporary file is left behind.
    struct stat st {};
    ASSERT_EQ(::stat(store.filePath().c_str(), &st), 0);
    // The permission bits must be exactly owner read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Only the settings file and its lock file may remain; any temporary file used for the atomic
    // replacement must be gone.
    for (const auto &e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "Korvex.conf" || name == "Korvex.conf.lock") << name;
    }
}

// Both stores open before either one writes. The first store's write must merge in the value the
// second wrote, not replace the file with its own stale view.
TEST(SettingsStore, AWriteKeepsWhatAnotherPlayerWroteSinceOpening) {
    TempFolder tmp;
    // Opening two stores on the same folder sets up the case where each holds its own view of the
    // file.
    SettingsStore first(tmp.path()), second(tmp.path());
    ASSERT_TRUE(first.open());
    ASSERT_TRUE(second.open());
    ASSERT_TRUE(second.setNumber("Korvex Language", 5));
    ASSERT_TRUE(first.setNumber("Korvex Clear Played File", 0));
    SettingsStore reader(tmp.path());
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(reader.queryNumber("Korvex Language"), 5u);
    EXPECT_EQ(reader.queryNumber("Korvex Clear Played File"), 0u);
}

TEST(SettingsStore, DefaultFolderFollowsXdgConfigHome) {
    // The caller's setting is saved and restored at the end, so later tests in the same process
    // see it unchanged.
    const char *old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", "/some/where", 1);
    EXPECT_EQ(SettingsStore::defaultFolder(), fs::path("/some/where/Korvex"));
    ::setenv("XDG_CONFIG_HOME", "relative/not/allowed", 1);
    EXPECT_EQ(SettingsStore::defaultFolder().filename(), "Korvex");
    EXPECT_EQ(SettingsStore::defaultFolder().parent_path().filename(), ".config");
    if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
}

TEST(SettingsStore, DamagedFileReadsAsAbsentAndIsKeptBeforeTheFirstWrite) {
    // The cases are: a bad header, a number followed by stray characters, a number too large for
    // 32 bits, an unterminated text, bytes that are not valid text, a repeated key and an unknown
    // format version.
    const std::vector<std::string> damaged = {
        "garbage\x01\x02",
        "KorvexSettings 1\nnumber \"Korvex Language\" 12x\n",
        "KorvexSettings 1\nnumber \"Korvex Language\" 99999999999\n",
        "KorvexSettings 1\ntext \"Korvex Played File0\" \"unterminated\n",
        "KorvexSettings 1\ntext \"Korvex Played File0\" \"\xff\xfe\"\n",
        "KorvexSettings 1\nnumber \"a\" 1\nnumber \"a\" 2\n",
        "KorvexSettings 2\n",
    };
    for (const std::string &content : damaged) {
        TempFolder tmp;
        const fs::path file = tmp.path() / "Korvex.conf";
        WriteFile(file, content);
        SettingsStore store(tmp.path());
        ASSERT_TRUE(store.open());
        EXPECT_TRUE(store.damaged()) << content;
        // Once a file is damaged, none of its values are returned, not even the ones that parse.
        EXPECT_FALSE(store.query("Korvex Language")) << content;
        // Reading alone changes nothing.
        EXPECT_EQ(ReadFile(file), content);
        EXPECT_TRUE(Backups(tmp.path()).empty());

        // The first write must copy the damaged content aside before it replaces the file.
        ASSERT_TRUE(store.setNumber("Korvex Language", 2)) << content;
        auto backups = Backups(tmp.path());
        ASSERT_EQ(backups.size(), 1u) << content;
        // The kept copy holds the damaged bytes exactly.
        EXPECT_EQ(ReadFile(backups[0]), content);
        SettingsStore again(tmp.path());
        ASSERT_TRUE(again.open());
        EXPECT_FALSE(again.damaged());
        EXPECT_EQ(again.queryNumber("Korvex Language"), 2u);
    }
}

// A zero-length file is a valid store with no values, so no backup is made.
TEST(SettingsStore, EmptyFileHoldsNoValuesAndNeedsNoBackup) {
    TempFolder tmp;
    WriteFile(tmp.path() / "Korvex.conf", "");
    SettingsStore store(tmp.path());
    ASSERT_TRUE(store.open());
    EXPECT_FALSE(store.damaged());
    ASSERT_TRUE(store.setNumber("Korvex Language", 1));
    EXPECT_TRUE(Backups(tmp.path()).empty());
}

TEST(SettingsStore, WriteIsRefusedWhenTheDamagedThingCannotBeKept) {
    TempFolder tmp;
    // A folder where the file should be cannot be backed up by a link or a copy.
    fs::create_directory(tmp.path() / "Korvex.conf");
    WriteFile(tmp.path() / "Korvex.conf" / "inside", "x");
    SettingsStore store(tmp.path());
    ASSERT_TRUE(store.open());
    EXPECT_TRUE(store.damaged());
    // The damaged entry cannot be kept, so the write is refused and the directory's contents stay
    // as they were.
    EXPECT_FALSE(store.setNumber("Korvex Language", 1));
    EXPECT_EQ(ReadFile(tmp.path() / "Korvex.conf" / "inside"), "x");
}

// A regular file stands where a parent folder would have to be created.
TEST(SettingsStore, FolderThatCannotBeCreatedFailsToOpen) {
    TempFolder tmp;
    WriteFile(tmp.path() / "file", "x");
    SettingsStore store(tmp.path() / "file" / "Korvex");
    EXPECT_FALSE(store.open());
    // A store that failed to open must also refuse writes.
    EXPECT_FALSE(store.setNumber("Korvex Language", 1));
}

}  // namespace
