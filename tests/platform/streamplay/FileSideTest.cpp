// The library's file side through its public API, on recordings from korvex-rec.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <random>
#include <unistd.h>

#include "MediaFiles.h"
#include "StreamPlay.h"

using namespace korvex::test;

namespace {

// This key both encrypts the recordings made here and opens them again.
const char *kKey = "mv_lanterns_5821";
// Four seconds at 25 fps with a key frame every 25 frames gives 100 frames, with key frames 0, 25,
// 50 and 75 at 40 ms per frame.
const std::string kBase = "--size 320x240 --fps 25 --gop 25 --seconds 4 --start \"2026-03-04 10:20:30\" ";

// An open port that closes itself.
struct Opened {
    int32_t port = -1;
    bool ok = false;
    explicit Opened(const std::string &path, const char *key = nullptr) {
        EXPECT_TRUE(SPlay_GetPort(&port));
        // The key is set before OpenFile so that an encrypted file can be read from the first
        // frame.
        if (key) SPlay_SetSecretKey(port, 1, key, 128);
        // The destructor closes and frees the port even when the open failed, so failing cases
        // still return their port.
        ok = SPlay_OpenFile(port, path.c_str()) != 0;
    }
    ~Opened() {
        SPlay_CloseFile(port);
        SPlay_FreePort(port);
    }
    // The 4 MiB buffer is far larger than a 320x240 24-bit BMP. A failed snapshot returns an empty
    // vector, which frameNumberInBmp then cannot match to any frame.
    std::vector<std::uint8_t> bmp() {
        std::vector<std::uint8_t> buf(4 << 20);
        uint32_t n = 0;
        if (!SPlay_GetBMP(port, buf.data(), static_cast<uint32_t>(buf.size()), &n)) return {};
        buf.resize(n);
        return buf;
    }
    // Waits for the whole index through the file-index callback.
    void waitIndex() {
        // Polls every 5 ms for at most 2000 rounds, about ten seconds, and then returns whether or
        // not the index is complete.
        for (int i = 0; i < 2000 && !indexed(); ++i) usleep(5000);
    }
    bool indexed() {
        // A frame number far past the end is refused only once the index knows the end.
        SPLAY_FRAME_POS pos{};
        // A return of 0 is a refusal, and that can happen only once the end of the file is known.
        return SPlay_GetNextKeyFramePos(port, 0xFFFFFF00u, SPLAY_BY_FRAMENUM, &pos) == 0;
    }
};

// Uses ffprobe's decoded-frame count as an independent reference. For files with a header it skips
// the first 40 bytes, the head length checked in PortsAreRecycledAndReportTheirVersion, so ffprobe
// sees the stream itself.
uint32_t ffmpegFrameCount(const std::string &path, bool header) {
    const std::string cmd = std::string("ffprobe -v error ") + (header ? "-skip_initial_bytes 40 " : "") +
                            "-count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 '" +
                            path + "'";
    // Output that does not parse as a number gives 0, so the count comparison fails visibly.
    return static_cast<uint32_t>(std::strtoul(run(cmd).c_str(), nullptr, 10));
}

// Describes one recording kind: a test-name suffix, the recorder options, the file extension,
// whether the file starts with the 40-byte head, and the key or null.
struct Variant {
    const char *name;
    std::string options;
    const char *ext;
    bool header;
    const char *key;
};

class RecordingVariants : public ::testing::TestWithParam<Variant> {};

// Every kind of recording opens, counts the frames FFmpeg counts, and shows the exact picture
// of any frame, across GOP boundaries and with B-frames.
TEST_P(RecordingVariants, OpensCountsAndLocatesExactFrames) {
    const Variant &v = GetParam();
    const std::string path = record(kBase + v.options, v.ext);
    Opened o(path, v.key);
    ASSERT_TRUE(o.ok) << SPlay_GetLastError(o.port);
    o.waitIndex();
    // 4 s × 25 fps = 100 frames, counted only after the index is complete.
    EXPECT_EQ(SPlay_GetFileTotalFrames(o.port), 100u);
    // Only clear recordings can be counted by ffprobe, so the cross-check is skipped for encrypted
    // ones.
    if (!v.key) EXPECT_EQ(SPlay_GetFileTotalFrames(o.port), ffmpegFrameCount(path, v.header));
    EXPECT_EQ(SPlay_GetFileTime(o.port), 4u);
    int32_t w = 0, h = 0;
    ASSERT_TRUE(SPlay_GetPictureSize(o.port, &w, &h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    // The frames sit on both sides of key frames 25 and 50, and jumping from 73 back to 50 also
    // tests locating backwards.
    for (uint32_t frame : {0u, 1u, 24u, 25u, 26u, 49u, 73u, 50u, 99u}) {
        ASSERT_TRUE(SPlay_SetCurrentFrameNum(o.port, frame)) << frame;
        EXPECT_EQ(SPlay_GetCurrentFrameNum(o.port), frame);
        // The frame number drawn into the picture proves the decoded frame is the one asked for,
        // not merely the position that was set.
        EXPECT_EQ(frameNumberInBmp(o.bmp()), static_cast<int>(frame));
    }
    // 2440 ms at 40 ms per frame is frame 61.
    EXPECT_TRUE(SPlay_SetPlayedTimeEx(o.port, 2440));  // 2.44 s = frame 61
    EXPECT_EQ(frameNumberInBmp(o.bmp()), 61);
    // Played time is in whole seconds and rounds down, so 2.44 s reads as 2.
    EXPECT_EQ(SPlay_GetPlayedTime(o.port), 2u);
    // Frame 100 is one past the last frame, so the seek is refused and reports a seek error.
    EXPECT_FALSE(SPlay_SetCurrentFrameNum(o.port, 100));
    EXPECT_EQ(SPlay_GetLastError(o.port), static_cast<uint32_t>(SPLAY_SEEK_ERROR));
}

// Each variant's name becomes the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RecordingVariants,
    ::testing::Values(Variant{"h264", "--codec h264 --audio alaw", ".mp4", true, nullptr},
                      Variant{"h264_bframes", "--codec h264 --bframes 2 --audio ulaw", ".mp4", true, nullptr},
                      Variant{"h265", "--codec h265 --bframes 2", ".mp4", true, nullptr},
                      Variant{"imzr", "--magic IMZR --audio none", ".mp4", true, nullptr},
                      Variant{"encrypted", std::string("--encrypt ") + kKey, ".mp4", true, kKey},
                      Variant{"bare_ps", "--no-header", ".mp4", false, nullptr},
                      Variant{"bare_es", "--container es --no-header", ".264", false, nullptr},
                      Variant{"bare_es_h265", "--container es --no-header --codec h265", ".265", false, nullptr},
                      // Packets cut otherwise than one frame, one packet.
                      Variant{"small_packets", "--pes-size 500 --audio alaw", ".mp4", true, nullptr},
                      Variant{"unaligned", "--unaligned --audio alaw", ".mp4", true, nullptr},
                      Variant{"unaligned_bframes", "--unaligned --pes-size 700 --bframes 2", ".mp4", true, nullptr},
                      Variant{"unaligned_h265", "--unaligned --pes-size 300 --codec h265 --bframes 2", ".mp4", true,
                              nullptr},
                      Variant{"unaligned_bare", "--unaligned --no-header", ".mpg", false, nullptr},
                      // The 33-bit time stamps wrap one second in.
                      Variant{"pts_wrap", "--pts-start 8589844592 --bframes 2", ".mp4", true, nullptr},
                      Variant{"pts_wrap_unaligned", "--pts-start 8589844592 --unaligned", ".mp4", true, nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

// Every key frame's file offset must land on an MPEG pack-header start code. Each position must
// also carry its time from the start, frame × 40 ms.
TEST(FileSide, KeyFramePositionsPointAtPackHeadersAndCarryTimes) {
    const std::string path = record(kBase + "--watermark 77,00:1a:2b:3c:4d:5e,3,2,9");
    const std::vector<std::uint8_t> bytes = readFile(path);
    Opened o(path);
    ASSERT_TRUE(o.ok);
    o.waitIndex();
    SPLAY_FRAME_POS pos{};
    std::vector<uint32_t> frames;
    ASSERT_TRUE(SPlay_GetKeyFramePos(o.port, 0, SPLAY_BY_FRAMENUM, &pos));
    do {
        frames.push_back(pos.nFrameNum);
        // The 64-bit offset is put together from its high and low halves.
        const std::uint64_t off = (std::uint64_t(pos.nFilePosHigh) << 32) | uint32_t(pos.nFilePos);
        ASSERT_LT(off + 4, bytes.size());
        EXPECT_EQ(0, std::memcmp(bytes.data() + off, "\x00\x00\x01\xBA", 4)) << off;
        EXPECT_EQ(pos.nFrameTime, pos.nFrameNum * 40);
        // The recording starts on a whole second, so the millisecond part of the absolute time is
        // (frame × 40) mod 1000. For example, frame 75 gives 3000, whose millisecond part is 0.
        EXPECT_EQ(pos.nGlobalMs, (pos.nFrameNum * 40) % 1000);
    } while (SPlay_GetNextKeyFramePos(o.port, pos.nFrameNum, SPLAY_BY_FRAMENUM, &pos));
    EXPECT_EQ(frames, (std::vector<uint32_t>{0, 25, 50, 75}));
    // By time: 1.9 s lies in the GOP of frame 25; the next key after it is frame 50.
    ASSERT_TRUE(SPlay_GetKeyFramePos(o.port, 1900, SPLAY_BY_FRAMETIME, &pos));
    EXPECT_EQ(pos.nFrameNum, 25u);
    ASSERT_TRUE(SPlay_GetNextKeyFramePos(o.port, 1900, SPLAY_BY_FRAMETIME, &pos));
    EXPECT_EQ(pos.nFrameNum, 50u);
    // A mode value outside the defined ones is refused.
    EXPECT_FALSE(SPlay_GetKeyFramePos(o.port, 0, 3, &pos));
}

// The mutex guards the watermark bytes and the call count, because onWatermark writes them while
// the test reads them.
struct WatermarkSeen {
    std::mutex m;
    std::vector<std::uint8_t> data;
    int calls = 0;
};

// Keeps a copy of the latest watermark's bytes and counts how many watermarks arrived.
void onWatermark(int32_t, SPLAY_WATERMARK_INFO *info, void *user) {
    auto *w = static_cast<WatermarkSeen *>(user);
    std::lock_guard<std::mutex> lock(w->m);
    w->data.assign(info->pData, info->pData + info->nSize);
    ++w->calls;
}

// The port is managed by hand here so the watermark callback can be registered before the file is
// opened.
TEST(FileSide, AbsoluteTimeAndWatermarkOfTheShownFrame) {
    const std::string path = record(kBase + "--watermark 77,00:1a:2b:3c:4d:5e,3,2,9");
    WatermarkSeen seen;
    int32_t port = -1;
    ASSERT_TRUE(SPlay_GetPort(&port));
    SPlay_SetCheckWatermarkCallBack(port, onWatermark, &seen);
    ASSERT_TRUE(SPlay_OpenFile(port, path.c_str()));
    ASSERT_TRUE(SPlay_SetCurrentFrameNum(port, 60));  // 2.4 s after 10:20:30
    SPLAY_TIME t{};
    ASSERT_TRUE(SPlay_GetSystemTime(port, &t));
    EXPECT_EQ(t.year, 2026);
    EXPECT_EQ(t.month, 3);
    EXPECT_EQ(t.day, 4);
    EXPECT_EQ(t.hour, 10);
    EXPECT_EQ(t.minute, 20);
    // Frame 60 is 2.4 s in, so 30 s + 2.4 s gives second 32 and millisecond 400.
    EXPECT_EQ(t.second, 32);
    EXPECT_EQ(t.millisecond, 400);
    {
        std::lock_guard<std::mutex> lock(seen.m);
        ASSERT_GE(seen.calls, 1);
        // The watermark arrives as 17 bytes.
        ASSERT_EQ(seen.data.size(), 17u);
        // serial 77 little-endian at 4, MAC at 8, type, info, channel at 14..16
        EXPECT_EQ(seen.data[4], 77);
        EXPECT_EQ(seen.data[8], 0x00);
        EXPECT_EQ(seen.data[9], 0x1a);
        EXPECT_EQ(seen.data[13], 0x5e);
        EXPECT_EQ(seen.data[16], 3);
        const uint32_t packed = seen.data[0] | seen.data[1] << 8 | seen.data[2] << 16 | uint32_t(seen.data[3]) << 24;
        EXPECT_EQ(packed >> 26, 26u);          // year - 2000
        EXPECT_EQ((packed >> 22) & 0xF, 3u);   // month
    }
    SPlay_CloseFile(port);
    SPlay_FreePort(port);
}

// Snapshots of a decoded frame must be whole files, and buffers that are too small or null must be
// refused with an error rather than written into.
TEST(FileSide, SnapshotsAreCompleteFilesAndSmallBuffersFailCleanly) {
    Opened o(record(kBase));
    ASSERT_TRUE(o.ok);
    ASSERT_TRUE(SPlay_SetCurrentFrameNum(o.port, 30));
    std::vector<std::uint8_t> buf(1 << 20);
    uint32_t n = 0;
    ASSERT_TRUE(SPlay_GetJPEG(o.port, buf.data(), static_cast<uint32_t>(buf.size()), &n));
    ASSERT_GT(n, 100u);
    // The first two bytes must be the JPEG start-of-image marker.
    EXPECT_EQ(buf[0], 0xFF);
    EXPECT_EQ(buf[1], 0xD8);
    // The last two bytes must be the end-of-image marker, which shows the JPEG was not cut short.
    EXPECT_EQ(buf[n - 2], 0xFF);
    EXPECT_EQ(buf[n - 1], 0xD9);
    ASSERT_TRUE(SPlay_GetBMP(o.port, buf.data(), static_cast<uint32_t>(buf.size()), &n));
    // A 54-byte header plus 320 × 240 pixels at 3 bytes each. Each row is 960 bytes, already a
    // multiple of 4, so there is no row padding.
    EXPECT_EQ(n, 54u + 320 * 3 * 240);
    // 1000 bytes cannot hold the BMP, so the call fails and reports an overflow.
    EXPECT_FALSE(SPlay_GetBMP(o.port, buf.data(), 1000, &n));
    EXPECT_EQ(SPlay_GetLastError(o.port), static_cast<uint32_t>(SPLAY_BUF_OVER));
    // A null buffer of size 0 is refused.
    EXPECT_FALSE(SPlay_GetJPEG(o.port, nullptr, 0, &n));
}

TEST(FileSide, EncryptedRecordingWithoutTheRightKeyOpensButShowsNothing) {
    const std::string path = record(kBase + "--encrypt " + kKey);
    // Runs once with no key and once with a wrong key.
    for (const char *key : {static_cast<const char *>(nullptr), "wrong_key_123456"}) {
        Opened o(path, key);
        // The file opens without the key; the key is only needed to decode frames.
        ASSERT_TRUE(o.ok);
        EXPECT_TRUE(o.bmp().empty());
        EXPECT_EQ(SPlay_GetLastError(o.port), static_cast<uint32_t>(SPLAY_KEY_ERROR));
        // Without the right key, locating a frame fails as well.
        EXPECT_FALSE(SPlay_SetCurrentFrameNum(o.port, 10));
        // The right key given afterwards makes the recording readable.
        ASSERT_TRUE(SPlay_SetSecretKey(o.port, 1, kKey, 128));
        ASSERT_TRUE(SPlay_SetCurrentFrameNum(o.port, 10));
        EXPECT_EQ(frameNumberInBmp(o.bmp()), 10);
    }
}

// Each input must fail to open with the expected error. Paths that cannot be opened give an open
// error, and files that open but are not recordings give a format error.
TEST(FileSide, RefusesWhatIsNotARecording) {
    const std::string dir = tempDir();
    std::mt19937 rng(7);
    std::vector<std::uint8_t> noise(200000);
    for (auto &b : noise) b = static_cast<std::uint8_t>(rng());
    writeFile(dir + "/empty.mp4", {});
    writeFile(dir + "/three.mp4", {'4', 'Z', 'R'});
    writeFile(dir + "/noise.mp4", noise);
    std::vector<std::uint8_t> wrongMagic = readFile(record(kBase));
    // The first four bytes of a real recording are overwritten, so its start no longer matches.
    std::memcpy(wrongMagic.data(), "4ZRX", 4);
    writeFile(dir + "/magic.mp4", wrongMagic);
    std::vector<std::uint8_t> headerOnly = readFile(record(kBase));
    // The file holds nothing after the 40-byte head.
    headerOnly.resize(40);
    writeFile(dir + "/header-only.mp4", headerOnly);
    // Real media files in other formats, made with FFmpeg, must still be refused.
    run("ffmpeg -v error -y -f lavfi -i testsrc=size=160x120:rate=25 -t 1 -c:v libx264 '" + dir + "/real.mp4'");
    run("ffmpeg -v error -y -f lavfi -i testsrc=size=160x120:rate=25 -t 1 -c:v mpeg4 '" + dir + "/real.avi'");
    run("ffmpeg -v error -y -f lavfi -i sine=d=1 '" + dir + "/real.wav'");
    writeFile(dir + "/text.txt", {'h', 'e', 'l', 'l', 'o', '\n'});
    const struct {
        std::string path;
        uint32_t error;
    } cases[] = {{dir + "/missing.mp4", SPLAY_OPEN_FILE_ERROR}, {dir, SPLAY_OPEN_FILE_ERROR},
                 {dir + "/empty.mp4", SPLAY_FILE_FORMAT_ERROR}, {dir + "/three.mp4", SPLAY_FILE_FORMAT_ERROR},
                 {dir + "/noise.mp4", SPLAY_FILE_FORMAT_ERROR}, {dir + "/magic.mp4", SPLAY_FILE_FORMAT_ERROR},
                 {dir + "/header-only.mp4", SPLAY_FILE_FORMAT_ERROR}, {dir + "/real.mp4", SPLAY_FILE_FORMAT_ERROR},
                 {dir + "/real.avi", SPLAY_FILE_FORMAT_ERROR}, {dir + "/real.wav", SPLAY_FILE_FORMAT_ERROR},
                 {dir + "/text.txt", SPLAY_FILE_FORMAT_ERROR}, {"", SPLAY_OPEN_FILE_ERROR}};
    for (const auto &c : cases) {
        Opened o(c.path);
        // The error must be read while the port is still held, which is before the destructor
        // frees it.
        EXPECT_FALSE(o.ok) << c.path;
        EXPECT_EQ(SPlay_GetLastError(o.port), c.error) << c.path;
    }
    int32_t port = -1;
    ASSERT_TRUE(SPlay_GetPort(&port));
    // A null path is refused.
    EXPECT_FALSE(SPlay_OpenFile(port, nullptr));
    // Locating before any file is open is an order error.
    EXPECT_FALSE(SPlay_SetCurrentFrameNum(port, 0));
    EXPECT_EQ(SPlay_GetLastError(port), static_cast<uint32_t>(SPLAY_ORDER_ERROR));
    SPlay_FreePort(port);
    // After the port is freed, calls on it fail with a port error.
    EXPECT_FALSE(SPlay_OpenFile(port, dir.c_str()));
    EXPECT_EQ(SPlay_GetLastError(port), static_cast<uint32_t>(SPLAY_PORT_ERROR));
}

// The frames before the damage and the GOPs after it must still show exactly, whether frames are
// packed one per packet or cut anywhere.
TEST(FileSide, DamagedRecordingsPlayWhatIsIntact) {
    // As recorders pack frames, and cut anywhere.
    for (const char *layout : {"", "--unaligned"}) {
        SCOPED_TRACE(layout);
        const std::vector<std::uint8_t> good = readFile(record(kBase + layout));
        const std::string dir = tempDir();
        // Cut short in the last GOP.
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + good.size() * 85 / 100);
        writeFile(dir + "/cut.mp4", cut);
        // Garbage over a stretch in the second GOP.
        std::vector<std::uint8_t> garbled = good;
        std::mt19937 rng(3);
        for (std::size_t i = good.size() * 35 / 100; i < good.size() * 40 / 100; ++i) garbled[i] = static_cast<std::uint8_t>(rng());
        writeFile(dir + "/garbled.mp4", garbled);
        for (const char *name : {"/cut.mp4", "/garbled.mp4"}) {
            Opened o(dir + name);
            ASSERT_TRUE(o.ok) << name;
            o.waitIndex();
            const uint32_t total = SPlay_GetFileTotalFrames(o.port);
            // Some frames may be lost, but more than 60 must be found, and never more than the 100
            // recorded.
            EXPECT_GT(total, 60u) << name;
            EXPECT_LE(total, 100u) << name;
            // Frame 10 lies before both kinds of damage.
            ASSERT_TRUE(SPlay_SetCurrentFrameNum(o.port, 10));
            EXPECT_EQ(frameNumberInBmp(o.bmp()), 10);
            // Beyond the damage the next GOP is whole again.
            ASSERT_TRUE(SPlay_SetCurrentFrameNum(o.port, 55)) << name;
            EXPECT_EQ(frameNumberInBmp(o.bmp()), 55) << name;
            for (uint32_t f = 0; f < total; f += 7) SPlay_SetCurrentFrameNum(o.port, f);  // never crashes
        }
    }
}

// 600 s × 25 fps gives 15000 frames with a key frame every 50.
TEST(FileSide, LocatesBeforeTheIndexIsCompleteOnALongRecording) {
    // A few minutes of looped GOPs: opening must not wait for the scan, and a locate near the
    // end right away lands on the exact frame.
    const std::string path = record("--size 320x240 --fps 25 --gop 50 --seconds 600 --loop");
    Opened o(path);
    ASSERT_TRUE(o.ok);
    // The target is frame 14963, 37 frames before the end.
    const uint32_t target = 600 * 25 - 37;
    // The locate happens before waitIndex, while the index may still be incomplete.
    ASSERT_TRUE(SPlay_SetCurrentFrameNum(o.port, target));
    EXPECT_EQ(SPlay_GetCurrentFrameNum(o.port), target);
    o.waitIndex();
    // After the scan ends, the full count and duration must be reported.
    EXPECT_EQ(SPlay_GetFileTotalFrames(o.port), 600u * 25);
    EXPECT_EQ(SPlay_GetFileTime(o.port), 600u);
}

// Takes every port until none are left, frees them all, and checks that freeing a port twice and
// freeing -1 are both refused.
TEST(FileSide, PortsAreRecycledAndReportTheirVersion) {
    std::vector<int32_t> ports;
    int32_t p;
    while (SPlay_GetPort(&p)) ports.push_back(p);
    // The number of ports handed out must equal SPLAY_MAX_PORT.
    EXPECT_EQ(ports.size(), static_cast<std::size_t>(SPLAY_MAX_PORT));
    for (int32_t q : ports) EXPECT_TRUE(SPlay_FreePort(q));
    EXPECT_FALSE(SPlay_FreePort(ports[0]));
    EXPECT_FALSE(SPlay_FreePort(-1));
    // The head length of 40 is the number of bytes ffprobeFrameCount skips for files that have a
    // head.
    EXPECT_EQ(SPlay_GetFileHeadLength(), 40u);
    // The top byte of the version word must be 1.
    EXPECT_EQ(SPlay_GetSdkVersion() >> 24, 1u);
}

}  // namespace
