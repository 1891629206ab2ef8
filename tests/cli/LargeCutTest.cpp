// A cut beyond 2.5 GiB of a 3 GiB recording: the clip equals the source's bytes there (as cmp
// sees them), plays, and holds as many frames as ffprobe counts. Makes and reads about 4 GB,
// so it runs only when asked: KORVEX_LARGE_TESTS=1 ctest -R filecut.LargeCut (or the test
// program with the variable set).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "FfmpegTools.h"
#include "Process.h"
#include "RecordingFixture.h"

namespace fs = std::filesystem;
using namespace korvex::test;

namespace {

ProcessResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), KORVEX_CLI_PATH);
    return runProcess(args);
}

// Removes the big files whatever the test's outcome.
struct Cleanup {
    std::vector<std::string> paths;
    ~Cleanup() {
        std::error_code ec;
        for (const auto &p : paths) fs::remove(p, ec);
    }
};

}  // namespace

TEST(LargeCut, ClipBeyondTwoAndAHalfGiB) {
    if (!std::getenv("KORVEX_LARGE_TESTS")) GTEST_SKIP() << "set KORVEX_LARGE_TESTS=1 to run it";
    constexpr std::uint64_t kGiB = 1ull << 30;
    Cleanup cleanup;
    const std::string rec = tempPath("-3gib.mp4");
    const std::string clip = tempPath("-clip.mp4");
    cleanup.paths = {rec, clip};
    // 67 minutes of 1080p, one GOP encoded and repeated: about 3.6 GB.
    const ProcessResult made = runRecorder({"--loop", "--seconds", "4000", "--size", "1920x1080", "--gop", "50",
                                            "--audio", "none", rec});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::uint64_t size = fs::file_size(rec);
    ASSERT_GT(size, 3 * kGiB);

    // From the first key frame past 2.5 GiB, a minute.
    struct Key {
        std::uint32_t frame, ms;
        std::uint64_t offset;
    };
    std::vector<Key> keys;
    std::istringstream lines(Cli({"keyframes", rec}).out);
    for (Key k{}; lines >> k.frame >> k.ms >> k.offset;) keys.push_back(k);
    std::size_t first = 0;
    while (first < keys.size() && keys[first].offset <= 5 * kGiB / 2) ++first;
    ASSERT_LT(first + 40, keys.size());
    const Key start = keys[first], end = keys[first + 30];  // a key frame every 2 s
    const ProcessResult cut = Cli({"cut", rec, "--from", std::to_string(start.ms / 1000.0), "--to",
                                   std::to_string((end.ms - 1) / 1000.0), "-o", clip});
    ASSERT_EQ(cut.status, 0) << cut.err;
    EXPECT_NE(cut.out.find("source_range: " + std::to_string(start.offset) + " " + std::to_string(end.offset)),
              std::string::npos)
        << cut.out;
    ASSERT_EQ(fs::file_size(clip), 40 + end.offset - start.offset);

    // Byte for byte: the header, then the source from the key frame on.
    EXPECT_EQ(runProcess({"cmp", "-n", "40", clip, rec}).status, 0);
    const ProcessResult same = runProcess(
        {"cmp", "-n", std::to_string(end.offset - start.offset), "-i", "40:" + std::to_string(start.offset), clip, rec});
    EXPECT_EQ(same.status, 0) << same.out << same.err;

    // It plays: the library opens it, and counts the frames ffprobe decodes.
    const ProcessResult info = Cli({"info", clip});
    ASSERT_EQ(info.status, 0) << info.err;
    const std::size_t at = info.out.find("frames: ");
    ASSERT_NE(at, std::string::npos);
    const long frames = std::atol(info.out.c_str() + at + 8);
    EXPECT_EQ(frames, static_cast<long>(end.frame - start.frame));
    EXPECT_EQ(ffprobeVideo(clip, 40).frames, frames);
}
