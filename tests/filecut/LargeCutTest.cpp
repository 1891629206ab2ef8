// A cut beyond 2.5 GiB of a 3 GiB recording: the clip equals the source's bytes there (as cmp
// sees them), plays, and holds as many frames as ffprobe counts. Makes and reads about 4 GB,
// so it runs only when asked: KORVEX_LARGE_TESTS=1 ctest -R filecut.large (or the test
// program with the variable set).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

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
    // 40 Mbit/s for 11 minutes: about 3.3 GB, one GOP of 720p encoded and repeated.
    const ProcessResult made = runRecorder({"--loop", "--seconds", "660", "--size", "1280x720", "--bitrate", "40M",
                                            "--gop", "50", "--audio", "none", rec});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::uint64_t size = fs::file_size(rec);
    ASSERT_GT(size, 3 * kGiB);

    // The first key frame past 2.5 GiB; the clip runs from there to the end of the file.
    std::istringstream keys(Cli({"keyframes", rec}).out);
    std::uint32_t frame = 0, ms = 0;
    std::uint64_t offset = 0;
    bool found = false;
    while (keys >> frame >> ms >> offset)
        if (offset > 5 * kGiB / 2) {
            found = true;
            break;
        }
    ASSERT_TRUE(found);
    const ProcessResult cut = Cli({"cut", rec, "--from", std::to_string(ms / 1000.0), "--to", "660", "-o", clip});
    ASSERT_EQ(cut.status, 0) << cut.err;
    EXPECT_NE(cut.out.find("source_range: " + std::to_string(offset) + " " + std::to_string(size)), std::string::npos)
        << cut.out;
    ASSERT_EQ(fs::file_size(clip), 40 + size - offset);

    // Byte for byte: the header, then the source from the key frame on.
    EXPECT_EQ(runProcess({"cmp", "-n", "40", clip, rec}).status, 0);
    const ProcessResult same = runProcess({"cmp", "-i", "40:" + std::to_string(offset), clip, rec});
    EXPECT_EQ(same.status, 0) << same.out << same.err;

    // It plays: the library opens it, and counts the frames ffprobe decodes.
    const ProcessResult info = Cli({"info", clip});
    ASSERT_EQ(info.status, 0) << info.err;
    const std::size_t at = info.out.find("frames: ");
    ASSERT_NE(at, std::string::npos);
    const long frames = std::atol(info.out.c_str() + at + 8);
    EXPECT_EQ(frames, static_cast<long>(660 * 25 - frame));
    EXPECT_EQ(ffprobeVideo(clip, 40).frames, frames);
}
