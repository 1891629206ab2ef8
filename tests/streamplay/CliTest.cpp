// korvex-cli: what scripts rely on (key: value lines, exit codes, exact snapshots).
#include <gtest/gtest.h>

#include "RecordingFiles.h"

using namespace sptest;

namespace {

// Wraps the program path in single quotes and sends stderr to /dev/null, so the returned text is
// stdout alone; the exit code comes back through `status`.
std::string cli(const std::string &args, int *status) {
    return run(std::string("'") + KORVEX_CLI_PATH + "' " + args + " 2>/dev/null", status);
}

TEST(Cli, InfoKeyframesSnapshotAndExitCodes) {
    // Four seconds at 25 fps gives 100 frames, and a GOP of 25 gives 4 keyframes; the last frame
    // starts 99 × 40 ms = 3.960 s after the start time.
    const std::string rec = record("--size 320x240 --gop 25 --seconds 4 --start \"2026-03-04 10:20:30\"");
    int st = -1;
    const std::string info = cli("info '" + rec + "'", &st);
    EXPECT_EQ(st, 0);
    for (const char *line : {"header: 4ZRZ\n", "codec: h264\n", "width: 320\n", "height: 240\n", "fps: 25\n",
                             "frames: 100\n", "seconds: 4\n", "keyframes: 4\n",
                             "first_time: 2026-03-04 10:20:30.000\n", "last_time: 2026-03-04 10:20:33.960\n"})
        EXPECT_NE(info.find(line), std::string::npos) << line << info;
    // Only the first 8 characters are compared: the whole first keyframe line, then the start of
    // the second line.
    EXPECT_EQ(cli("keyframes '" + rec + "'", &st).substr(0, 8), "0 0 40\n2");
    const std::string out = tempDir() + "/cli-snap.bmp";
    cli("snapshot '" + rec + "' --frame 42 --format bmp -o '" + out + "'", &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(frameNumberInBmp(readFile(out)), 42);
    cli("snapshot '" + rec + "' --time 1000 --format jpeg -o '" + out + ".jpg'", &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(readFile(out + ".jpg").at(0), 0xFF);

    // The exit codes checked below are 1 for bad arguments (no file; both --frame and --time) and
    // 2 for a file that cannot be read or a frame past the end.
    cli("info", &st);
    EXPECT_EQ(st, 1);
    cli("snapshot '" + rec + "' --frame 1 --time 2 --format bmp -o x", &st);
    EXPECT_EQ(st, 1);
    cli("info /etc/hostname", &st);
    EXPECT_EQ(st, 2);
    cli("snapshot '" + rec + "' --frame 100000 --format bmp -o '" + out + "'", &st);
    EXPECT_EQ(st, 2);
    EXPECT_EQ(frameNumberInBmp(readFile(out)), 42);  // a failed export leaves the old file alone
}

}  // namespace
