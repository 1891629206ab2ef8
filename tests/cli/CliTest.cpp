// korvex-cli: what scripts rely on (key: value lines, exit codes, exact snapshots).
#include <gtest/gtest.h>

#include "MediaFiles.h"

using namespace korvex::test;

namespace {

std::string cli(const std::string &args, int *status) {
    return run(std::string("'") + KORVEX_CLI_PATH + "' " + args + " 2>/dev/null", status);
}

TEST(Cli, InfoKeyframesSnapshotAndExitCodes) {
    const std::string rec = record("--size 320x240 --gop 25 --seconds 4 --start \"2026-03-04 10:20:30\"");
    int st = -1;
    const std::string info = cli("info '" + rec + "'", &st);
    EXPECT_EQ(st, 0);
    for (const char *line : {"header: 4ZRZ\n", "codec: h264\n", "width: 320\n", "height: 240\n", "fps: 25\n",
                             "frames: 100\n", "seconds: 4\n", "keyframes: 4\n",
                             "first_time: 2026-03-04 10:20:30.000\n", "last_time: 2026-03-04 10:20:33.960\n"})
        EXPECT_NE(info.find(line), std::string::npos) << line << info;
    EXPECT_EQ(cli("keyframes '" + rec + "'", &st).substr(0, 8), "0 0 40\n2");
    const std::string out = tempDir() + "/cli-snap.bmp";
    cli("snapshot '" + rec + "' --frame 42 --format bmp -o '" + out + "'", &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(frameNumberInBmp(readFile(out)), 42);
    cli("snapshot '" + rec + "' --time 1000 --format jpeg -o '" + out + ".jpg'", &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(readFile(out + ".jpg").at(0), 0xFF);

    cli("info", &st);
    EXPECT_EQ(st, 64);
    cli("snapshot '" + rec + "' --frame 1 --time 2 --format bmp -o x", &st);
    EXPECT_EQ(st, 64);
    cli("info /etc/hostname", &st);
    EXPECT_EQ(st, 2);
    cli("snapshot '" + rec + "' --frame 100000 --format bmp --overwrite -o '" + out + "'", &st);
    EXPECT_EQ(st, 2);
    EXPECT_EQ(frameNumberInBmp(readFile(out)), 42);  // a failed export leaves the old file alone
}

}  // namespace

namespace {

// verify: exit 0 for a whole recording, 1 with the damaged ranges for a damaged one, 2 for what
// is not a recording or cannot be read without its key.
TEST(Cli, VerifyListsDamageAndExitsByIt) {
    const std::string good = record("--size 320x240 --gop 25 --seconds 4 --start \"2026-03-04 10:20:30\"");
    const std::vector<std::uint8_t> bytes = readFile(good);
    const std::string dir = tempDir();
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + bytes.size() * 85 / 100);
    writeFile(dir + "/verify-cut.mp4", cut);
    std::vector<std::uint8_t> garbled = bytes;
    for (std::size_t i = bytes.size() * 35 / 100; i < bytes.size() * 40 / 100; ++i) garbled[i] = static_cast<std::uint8_t>(i * 7919 >> 3);
    writeFile(dir + "/verify-garbled.mp4", garbled);
    const std::string enc = record("--size 320x240 --gop 25 --seconds 2 --encrypt abcdefghijklmnop");

    struct Case {
        std::string args;
        int status;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"'" + good + "'", 0, {"frames: 100\n", "intact: 100\n", "result: whole\n"}},
        {"'" + record("--size 320x240 --gop 25 --seconds 4 --unaligned --bframes 2") + "'", 0, {"frames: 100\n", "result: whole\n"}},
        {"'" + dir + "/verify-cut.mp4'", 1, {"result: damaged\n", "time 2026-03-04 10:20:33"}},
        {"'" + dir + "/verify-garbled.mp4'", 1, {"frames: 100\n", "damaged: frames 3", "time 2026-03-04 10:20:31."}},
        {"'" + enc + "' --key abcdefghijklmnop", 0, {"frames: 50\n", "result: whole\n"}},
        {"'" + enc + "' --key ponmlkjihgfedcba", 2, {}},
        {"/etc/hostname", 2, {}},
    };
    for (const Case &c : cases) {
        int st = -1;
        const std::string out = cli("verify " + c.args, &st);
        EXPECT_EQ(st, c.status) << c.args << "\n" << out;
        for (const std::string &line : c.lines) EXPECT_NE(out.find(line), std::string::npos) << c.args << ": " << line << "\n" << out;
    }
    // The damaged ranges name where the damage lies in the file.
    int st = -1;
    const std::string out = cli("verify '" + dir + "/verify-garbled.mp4'", &st);
    unsigned first = 0, last = 0;
    unsigned long long from = 0, to = 0;
    ASSERT_EQ(std::sscanf(out.substr(out.find("damaged: ")).c_str(), "damaged: frames %u-%u bytes %llu-%llu", &first,
                          &last, &from, &to), 4) << out;
    EXPECT_LE(from, bytes.size() * 35 / 100);
    EXPECT_GE(to, bytes.size() * 40 / 100);
    EXPECT_LE(first, 37u);
    EXPECT_GE(last, 39u);
}

// An encrypted recording: info tells its picture size without the key, and whether the key
// given (or the player's) fits; the key never appears in the output.
TEST(Cli, InfoOnAnEncryptedRecordingTellsWhetherTheKeyFits) {
    const std::string enc = record("--size 352x288 --gop 25 --seconds 2 --encrypt abcdefghijklmnop");
    int st = -1;
    std::string out = cli("info '" + enc + "' --key ponmlkjihgfedcba", &st);
    EXPECT_EQ(st, 0);
    EXPECT_NE(out.find("key: does not fit\n"), std::string::npos) << out;
    EXPECT_NE(out.find("width: 352\nheight: 288\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("ponmlkjihgfedcba"), std::string::npos);
    out = cli("info --key abcdefghijklmnop '" + enc + "'", &st);
    EXPECT_EQ(st, 0);
    EXPECT_NE(out.find("key: fits\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("abcdefghijklmnop"), std::string::npos);
    cli("info '" + enc + "' --key short", &st);
    EXPECT_EQ(st, 64);
}

// --key-file: the key from a file or from standard input opens the recording as --key does; a
// file that holds anything but the 16 characters (a line end after them allowed) is a wrong
// command line, one that cannot be read a file error; the key never shows in the output.
TEST(Cli, KeyFromAFileOrStandardInput) {
    const std::string enc = record("--size 352x288 --gop 25 --seconds 2 --encrypt abcdefghijklmnop");
    const std::string dir = tempDir();
    struct Case {
        const char *name;
        std::string contents;
        int status;
        const char *keyLine;  // info's verdict on the key, when it runs
    };
    const std::vector<Case> cases = {
        {"plain", "abcdefghijklmnop", 0, "key: fits\n"},
        {"line", "abcdefghijklmnop\n", 0, "key: fits\n"},
        {"crlf", "abcdefghijklmnop\r\n", 0, "key: fits\n"},
        {"other", "ponmlkjihgfedcba\n", 0, "key: does not fit\n"},
        {"short", "abcdefghijklmno\n", 64, nullptr},
        {"long", "abcdefghijklmnopq", 64, nullptr},
        {"two-lines", "abcdefghijklmnop\n\n", 64, nullptr},
        {"second-line", "abcdefghijklmnop\nabcdefghijklmnop\n", 64, nullptr},
        {"empty", "", 64, nullptr},
        {"nul", std::string("abcdefgh\0ijklmno", 16), 64, nullptr},
    };
    for (const Case &c : cases) {
        const std::string file = dir + "/key-" + c.name;
        writeFile(file, std::vector<std::uint8_t>(c.contents.begin(), c.contents.end()));
        for (const std::string &how : {"--key-file '" + file + "'", "--key-file - < '" + file + "'"}) {
            int st = -1;
            const std::string out = cli("info '" + enc + "' " + how, &st);
            EXPECT_EQ(st, c.status) << c.name << " " << how;
            if (c.keyLine) EXPECT_NE(out.find(c.keyLine), std::string::npos) << c.name << " " << how << "\n" << out;
            EXPECT_EQ(out.find("abcdefghijklmnop"), std::string::npos);
        }
    }
    int st = -1;
    const std::string out = cli("verify '" + enc + "' --key-file '" + dir + "/key-line'", &st);
    EXPECT_EQ(st, 0) << out;
    cli("info '" + enc + "' --key-file '" + dir + "/key-missing'", &st);
    EXPECT_EQ(st, 2);
    cli("info '" + enc + "' --key-file", &st);
    EXPECT_EQ(st, 64);
    cli("info '" + enc + "' --key abcdefghijklmnop --key-file '" + dir + "/key-line'", &st);
    EXPECT_EQ(st, 64);
    // The message names the file and what is wrong with it, never its contents.
    const std::string err = run(std::string("'") + KORVEX_CLI_PATH + "' info '" + enc + "' --key-file '" + dir +
                                "/key-long' 2>&1 >/dev/null");
    EXPECT_NE(err.find("--key-file " + dir + "/key-long must hold a key of exactly 16 characters"), std::string::npos)
        << err;
    EXPECT_EQ(err.find("abcdefghijklmnop"), std::string::npos);
}

// snapshot --at: the frame on screen at a recorder time, up to the end of the last frame.
TEST(Cli, SnapshotAtTheRecorderTime) {
    const std::string rec = record("--size 320x240 --gop 25 --seconds 4 --start \"2026-03-04 10:20:30\"");
    const std::string out = tempDir() + "/cli-at.bmp";
    const std::vector<std::pair<const char *, int>> cases = {
        {"2026-03-04 10:20:30", 0},      {"2026-03-04 10:20:31.999", 49}, {"2026-03-04 10:20:32.000", 50},
        {"2026-03-04 10:20:32.039", 50}, {"2026-03-04 10:20:33.960", 99}, {"2026-03-04 10:20:34.000", 99},
    };
    for (const auto &[at, frame] : cases) {
        int st = -1;
        cli("snapshot '" + rec + "' --at \"" + at + "\" --format bmp --overwrite -o '" + out + "'", &st);
        EXPECT_EQ(st, 0) << at;
        EXPECT_EQ(frameNumberInBmp(readFile(out)), frame) << at;
    }
    for (const char *outside : {"2026-03-04 10:20:29.999", "2026-03-04 10:20:34.040"}) {
        int st = -1;
        cli("snapshot '" + rec + "' --at \"" + outside + "\" --format bmp --overwrite -o '" + out + "'", &st);
        EXPECT_EQ(st, 2) << outside;
    }
}

}  // namespace
