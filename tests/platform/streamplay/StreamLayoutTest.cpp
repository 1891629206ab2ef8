// Program Streams as other muxers and real recorders lay them out: FFmpeg's MPEG-PS muxer with
// this format's header prepended, and recordings joined from two (time stamps jumping back, the
// picture size changing).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <unistd.h>

#include "MediaFiles.h"
#include "RecordingFixture.h"
#include "StreamPlay.h"
#include "korvex/Format.h"

using namespace korvex::test;

namespace {

struct Port {
    int32_t port = -1;
    bool ok = false;
    explicit Port(const std::string &path) {
        EXPECT_TRUE(SPlay_GetPort(&port));
        ok = SPlay_OpenFile(port, path.c_str()) != 0;
        SPLAY_FRAME_POS pos{};
        // The index is complete once a frame far past the end is refused.
        for (int i = 0; ok && i < 2000 && SPlay_GetNextKeyFramePos(port, 0xFFFFFF00u, SPLAY_BY_FRAMENUM, &pos); ++i)
            usleep(5000);
    }
    ~Port() {
        SPlay_CloseFile(port);
        SPlay_FreePort(port);
    }
    std::vector<std::uint8_t> bmpAt(uint32_t frame) {
        if (!SPlay_SetCurrentFrameNum(port, frame)) return {};
        std::vector<std::uint8_t> buf(4 << 20);
        uint32_t n = 0;
        if (!SPlay_GetBMP(port, buf.data(), static_cast<uint32_t>(buf.size()), &n)) return {};
        buf.resize(n);
        return buf;
    }
};

uint32_t ffprobeFrames(const std::string &path, int skip) {
    return static_cast<uint32_t>(std::strtoul(
        run("ffprobe -v error -skip_initial_bytes " + std::to_string(skip) +
            " -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 '" + path + "'")
            .c_str(),
        nullptr, 10));
}

// PSNR in dB of two 24-bit BMP files of the same size (their pixel arrays); -1 when they differ
// in size or are not BMP files.
double psnr(const std::vector<std::uint8_t> &a, const std::vector<std::uint8_t> &b) {
    auto pixels = [](const std::vector<std::uint8_t> &f) -> std::size_t {
        if (f.size() < 54 || f[0] != 'B' || f[1] != 'M') return 0;
        return f[10] | (f[11] << 8) | (f[12] << 16);
    };
    const std::size_t pa = pixels(a), pb = pixels(b);
    if (!pa || !pb || a.size() - pa != b.size() - pb || std::memcmp(&a[18], &b[18], 8) != 0) return -1;
    double se = 0;
    for (std::size_t i = 0; i < a.size() - pa; ++i) {
        const double d = double(a[pa + i]) - double(b[pb + i]);
        se += d * d;
    }
    if (se == 0) return 99;
    return 10 * std::log10(255.0 * 255.0 / (se / double(a.size() - pa)));
}

void prependHeader(const std::string &from, const std::string &to, int w, int h) {
    korvex::fmt::FileHeader header;
    header.audio = korvex::fmt::kAudioNone;
    header.width = static_cast<std::uint16_t>(w);
    header.height = static_cast<std::uint16_t>(h);
    const auto bytes = korvex::fmt::serializeFileHeader(header);
    std::vector<std::uint8_t> out(bytes.begin(), bytes.end());
    const std::vector<std::uint8_t> body = readFile(from);
    out.insert(out.end(), body.begin(), body.end());
    writeFile(to, out);
}

class FfmpegMuxer : public ::testing::TestWithParam<int> {};

// libx264 through FFmpeg's MPEG-PS muxer: several frames in one packet, frames without time
// stamps, with and without B-frames. Every frame FFmpeg counts is there, and the pictures are
// FFmpeg's own decode of the same frames.
TEST_P(FfmpegMuxer, ReadsEveryFrameAsFfmpegDecodesIt) {
    const int bframes = GetParam();
    const std::string es = record("--container es --no-header --size 320x240 --fps 25 --gop 25 --seconds 4", ".264");
    const std::string dir = tempDir(), tag = std::to_string(bframes);
    const std::string mpg = dir + "/ffmpeg" + tag + ".mpg", rec = dir + "/ffmpeg" + tag + ".mp4";
    int st = -1;
    run("ffmpeg -v error -y -r 25 -i '" + es + "' -c:v libx264 -preset veryfast -crf 18 -g 25 -bf " + tag +
            " -pix_fmt yuv420p -f vob '" + mpg + "'",
        &st);
    ASSERT_EQ(st, 0);
    prependHeader(mpg, rec, 320, 240);
    const uint32_t expected = ffprobeFrames(mpg, 0);
    ASSERT_EQ(expected, 100u);

    Port p(rec);
    ASSERT_TRUE(p.ok) << SPlay_GetLastError(p.port);
    EXPECT_EQ(SPlay_GetFileTotalFrames(p.port), expected);
    const std::vector<uint32_t> frames = {0, 1, 24, 25, 26, 49, 50, 73, 98, 99};
    std::string select;
    for (uint32_t f : frames) select += (select.empty() ? "" : "+") + std::string("eq(n\\,") + std::to_string(f) + ")";
    run("ffmpeg -v error -y -i '" + mpg + "' -vf \"select='" + select + "'\" -vsync 0 -pix_fmt bgr24 '" + dir +
            "/ref" + tag + "_%d.bmp'",
        &st);
    ASSERT_EQ(st, 0);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::vector<std::uint8_t> ours = p.bmpAt(frames[i]);
        ASSERT_FALSE(ours.empty()) << frames[i];
        EXPECT_EQ(frameNumberInBmp(ours), static_cast<int>(frames[i]));
        const std::string ref = dir + "/ref" + tag + "_" + std::to_string(i + 1) + ".bmp";
        EXPECT_GE(psnr(ours, readFile(ref)), 40.0) << "frame " << frames[i];
    }
    // Frame after frame within a group, where small frames share packets.
    for (uint32_t f = 30; f < 40; ++f) EXPECT_EQ(frameNumberInBmp(p.bmpAt(f)), static_cast<int>(f));

    // Without the header such a file is a general-purpose one, left to the common-format engine.
    int32_t port = -1;
    ASSERT_TRUE(SPlay_GetPort(&port));
    EXPECT_FALSE(SPlay_OpenFile(port, mpg.c_str()));
    SPlay_FreePort(port);
}

INSTANTIATE_TEST_SUITE_P(BFrames, FfmpegMuxer, ::testing::Values(0, 2),
                         [](const auto &info) { return "bframes" + std::to_string(info.param); });

// Two recordings joined into one file (as the merge tool writes them): the second starts its
// time stamps again and has another picture size. Frames are numbered on across the join.
TEST(StreamLayout, JoinedRecordingsNumberOnAcrossTheJumpAndTheSizeChange) {
    const std::string first = "--size 320x240 --fps 25 --gop 25 --seconds 4";
    const std::string second = "--size 352x288 --fps 25 --gop 25 --seconds 2";
    struct Case {
        std::string a, b;
    } cases[] = {{first, second},
                 {first, second + " --bframes 2"},
                 {first + " --unaligned", second + " --unaligned"},
                 // Packed as recorders do, then as general-purpose muxers do.
                 {first, second + " --unaligned"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.a + " + " + c.b);
        std::vector<std::uint8_t> joined = readFile(record(c.a));
        const std::vector<std::uint8_t> b = readFile(record(c.b));
        joined.insert(joined.end(), b.begin() + korvex::fmt::kFileHeaderSize, b.end());
        const std::string path = tempDir() + "/joined.mp4";
        writeFile(path, joined);
        Port p(path);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(SPlay_GetFileTotalFrames(p.port), 150u);
        EXPECT_EQ(SPlay_GetFileTotalFrames(p.port), ffprobeFrames(path, 40));
        for (uint32_t f : {0u, 60u, 99u, 100u, 101u, 124u, 125u, 149u}) {
            EXPECT_EQ(frameNumberInBmp(p.bmpAt(f)), static_cast<int>(f < 100 ? f : f - 100)) << f;
            int32_t w = 0, h = 0;
            SPlay_GetPictureSize(p.port, &w, &h);
            EXPECT_EQ(w, f < 100 ? 320 : 352) << f;
        }
        EXPECT_FALSE(SPlay_SetCurrentFrameNum(p.port, 150));
    }
}

// korvex-rec --append writes such a joined recording itself.
TEST(StreamLayout, RecorderAppendsASecondRecording) {
    const std::string path = tempDir() + "/appended.mp4";
    ASSERT_EQ(korvex::test::runRecorder({"--size", "320x240", "--gop", "25", "--seconds", "2", path}).status, 0);
    ASSERT_EQ(korvex::test::runRecorder({"--size", "352x288", "--gop", "25", "--seconds", "1", "--append", path}).status, 0);
    Port p(path);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(SPlay_GetFileTotalFrames(p.port), 75u);
    EXPECT_EQ(frameNumberInBmp(p.bmpAt(74)), 24);
    int32_t w = 0, h = 0;
    SPlay_GetPictureSize(p.port, &w, &h);
    EXPECT_EQ(w, 352);
    // Nothing to append to: refused, and nothing is created.
    const std::string missing = tempDir() + "/missing.mp4";
    EXPECT_NE(korvex::test::runRecorder({"--seconds", "1", "--append", missing}).status, 0);
    EXPECT_NE(access(missing.c_str(), F_OK), 0);
}

}  // namespace
