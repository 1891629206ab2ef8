// korvex-cli cut and verify-clip on real recordings: the clip is the source's bytes between
// the key frames around the positions (by seconds or by recorder time), it plays, and its
// pictures are the frames the cut reports; the exit codes of every kind of refusal; the
// manifest round trip, down to the offset of a changed byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

ProcessResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), KORVEX_CLI_PATH);
    return runProcess(args);
}

// "key: value" lines of korvex-cli's output.
std::map<std::string, std::string> Fields(const std::string &out) {
    std::map<std::string, std::string> fields;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
        if (const auto colon = line.find(": "); colon != std::string::npos)
            fields[line.substr(0, colon)] = line.substr(colon + 2);
    return fields;
}

struct KeyFrame {
    std::uint32_t frame, ms;
    std::uint64_t offset;
};
std::vector<KeyFrame> KeyFrames(const std::string &recording) {
    std::vector<KeyFrame> keys;
    std::istringstream lines(Cli({"keyframes", recording}).out);
    KeyFrame k{};
    while (lines >> k.frame >> k.ms >> k.offset) keys.push_back(k);
    return keys;
}

// 8 s at 25 frames/s, a key frame every second, the recorder's clock from 10:20:30.
const std::string &Recording() {
    static const std::string path = makeRecording(
        {"--seconds", "8", "--size", "320x240", "--gop", "25", "--start", "2026-03-04 10:20:30"});
    return path;
}

}  // namespace

// The positions as seconds and as recorder times give the same clip: the source's header,
// then its bytes from the key frame at or before --from to the key frame after --to (the end
// of the file when there is none); the clip's pictures are exactly the frames reported.
TEST(CliCut, ClipIsTheSourceBetweenKeyFrames) {
    const std::string rec = Recording();
    const std::vector<KeyFrame> keys = KeyFrames(rec);
    ASSERT_EQ(keys.size(), 8u);
    const std::string source = ReadAll(rec);
    struct Case {
        std::string from, to;
        std::size_t startKey;  // index into keys
        int endKey;            // -1: the end of the file
    };
    const Case cases[] = {
        {"2.5", "4.2", 2, 5},
        {"2026-03-04 10:20:32", "2026-03-04 10:20:34", 2, 5},  // the key frame *after* the end
        {"0", "0", 0, 1},
        {"6.5", "8", 6, -1},                                    // no key frame after the end
        {"2026-03-04 10:20:36.500", "2026-03-04 10:20:37", 6, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from + " .. " + c.to);
        const std::string out = tempPath(".mp4");
        const ProcessResult r = Cli({"cut", rec, "--from", c.from, "--to", c.to, "-o", out});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::uint64_t start = keys[c.startKey].offset;
        const std::uint64_t end = c.endKey < 0 ? source.size() : keys[static_cast<std::size_t>(c.endKey)].offset;
        EXPECT_EQ(ReadAll(out), source.substr(0, 40) + source.substr(start, end - start));
        const auto f = Fields(r.out);
        EXPECT_EQ(f.at("source_range"), std::to_string(start) + " " + std::to_string(end));
        const std::uint32_t first = keys[c.startKey].frame;
        const std::uint32_t last = c.endKey < 0 ? 199 : keys[static_cast<std::size_t>(c.endKey)].frame - 1;
        EXPECT_EQ(f.at("first_frame").substr(0, f.at("first_frame").find(' ')), std::to_string(first));
        EXPECT_EQ(f.at("last_frame").substr(0, f.at("last_frame").find(' ')), std::to_string(last));
        // What another decoder sees: the frames first..last, each once.
        const std::vector<int> numbers = ffmpegFrameNumbers(out, 40);
        ASSERT_EQ(numbers.size(), last - first + 1);
        for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], static_cast<int>(first + i));
    }
    // The recorder times of the ends, in the output.
    const auto f = Fields(Cli({"cut", rec, "--from", "2", "--to", "3", "-o", tempPath(".mp4")}).out);
    EXPECT_EQ(f.at("first_frame"), "50 2026-03-04 10:20:32.000");
    EXPECT_EQ(f.at("last_frame"), "99 2026-03-04 10:20:33.960");
}

// A header-less elementary stream is cut without a header: the clip starts with the key frame.
TEST(CliCut, HeaderlessStreamIsCutWithoutHeader) {
    const std::string rec = makeRecording({"--seconds", "4", "--size", "320x240", "--gop", "25", "--no-header",
                                           "--container", "es"},
                                          ".264");
    const std::vector<KeyFrame> keys = KeyFrames(rec);
    ASSERT_EQ(keys.size(), 4u);
    const std::string out = tempPath(".264");
    const ProcessResult r = Cli({"cut", rec, "--from", "1", "--to", "1.5", "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Fields(r.out).at("header"), "0");
    EXPECT_EQ(ReadAll(out), ReadAll(rec).substr(keys[1].offset, keys[2].offset - keys[1].offset));
}

// Wrong command lines exit 64; cuts that cannot be made exit 2 with the reason, and create
// nothing; the source is never touched.
TEST(CliCut, ExitCodes) {
    const std::string rec = Recording();
    const std::string before = ReadAll(rec);
    const std::string link = tempPath("-link.mp4");
    ASSERT_EQ(::symlink(rec.c_str(), link.c_str()), 0);
    const std::string out = tempPath(".mp4");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"cut", rec, "--from", "1", "--to", "2"}, 64, "-o OUT is missing"},
        {{"cut", rec, "--from", "1", "-o", out}, 64, "give both --from and --to"},
        {{"cut", rec, "--from", "-1", "--to", "2", "-o", out}, 64, "--from takes seconds"},
        {{"cut", rec, "--from", "2026-02-30 10:00:00", "--to", "2", "-o", out}, 64, "--from takes seconds"},
        {{"cut", rec, "--from", "3", "--to", "2", "-o", out}, 64, "--from is after --to"},
        {{"cut", rec, "--from", "1", "--to", "2", "-o", out, "--fast"}, 64, "unknown option --fast"},
        {{"cut", rec, "--from", "1", "--to", "9", "-o", out}, 2, "beyond its end"},
        {{"cut", rec, "--from", "2026-03-04 10:20:29", "--to", "2", "-o", out}, 2, "is before the recording"},
        {{"cut", rec, "--from", "1", "--to", "2", "-o", rec}, 2, "is one of the inputs"},
        {{"cut", rec, "--from", "1", "--to", "2", "-o", link}, 2, "is one of the inputs"},
        {{"cut", "/etc/hostname", "--from", "1", "--to", "2", "-o", out}, 2, "not a recording"},
        {{"cut", rec, "--from", "1", "--to", "2", "-o", "/no/such/folder/clip.mp4"}, 2, "File creation failed."},
        {{"verify-clip"}, 64, "usage"},
        {{"verify-clip", out}, 2, "cannot read"},
    };
    for (const Case &c : cases) {
        const ProcessResult r = Cli(c.args);
        EXPECT_EQ(r.status, c.status) << c.message << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(ReadAll(rec), before);
    EXPECT_TRUE(fs::is_symlink(link));
}

// cut --manifest, verify-clip passes; a flipped byte fails it with the offset named; a source
// that has gone is reported and the clip still checked against its own hash.
TEST(CliCut, ManifestRoundTrip) {
    const std::string rec = tempPath("-source.mp4");
    fs::copy_file(Recording(), rec);
    const std::string clip = tempPath("-clip.mp4");
    const ProcessResult cut = Cli({"cut", rec, "--from", "2026-03-04 10:20:31", "--to", "3.5", "-o", clip, "--manifest"});
    ASSERT_EQ(cut.status, 0) << cut.err;
    EXPECT_EQ(Fields(cut.out).at("manifest"), clip + ".manifest.json");
    const std::string manifest = ReadAll(clip + ".manifest.json");
    for (const char *field : {"\"tool\": \"korvex-cli ", "\"sha256\": ", "\"source_start\": ", "\"source_end\": ",
                              "\"first_frame\"", "\"time\": \"2026-03-04 10:20:31.000\"", "\"last_frame\"",
                              "\"recorder_time\": {\n      \"first\": \"2026-03-04 10:20:30.000\""})
        EXPECT_NE(manifest.find(field), std::string::npos) << field << manifest;
    EXPECT_NE(manifest.find("\"path\": \"" + fs::canonical(rec).string() + "\""), std::string::npos) << manifest;

    ProcessResult v = Cli({"verify-clip", clip});
    EXPECT_EQ(v.status, 0) << v.out << v.err;
    EXPECT_NE(v.out.find("bytes: equal to the source's"), std::string::npos) << v.out;
    EXPECT_NE(v.out.find("result: verified"), std::string::npos) << v.out;

    // One byte of the clip changed.
    const std::uint64_t start = std::stoull(Fields(cut.out).at("source_range"));
    const std::uint64_t flipped = 12345;
    {
        std::fstream f(clip, std::ios::binary | std::ios::in | std::ios::out);
        f.seekg(static_cast<std::streamoff>(flipped));
        char c = 0;
        f.get(c);
        f.seekp(static_cast<std::streamoff>(flipped));
        f.put(static_cast<char>(c ^ 0x40));
    }
    v = Cli({"verify-clip", clip});
    EXPECT_EQ(v.status, 2);
    EXPECT_NE(v.out.find("clip_sha256: MISMATCH"), std::string::npos) << v.out;
    EXPECT_NE(v.out.find("bytes: differ from offset " + std::to_string(flipped) + " of the clip (offset " +
                         std::to_string(start + flipped - 40) + " of the source)"),
              std::string::npos)
        << v.out;
    EXPECT_NE(v.out.find("result: FAILED"), std::string::npos);

    // The source changed instead: the clip still holds the bytes it was cut from.
    const std::string clip2 = tempPath("-clip.mp4");
    ASSERT_EQ(Cli({"cut", rec, "--from", "1", "--to", "2", "-o", clip2, "--manifest"}).status, 0);
    {
        std::ofstream(rec, std::ios::binary | std::ios::app) << "appended";
    }
    v = Cli({"verify-clip", clip2});
    EXPECT_EQ(v.status, 2);
    EXPECT_NE(v.out.find("source_sha256: MISMATCH"), std::string::npos) << v.out;
    EXPECT_NE(v.out.find("bytes: equal to the source's"), std::string::npos) << v.out;

    // The source gone: the clip against its own record only.
    fs::remove(rec);
    v = Cli({"verify-clip", clip2});
    EXPECT_EQ(v.status, 0) << v.out;
    EXPECT_NE(v.out.find("source: absent"), std::string::npos) << v.out;

    // A manifest that is not one, or does not add up.
    std::ofstream(clip2 + ".manifest.json") << "{\"format\": \"korvex-clip-manifest\", \"version\": 1}";
    v = Cli({"verify-clip", clip2});
    EXPECT_EQ(v.status, 2);
    EXPECT_NE(v.err.find("a field is missing"), std::string::npos) << v.err;
}
