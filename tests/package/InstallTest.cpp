// `cmake --install` of this build into a temporary prefix, and the installed tree used as a
// desktop uses it: the programs from there, the desktop entry, the recording type with
// xdg-mime (both its generic way and GNOME's gio), the default handler, the thumbnailer.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Process.h"
#include "RecordingFixture.h"

namespace fs = std::filesystem;
using korvex::test::makeRecording;
using korvex::test::runProcess;
using korvex::test::tempPath;

namespace {

const std::vector<std::string> kPrograms = {"korvex-player", "korvex-cli", "korvex-rec", "korvex-thumbnail"};
// The languages of the twelve packs besides English, as desktop entries name them.
const std::vector<std::string> kLocales = {"zh_CN", "de", "fr", "ru", "tr", "nl", "pl", "pt", "es", "it", "fi"};
constexpr char kRecordingType[] = "video/x-korvex-recording";

std::vector<std::string> CommaList(const std::string &text) {
    std::vector<std::string> items;
    std::stringstream list(text);
    for (std::string s; std::getline(list, s, ',');) items.push_back(s);
    return items;
}

std::vector<int> IconSizes() {
    std::vector<int> sizes;
    for (const auto &s : CommaList(KORVEX_ICON_SIZES)) sizes.push_back(std::stoi(s));
    return sizes;
}

std::string ReadFile(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Width and height from a PNG's header; 0 x 0 when it is no PNG.
std::pair<int, int> PngSize(const std::string &path) {
    const std::string b = ReadFile(path);
    if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0) return {0, 0};
    auto be32 = [&](std::size_t at) {
        return int(std::uint8_t(b[at]) << 24 | std::uint8_t(b[at + 1]) << 16 | std::uint8_t(b[at + 2]) << 8 |
                   std::uint8_t(b[at + 3]));
    };
    return {be32(16), be32(20)};
}

class InstalledTree : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = korvex::test::testTempDir() + "/install";
        prefix_ = root_ + "/usr";
        const auto r = runProcess({"cmake", "--install", KORVEX_BUILD_DIR, "--prefix", prefix_});
        installed_ = r.status == 0;
        if (!installed_) std::fprintf(stderr, "cmake --install failed:\n%s%s\n", r.out.c_str(), r.err.c_str());
        // What the package's triggers do after installing.
        runProcess({"update-mime-database", prefix_ + "/share/mime"});
        runProcess({"update-desktop-database", prefix_ + "/" KORVEX_DATADIR "/applications"});
        fs::create_directories(root_ + "/home/config");
        fs::create_directories(root_ + "/home/data");
    }

    void SetUp() override { ASSERT_TRUE(installed_) << "cmake --install failed"; }

    static std::string Path(const std::string &relative) { return prefix_ + "/" + relative; }
    static std::string Program(const std::string &name) { return Path(std::string(KORVEX_BINDIR) + "/" + name); }

    // A command with the environment of a desktop session that has only this install and the
    // system's own data: no user's own types or defaults.
    static korvex::test::ProcessResult InSession(const std::string &desktop, std::vector<std::string> argv) {
        std::vector<std::string> all = {"env",
                                        "-u", "DESKTOP_SESSION", "-u", "KDE_FULL_SESSION",
                                        "-u", "GNOME_DESKTOP_SESSION_ID",
                                        "XDG_DATA_DIRS=" + prefix_ + "/" KORVEX_DATADIR ":/usr/share",
                                        "XDG_DATA_HOME=" + root_ + "/home/data",
                                        "XDG_CONFIG_HOME=" + root_ + "/home/config",
                                        "XDG_CONFIG_DIRS=" + root_ + "/home/config",
                                        "XDG_CURRENT_DESKTOP=" + desktop};
        all.insert(all.end(), argv.begin(), argv.end());
        return runProcess(all);
    }

    static inline std::string root_, prefix_;
    static inline bool installed_ = false;
};

// Every file lands in its place, nothing else is installed (no static library, test program,
// development symlink or build path), and the manual pages are compressed.
TEST_F(InstalledTree, EveryFileInPlaceAndNothingElse) {
    std::set<std::string> expected;
    for (const auto &p : kPrograms) {
        expected.insert(std::string(KORVEX_BINDIR) + "/" + p);
        expected.insert(std::string(KORVEX_MANDIR) + "/man1/" + p + ".1.gz");
    }
    // The project's libraries (korvex_install_library), libStreamPlay among them.
    const std::string lib = KORVEX_PRIVATE_LIBDIR;
    for (const auto &file : CommaList(KORVEX_LIBRARY_FILES)) expected.insert(lib + "/" + file);
    EXPECT_TRUE(expected.count(lib + "/libStreamPlay.so.1")) << KORVEX_LIBRARY_FILES;
    const std::string share = KORVEX_DATADIR;
    expected.insert({share + "/applications/korvex-player.desktop", share + "/mime/packages/korvex-player.xml",
                     share + "/thumbnailers/korvex-player.thumbnailer",
                     share + "/icons/hicolor/scalable/apps/korvex-player.svg",
                     share + "/doc/korvex-player/copyright", share + "/doc/korvex-player/changelog.gz"});
    for (int size : IconSizes())
        expected.insert(share + "/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                        "/apps/korvex-player.png");

    std::set<std::string> found;
    for (const auto &e : fs::recursive_directory_iterator(prefix_)) {
        const std::string rel = e.path().lexically_relative(prefix_).string();
        // The caches update-mime-database and update-desktop-database made in SetUp.
        if (rel.rfind(share + "/mime/", 0) == 0 && rel.rfind(share + "/mime/packages", 0) != 0) continue;
        if (rel == share + "/applications/mimeinfo.cache") continue;
        if (!e.is_directory()) found.insert(rel);
    }
    EXPECT_EQ(found, expected);

    for (const auto &p : kPrograms) {
        struct stat st {};
        ASSERT_EQ(stat(Program(p).c_str(), &st), 0) << p;
        EXPECT_TRUE(st.st_mode & S_IXOTH) << p << " is not executable";
        EXPECT_EQ(ReadFile(Path(std::string(KORVEX_MANDIR) + "/man1/" + p + ".1.gz")).substr(0, 2), "\x1f\x8b")
            << p << "'s manual page is not gzip'd";
    }
    for (int size : IconSizes()) {
        const std::string s = std::to_string(size);
        EXPECT_EQ(PngSize(Path(share + "/icons/hicolor/" + s + "x" + s + "/apps/korvex-player.png")),
                  std::make_pair(size, size));
    }
    EXPECT_NE(ReadFile(Path(share + "/icons/hicolor/scalable/apps/korvex-player.svg")).find("<svg"), std::string::npos);
}

// The programs run from the install: their libraries come through their RUNPATH from the
// private library folder, never from the build tree.
TEST_F(InstalledTree, ProgramsRunFromTheInstall) {
    for (const auto &p : kPrograms) {
        const auto version = runProcess({"env", "-u", "LD_LIBRARY_PATH", Program(p), "--version"});
        EXPECT_EQ(version.status, 0) << p << ": " << version.err;
        EXPECT_EQ(version.out, p + " " KORVEX_VERSION_TEXT "\n");
        const auto help = runProcess({Program(p), "--help"});
        EXPECT_EQ(help.status, 0) << p;
        EXPECT_EQ(help.out.rfind("usage: " + p, 0), 0u) << p << " --help printed:\n" << help.out;
        const auto elf = runProcess({"readelf", "-d", Program(p)});
        EXPECT_EQ(elf.out.find(KORVEX_BUILD_DIR), std::string::npos) << p << " still looks into the build tree";
    }
    const auto elf = runProcess({"readelf", "-d", Program("korvex-cli")});
    EXPECT_NE(elf.out.find("$ORIGIN/"), std::string::npos) << elf.out;
    const std::string recording = makeRecording({"--seconds", "1", "--size", "352x288"});
    const auto info = runProcess({Program("korvex-cli"), "info", recording});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("width: 352"), std::string::npos) << info.out;
}

TEST_F(InstalledTree, DesktopEntryValidatesWithTwelveLanguages) {
    const std::string entry = Path(KORVEX_DATADIR "/applications/korvex-player.desktop");
    const auto r = runProcess({"desktop-file-validate", entry});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    const std::string text = ReadFile(entry);
    for (const std::string key : {"Name", "GenericName", "Comment"}) {
        EXPECT_NE(text.find("\n" + key + "="), std::string::npos) << key;
        for (const auto &locale : kLocales)
            EXPECT_NE(text.find("\n" + key + "[" + locale + "]="), std::string::npos) << key << "[" << locale << "]";
    }
    EXPECT_NE(text.find("\nExec=korvex-player %F\n"), std::string::npos);
    EXPECT_NE(text.find("\nCategories=AudioVideo;Video;Player;\n"), std::string::npos);
}

// A recording is known by its magic word whatever it is named, also as .mp4, where a real
// MPEG-4 file stays video/mp4; xdg-mime answers so in a plain session and in GNOME's (gio).
TEST_F(InstalledTree, RecordingTypeByContentBeforeTheGenericMp4) {
    const std::string mp4 = tempPath(".mp4");
    const auto made = runProcess({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25",
                                  "-t", "1", "-c:v", "mpeg4", "-y", mp4});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string named264 = tempPath(".264");
    ASSERT_EQ(korvex::test::runRecorder({"--seconds", "1", "--size", "352x288", "--magic", "IMZR", named264}).status, 0);
    const std::string unnamed = tempPath("");
    ASSERT_EQ(korvex::test::runRecorder({"--seconds", "1", "--size", "352x288", unnamed}).status, 0);
    struct Case {
        std::string file, type;
    };
    const std::vector<Case> cases = {
        {makeRecording({"--seconds", "1", "--size", "352x288"}), kRecordingType},
        {named264, kRecordingType},
        {unnamed, kRecordingType},
        {mp4, "video/mp4"},
    };
    for (const std::string desktop : {"X-Generic", "GNOME"}) {
        for (const auto &c : cases) {
            const auto r = InSession(desktop, {"xdg-mime", "query", "filetype", c.file});
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, c.type + "\n") << desktop << ": " << c.file;
        }
        const auto handler = InSession(desktop, {"xdg-mime", "query", "default", kRecordingType});
        EXPECT_EQ(handler.out, "korvex-player.desktop\n") << desktop << ": " << handler.err;
    }
}

// The thumbnailer entry names the installed program; the program writes frame 0 of the
// recording, at the shape the player shows it, fitted into the asked size and never enlarged.
TEST_F(InstalledTree, ThumbnailIsFrameZeroFittedIntoTheAskedSize) {
    const std::string entry = ReadFile(Path(KORVEX_DATADIR "/thumbnailers/korvex-player.thumbnailer"));
    EXPECT_NE(entry.find("\nExec=korvex-thumbnail -s %s %i %o\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=video/x-korvex-recording;\n"), std::string::npos) << entry;

    struct Case {
        std::string size;  // korvex-rec --size
        int box;
        int width, height;  // of the thumbnail
    };
    const std::vector<Case> cases = {
        {"704x576", 128, 128, 105},
        {"704x288", 256, 256, 209},  // shown at twice its height, as in the player
        {"352x288", 512, 352, 288},  // not enlarged
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size + " into " + std::to_string(c.box));
        const std::string recording = makeRecording({"--seconds", "2", "--size", c.size});
        const std::string png = tempPath(".png");
        const auto r = runProcess({Program("korvex-thumbnail"), "-s", std::to_string(c.box), recording, png});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(PngSize(png), std::make_pair(c.width, c.height));
        EXPECT_FALSE(fs::exists(png + ".part"));

        // The same picture as frame 0 taken by korvex-cli and scaled by ffmpeg; further from
        // a later frame than from frame 0.
        auto reference = [&](int frame) {
            const std::string bmp = tempPath(".bmp");
            const auto snap = runProcess({Program("korvex-cli"), "snapshot", recording, "--frame", std::to_string(frame),
                                          "--format", "bmp", "-o", bmp});
            EXPECT_EQ(snap.status, 0) << snap.err;
            const std::string scale = "scale=" + std::to_string(c.width) + ":" + std::to_string(c.height) + ":flags=area";
            return runProcess({"ffmpeg", "-v", "error", "-i", bmp, "-vf", scale, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"}).out;
        };
        const std::string thumb =
            runProcess({"ffmpeg", "-v", "error", "-i", png, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"}).out;
        const std::string first = reference(0), later = reference(37);
        ASSERT_EQ(thumb.size(), std::size_t(c.width) * c.height * 3);
        ASSERT_EQ(first.size(), thumb.size());
        ASSERT_EQ(later.size(), thumb.size());
        auto meanDiff = [&](const std::string &a) {
            double sum = 0;
            for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(int(std::uint8_t(a[i])) - int(std::uint8_t(thumb[i])));
            return sum / a.size();
        };
        const double toFirst = meanDiff(first), toLater = meanDiff(later);
        EXPECT_LT(toFirst, 1.0);
        EXPECT_GT(toLater, toFirst + 1.0) << "frame 37 is as near as frame 0";
    }
}

TEST_F(InstalledTree, ThumbnailerRefusesWithoutLeavingAFile) {
    const std::string text = tempPath(".mp4");
    std::ofstream(text) << "not a recording\n";
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const std::string out = tempPath(".png");
    const std::vector<Case> cases = {
        {{text, out}, 2},
        {{"/nonexistent/recording.mp4", out}, 2},
        {{"-s", "0", text, out}, 64},
        {{"-s", "big", text, out}, 64},
        {{text}, 64},
    };
    for (const auto &c : cases) {
        std::vector<std::string> argv = {Program("korvex-thumbnail")};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const auto r = runProcess(argv);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_FALSE(r.err.empty());
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(out + ".part"));
    }
}

}  // namespace
