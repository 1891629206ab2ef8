// libFileEdit on real recordings: three recordings of different lengths (the middle one with
// B-frames and so a longer reorder delay) merged into one that libStreamPlay indexes, locates
// and decodes as one recording and ffmpeg reads frame by frame; the files it refuses; cancel
// and failure leave nothing behind; korvex-cli merge.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CFileEditLibrary.h"
#include "FfmpegTools.h"
#include "FileAnalyzer.h"
#include "HeadlessSurface.h"
#include "Process.h"
#include "RecordingFixture.h"
#include "ScopedEnv.h"
#include "StreamPlayInternal.h"
#include "korvex/RuntimeLibrary.h"

namespace fs = std::filesystem;
using namespace korvex::test;
using korvex::merge::CFileEditLibrary;

namespace {

const CFileEditLibrary &Library() {
    static korvex::RuntimeLibraries libraries;
    static const CFileEditLibrary lib(libraries.Load(korvex::merge::kFileEditLibrary));
    return lib;
}

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Files in `folder` (temporary names included).
std::vector<std::string> Listing(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Adds every file and merges; the first refusal's code otherwise. `leftOut`: what the merge
// says it left out.
int32_t Merge(const std::vector<std::string> &files, const std::string &out,
              std::vector<FILE_EDIT_LEFT_OUT> *leftOut = nullptr) {
    const CFileEditLibrary &lib = Library();
    FILE_EDIT_HANDLE h = lib.CreateHandle();
    int32_t r = 0;
    for (const auto &f : files)
        if ((r = lib.AddToMergeList(h, f.c_str(), 0)) != 0) break;
    if (r == 0) r = lib.MergeFileInList(h, out.c_str());
    if (leftOut) *leftOut = lib.LeftOut(h);
    EXPECT_EQ(lib.DestroyHandle(h), 0);
    return r;
}


// The three parts: 3 s, 2 s with B-frames, 4 s; CIF-ish with A-law sound, a key frame a second.
struct Parts {
    std::string a, b, c;
};
const Parts &ThreeParts() {
    static const Parts parts{
        makeRecording({"--seconds", "3", "--size", "320x240", "--gop", "25", "--audio", "alaw"}),
        makeRecording({"--seconds", "2", "--size", "320x240", "--gop", "25", "--bframes", "2", "--audio", "alaw",
                       "--start", "2026-05-06 07:08:09"}),
        makeRecording({"--seconds", "4", "--size", "320x240", "--gop", "25", "--audio", "alaw"})};
    return parts;
}

// Time stamps ffprobe reads from a merged Program Stream, for one stream.
std::vector<long long> Pts(const std::string &path, const char *stream) {
    const ProcessResult r = runProcess({"ffprobe", "-v", "error", "-skip_initial_bytes", "40", "-f", "mpeg", "-i", path,
                                        "-select_streams", stream, "-show_entries", "packet=pts,dts", "-of", "csv=p=0"});
    std::vector<long long> pts;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty()) pts.push_back(std::stoll(line.substr(0, line.find(','))));
    return pts;
}

// The time stamps of the sound packets, as libFileAnalyzer reads them (ffmpeg takes the G.711
// stream for MPEG audio and regroups it).
std::vector<long long> SoundPts(const std::string &path) {
    static korvex::RuntimeLibraries libraries;
    void *analyzer = libraries.Load("libFileAnalyzer.so");
    auto open = reinterpret_cast<decltype(&FA_Open)>(korvex::RuntimeLibraries::Symbol(analyzer, "FA_Open"));
    auto read = reinterpret_cast<decltype(&FA_ReadUnit)>(korvex::RuntimeLibraries::Symbol(analyzer, "FA_ReadUnit"));
    auto close = reinterpret_cast<decltype(&FA_Close)>(korvex::RuntimeLibraries::Symbol(analyzer, "FA_Close"));
    std::vector<long long> pts;
    FA_STREAM *stream = nullptr;
    FA_MEDIA_INFO info{};
    if (!open || !read || !close || open(path.c_str(), &stream, &info) != FA_OK) return pts;
    FA_UNIT unit{};
    while (read(stream, &unit) == 1)
        if (unit.type == FA_UNIT_AUDIO) pts.push_back(unit.pts);
    close(stream);
    return pts;
}

}  // namespace

TEST(MergeLibrary, IsFoundBesideTheProgram) { ASSERT_TRUE(Library().IsComplete()); }

// The merged file holds every frame of the three, in order, on one continuous clock: ffmpeg
// decodes the parts' own frame numbers in sequence, presentation times step by exactly one
// frame across both joins (the played time never jumps), sound continues, and libStreamPlay
// counts the sum of the frames, locates into the second part and decodes every frame.
TEST(MergeLibrary, ThreeRecordingsBecomeOne) {
    const Parts &p = ThreeParts();
    const std::string out = tempPath("-merged.mp4");
    std::vector<FILE_EDIT_LEFT_OUT> leftOut(1);
    ASSERT_EQ(Merge({p.a, p.b, p.c}, out, &leftOut), 0);
    EXPECT_TRUE(leftOut.empty());  // whole recordings: nothing left out

    std::string errors;
    const std::vector<int> numbers = ffmpegFrameNumbers(out, 40, &errors);
    std::vector<int> expected;
    for (int n : {75, 50, 100})
        for (int i = 0; i < n; ++i) expected.push_back(i);
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(errors, "");

    std::vector<long long> video = Pts(out, "v");
    std::sort(video.begin(), video.end());
    ASSERT_EQ(video.size(), 225u);
    for (std::size_t i = 1; i < video.size(); ++i) ASSERT_EQ(video[i] - video[i - 1], 3600) << "at frame " << i;
    const std::vector<long long> audio = SoundPts(out);
    ASSERT_EQ(audio.size(), 225u);
    for (std::size_t i = 1; i < audio.size(); ++i) ASSERT_EQ(audio[i] - audio[i - 1], 3600) << "sound at " << i;

    uint32_t error = 0;
    SPLAY_READER *reader = SPlayInternal_OpenReader(out.c_str(), 1, &error);
    ASSERT_NE(reader, nullptr) << error;
    uint32_t frames = 0;
    ASSERT_TRUE(SPlayInternal_BuildIndex(reader, &frames));
    EXPECT_EQ(frames, 225u);
    // Located 10 frames into the second part; the next ones follow to the end without a gap.
    ASSERT_TRUE(SPlayInternal_SeekFrame(reader, 85));
    uint32_t frame = 0, next = 86;
    while (SPlayInternal_NextFrame(reader, &frame)) ASSERT_EQ(frame, next++);
    EXPECT_EQ(next, 225u);
    SPlayInternal_CloseReader(reader);
}

// The picture libStreamPlay shows at frame 85 of the merge is frame 10 of the second
// recording as FFmpeg decodes it from that recording.
TEST(MergeLibrary, LocateIntoTheSecondPartShowsItsPicture) {
    const Parts &p = ThreeParts();
    const std::string out = tempPath("-merged.mp4");
    ASSERT_EQ(Merge({p.a, p.b, p.c}, out), 0);
    const std::string shot = tempPath("-85.bmp"), reference = tempPath("-ref.bmp");
    ASSERT_EQ(runProcess({KORVEX_CLI_PATH, "snapshot", out, "--frame", "85", "--format", "bmp", "-o", shot}).status, 0);
    ASSERT_EQ(runProcess({"ffmpeg", "-nostdin", "-v", "error", "-skip_initial_bytes", "40", "-f", "mpeg", "-i", p.b,
                          "-map", "0:v", "-vf", "select=eq(n\\,10)", "-frames:v", "1", "-pix_fmt", "bgr24", reference})
                  .status,
              0);
    const ProcessResult psnr = runProcess({"ffmpeg", "-nostdin", "-i", shot, "-i", reference, "-lavfi",
                                           "[0:v]format=yuv420p[a];[1:v]format=yuv420p[b];[a][b]psnr", "-f", "null", "-"});
    const auto at = psnr.err.find("average:");
    ASSERT_NE(at, std::string::npos) << psnr.err;
    const std::string value = psnr.err.substr(at + 8, psnr.err.find(' ', at) - at - 8);
    EXPECT_TRUE(value == "inf" || std::stod(value) >= 40.0) << value;
}

// Played in real time from 2.6 s, across the first join (at 3 s): the played time the status
// line shows only moves forward, in steps of the playback's pace, and the pictures shown go
// from the first recording's last frame (74) to the second's first (0).
TEST(MergeLibrary, PlaysAcrossAJoinWithoutAJumpInTime) {
    const Parts &p = ThreeParts();
    const std::string out = tempPath("-merged.mp4");
    ASSERT_EQ(Merge({p.a, p.b, p.c}, out), 0);
    int32_t port = -1;
    ASSERT_TRUE(SPlay_GetPort(&port));
    ASSERT_TRUE(SPlay_OpenFile(port, out.c_str()));
    for (int i = 0; i < 500 && SPlay_GetFileTotalFrames(port) != 225; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(SPlay_GetFileTotalFrames(port), 225u);
    rt::HeadlessSurface surface;
    ASSERT_TRUE(SPlay_Play(port, surface.hwnd()));
    ASSERT_TRUE(SPlay_SetPlayedTimeEx(port, 2600));
    std::vector<uint32_t> times;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until && (times.empty() || times.back() < 3400)) {
        times.push_back(SPlay_GetPlayedTimeEx(port));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    SPlay_Stop(port);
    SPlay_CloseFile(port);
    SPlay_FreePort(port);
    ASSERT_GE(times.back(), 3400u);
    const auto first = std::find_if(times.begin(), times.end(), [](uint32_t t) { return t >= 2600; });
    ASSERT_NE(first, times.end());
    for (auto t = first + 1; t != times.end(); ++t) {
        EXPECT_GE(*t, *(t - 1));
        EXPECT_LE(*t - *(t - 1), 400u) << "from " << *(t - 1);
    }
    const std::vector<rt::Shot> shots = surface.shots();
    bool joined = false;
    for (std::size_t i = 1; i < shots.size(); ++i) joined |= shots[i - 1].number == 74 && shots[i].number == 0;
    EXPECT_TRUE(joined);
}

// Files that cannot join the first one are refused when added, each with its reason; nothing is
// written.
TEST(MergeLibrary, RefusesFilesOfAnotherKind) {
    const std::string first = ThreeParts().a;
    const std::string text = tempPath("-notes.mp4");
    std::ofstream(text) << "not a recording\n";
    struct Case {
        const char *what;
        std::string path;
        int32_t code;
    } cases[] = {
        {"H.265", makeRecording({"--seconds", "1", "--size", "320x240", "--codec", "h265", "--audio", "alaw"}),
         FILE_EDIT_ERR_MISMATCH},
        {"another size", makeRecording({"--seconds", "1", "--size", "352x288", "--audio", "alaw"}), FILE_EDIT_ERR_MISMATCH},
        {"another frame rate", makeRecording({"--seconds", "1", "--size", "320x240", "--fps", "30", "--audio", "alaw"}),
         FILE_EDIT_ERR_MISMATCH},
        {"no sound", makeRecording({"--seconds", "1", "--size", "320x240", "--audio", "none"}), FILE_EDIT_ERR_MISMATCH},
        {"mu-law sound", makeRecording({"--seconds", "1", "--size", "320x240", "--audio", "ulaw"}), FILE_EDIT_ERR_MISMATCH},
        {"encrypted", makeRecording({"--seconds", "1", "--size", "320x240", "--encrypt", "0123456789abcdef"}),
         FILE_EDIT_ERR_ENCRYPTED},
        {"text", text, FILE_EDIT_ERR_FORMAT},
        {"missing", tempPath("-missing.mp4"), FILE_EDIT_ERR_OPEN},
        {"folder", testTempDir(), FILE_EDIT_ERR_OPEN},
    };
    const CFileEditLibrary &lib = Library();
    FILE_EDIT_HANDLE h = lib.CreateHandle();
    ASSERT_EQ(lib.AddToMergeList(h, first.c_str(), 0), 0);
    for (const Case &c : cases) EXPECT_EQ(lib.AddToMergeList(h, c.path.c_str(), 0), c.code) << c.what;
    // A single file is no merge.
    const std::string out = tempPath("-single.mp4");
    EXPECT_EQ(lib.MergeFileInList(h, out.c_str()), FILE_EDIT_ERR_LIST);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(lib.DestroyHandle(h), 0);
    EXPECT_EQ(lib.DestroyHandle(h), FILE_EDIT_ERR_PARAM);  // a stale handle is refused, not followed
}

// Damaged sources (a stretch of garbage in the middle, a tail cut in the middle of a packet)
// merge without harm: the damaged bytes are left out, the rest plays on one clock, and the
// merge names what it left out: the garbled stretch of the first file with the frames that
// started in it, and the cut-off tail of the third.
TEST(MergeLibrary, DamagedSourcesMerge) {
    const Parts &p = ThreeParts();
    std::string garbled = ReadAll(p.a), cut = ReadAll(p.c);
    const std::size_t from = garbled.size() / 2, to = from + 3000;
    for (std::size_t i = from; i < to; ++i) garbled[i] = char(0xFF ^ (i * 7));
    cut.resize(cut.size() * 2 / 3 + 17);
    const std::string a = tempPath("-garbled.mp4"), c = tempPath("-cut.mp4"), out = tempPath("-merged.mp4");
    std::ofstream(a, std::ios::binary) << garbled;
    std::ofstream(c, std::ios::binary) << cut;
    std::vector<FILE_EDIT_LEFT_OUT> leftOut;
    ASSERT_EQ(Merge({a, p.b, c}, out, &leftOut), 0);
    ASSERT_EQ(leftOut.size(), 2u);
    EXPECT_EQ(leftOut[0].fileIndex, 0u);
    EXPECT_GE(leftOut[0].fromByte, from);
    EXPECT_LT(leftOut[0].fromByte, to);
    EXPECT_GE(leftOut[0].toByte, to);
    EXPECT_LT(leftOut[0].toByte, to + 64 * 1024);
    // 3000 bytes of a 75-frame file of this size hold the start of a frame or more, half way.
    EXPECT_GE(leftOut[0].frameCount, 1u);
    EXPECT_LE(leftOut[0].frameCount, 10u);
    EXPECT_GE(leftOut[0].firstFrame, 30u);
    EXPECT_LE(leftOut[0].firstFrame + leftOut[0].frameCount, 45u);
    EXPECT_EQ(leftOut[1].fileIndex, 2u);
    EXPECT_EQ(leftOut[1].toByte, cut.size());
    EXPECT_GT(leftOut[1].toByte, leftOut[1].fromByte);
    EXPECT_LE(leftOut[1].frameCount, 1u);  // at most the picture whose packet was cut
    uint32_t error = 0, frames = 0;
    SPLAY_READER *reader = SPlayInternal_OpenReader(out.c_str(), 1, &error);
    ASSERT_NE(reader, nullptr) << error;
    ASSERT_TRUE(SPlayInternal_BuildIndex(reader, &frames));
    EXPECT_GT(frames, 150u);
    EXPECT_LE(frames, 225u);
    SPlayInternal_CloseReader(reader);
    std::vector<long long> video = Pts(out, "v");
    std::sort(video.begin(), video.end());
    for (std::size_t i = 1; i < video.size(); ++i) ASSERT_GT(video[i], video[i - 1]);
}

// Header-less recordings and bare H.264 streams merge too; the output carries a header.
TEST(MergeLibrary, HeaderlessAndElementaryStreams) {
    struct Case {
        std::vector<std::string> args;
        std::string ext;
    } cases[] = {{{"--no-header"}, ".mp4"}, {{"--container", "es"}, ".264"}};
    for (const Case &c : cases) {
        std::vector<std::string> one = {"--seconds", "1", "--size", "320x240", "--gop", "25", "--audio", "none"};
        std::vector<std::string> two = {"--seconds", "2", "--size", "320x240", "--gop", "25", "--audio", "none"};
        one.insert(one.end(), c.args.begin(), c.args.end());
        two.insert(two.end(), c.args.begin(), c.args.end());
        const std::string out = tempPath("-plain.mp4");
        ASSERT_EQ(Merge({makeRecording(one, c.ext), makeRecording(two, c.ext)}, out), 0) << c.ext;
        ASSERT_EQ(ReadAll(out).substr(0, 4), "4ZRZ");
        uint32_t error = 0, frames = 0;
        SPLAY_READER *reader = SPlayInternal_OpenReader(out.c_str(), 1, &error);
        ASSERT_NE(reader, nullptr) << c.ext << " " << error;
        EXPECT_TRUE(SPlayInternal_BuildIndex(reader, &frames));
        EXPECT_EQ(frames, 75u) << c.ext;
        SPlayInternal_CloseReader(reader);
    }
}

// Cancel stops a long merge within 100 ms; a merge that fails half way (a listed file gone)
// leaves an older file of the output's name as it was; neither leaves a temporary file.
TEST(MergeLibrary, CancelAndFailureLeaveNothing) {
    const std::string big = makeRecording({"--seconds", "20", "--size", "1280x720", "--gop", "50", "--loop",
                                           "--audio", "none"});
    const std::string folder = tempPath("-cancel");
    fs::create_directories(folder + "/in");
    std::vector<std::string> files;
    for (int i = 0; i < 200; ++i) {  // hard links: a long merge without the disk space
        files.push_back(folder + "/in/" + std::to_string(i) + ".mp4");
        fs::create_hard_link(big, files.back());
    }
    const CFileEditLibrary &lib = Library();
    FILE_EDIT_HANDLE h = lib.CreateHandle();
    for (const auto &f : files) ASSERT_EQ(lib.AddToMergeList(h, f.c_str(), 0), 0);
    const std::string out = folder + "/out.mp4";
    std::atomic<int32_t> result{-1};
    std::atomic<std::int64_t> endedAt{0};
    std::thread worker([&] {
        result = lib.MergeFileInList(h, out.c_str());
        endedAt = std::chrono::steady_clock::now().time_since_epoch().count();
    });
    int32_t percent = 0;
    while (percent == 0 && result == -1) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lib.GetMergeProgress(h, &percent);
    }
    EXPECT_EQ(lib.DestroyHandle(h), FILE_EDIT_ERR_BUSY);
    const auto cancelledAt = std::chrono::steady_clock::now().time_since_epoch().count();
    lib.CancelMerge(h);
    worker.join();
    EXPECT_EQ(result, FILE_EDIT_ERR_CANCELLED);
    EXPECT_LT(std::chrono::steady_clock::duration(endedAt - cancelledAt), std::chrono::milliseconds(100));
    EXPECT_EQ(Listing(folder), std::vector<std::string>{"in"});

    // A file removed after it was listed: the merge fails and the older output stays.
    std::ofstream(out) << "older file";
    ASSERT_EQ(lib.ClearMergeList(h), 0);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(lib.AddToMergeList(h, files[i].c_str(), 0), 0);
    fs::remove(files[2]);
    EXPECT_EQ(lib.MergeFileInList(h, out.c_str()), FILE_EDIT_ERR_OPEN);
    EXPECT_EQ(ReadAll(out), "older file");
    EXPECT_EQ(Listing(folder), (std::vector<std::string>{"in", "out.mp4"}));
    EXPECT_EQ(lib.DestroyHandle(h), 0);
    fs::remove_all(folder);
}

// korvex-cli merge: 0 and the merged file; a refused file named with its reason and exit 2,
// nothing written; a wrong command line exit 1.
TEST(MergeCli, ExitCodesAndMessages) {
    const Parts &p = ThreeParts();
    const std::string out = tempPath("-cli.mp4");
    const ProcessResult ok = runProcess({KORVEX_CLI_PATH, "merge", out, p.a, p.c});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ffprobeVideo(out, 40).frames, 175);

    const std::string other = makeRecording({"--seconds", "1", "--size", "352x288", "--audio", "alaw"});
    const std::string refusedOut = tempPath("-refused.mp4");
    const ProcessResult refused = runProcess({KORVEX_CLI_PATH, "merge", refusedOut, p.a, other});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find(other + " differs from the first file"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(refusedOut));

    // A listed recording as the output: refused, the recording kept as it was.
    const std::string copy = tempPath("-copy.mp4");
    fs::copy_file(p.c, copy);
    const ProcessResult same = runProcess({KORVEX_CLI_PATH, "merge", copy, p.a, copy});
    EXPECT_EQ(same.status, 2);
    EXPECT_NE(same.err.find("is one of the inputs"), std::string::npos) << same.err;
    EXPECT_EQ(ReadAll(copy), ReadAll(p.c));

    EXPECT_EQ(runProcess({KORVEX_CLI_PATH, "merge", out, p.a}).status, 64);
}

// korvex-cli merge of recordings with a damaged middle: the merged file is written, each
// stretch left out is listed (file, bytes, frames) and the exit status is 3; a read error of
// the disk is a failure (exit 2), with nothing written.
TEST(MergeCli, ListsWhatItLeftOutAndFailsOnAReadError) {
    const Parts &p = ThreeParts();
    std::string garbled = ReadAll(p.b);
    const std::size_t from = garbled.size() / 2;
    for (std::size_t i = from; i < from + 3000; ++i) garbled[i] = char(0x5A ^ (i * 11));
    const std::string damaged = tempPath("-damaged-middle.mp4"), out = tempPath("-left-out.mp4");
    std::ofstream(damaged, std::ios::binary) << garbled;
    const ProcessResult r = runProcess({KORVEX_CLI_PATH, "merge", out, p.a, damaged, p.c});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(fs::exists(out));
    const auto at = r.out.find("left out: " + damaged + " bytes ");
    ASSERT_NE(at, std::string::npos) << r.out;
    unsigned long long first = 0, last = 0;
    unsigned frameFrom = 0, frameTo = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at + 10 + damaged.size(), " bytes %llu-%llu frames %u-%u", &first, &last,
                          &frameFrom, &frameTo),
              4)
        << r.out;
    EXPECT_GE(first, from);
    EXPECT_GE(last, from + 3000 - 1);
    EXPECT_LE(frameFrom, frameTo);
    EXPECT_EQ(r.out.find("left out: " + p.a), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("result: incomplete\n"), std::string::npos) << r.out;

    // The error comes in the merge's reads, once the list has been checked.
    const std::string failed = tempPath("-read-error.mp4");
    {
        ScopedEnv error("KORVEX_TEST_READ_ERROR_AT", std::to_string(fs::file_size(p.b) / 2));
        const ProcessResult e = runProcess({KORVEX_CLI_PATH, "merge", failed, p.a, p.b, p.c});
        EXPECT_EQ(e.status, 2) << e.err;
    }
    for (const std::string &name : Listing(fs::path(failed).parent_path().string()))
        EXPECT_EQ(name.find("-read-error"), std::string::npos) << name;
}
