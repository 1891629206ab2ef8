// The sound of Program Streams from other muxers: MPEG audio and AAC, their frames cut anywhere
// by the packets, decoded to mono; and which sound the probe finds in a file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "RecordingFixture.h"
#include "decode/AudioDecoder.h"
#include "demux/MediaFile.h"

using namespace splay;

namespace {

std::vector<std::uint8_t> slurp(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// ffmpeg's output for `args` (ending in the format), or an empty path when it failed.
std::string ffmpeg(const std::string &args, const std::string &suffix) {
    const std::string out = korvex::test::tempPath(suffix);
    const auto r = korvex::test::runProcess({"sh", "-c", "ffmpeg -nostdin -v error -y " + args + " '" + out + "'"});
    return r.status == 0 ? out : std::string();
}

}  // namespace

// A second of a 1 kHz tone at 48 kHz stereo, fed in pieces of 700 bytes as packets cut it: a
// second of mono sound at 48 kHz comes out, loud where the tone is.
TEST(AudioKinds, MpegAudioAndAacCutAnywhereDecodeToMono) {
    struct Case {
        const char *name;
        AudioKind kind;
        const char *codec;
        const char *format;
    } cases[] = {{"mp2", AudioKind::MpegAudio, "mp2", "mp2"},
                 {"mp3", AudioKind::MpegAudio, "libmp3lame", "mp3"},
                 {"aac", AudioKind::Aac, "aac", "adts"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = ffmpeg(std::string("-f lavfi -i sine=frequency=1000:sample_rate=48000:duration=1 -ac 2 -c:a ") +
                                            c.codec + " -f " + c.format,
                                        std::string(".") + c.name);
        if (path.empty() && std::string(c.codec) == "libmp3lame") continue;  // an FFmpeg without LAME
        ASSERT_FALSE(path.empty());
        const std::vector<std::uint8_t> bytes = slurp(path);
        AudioDecoder d;
        ASSERT_TRUE(d.open(c.kind, 8000));
        std::vector<std::int16_t> samples;
        for (std::size_t at = 0; at < bytes.size(); at += 700)
            d.decode(bytes.data() + at, std::min<std::size_t>(700, bytes.size() - at), samples);
        EXPECT_EQ(d.sampleRate(), 48000);
        // The last frame may stay in the parser, and encoders add a frame of delay.
        EXPECT_NEAR(double(samples.size()), 48000.0, 2 * 1152.0);
        double sum = 0;
        for (std::int16_t s : samples) sum += double(s) * s;
        EXPECT_GT(std::sqrt(sum / double(samples.size() + 1)), 1000.0);
    }
}

// The probe names the sound: G.711 from a recording's map, MPEG audio for an FFmpeg Program
// Stream with the file header, none without audio.
TEST(AudioKinds, ProbeNamesTheSound) {
    const std::string alaw = korvex::test::makeRecording({"--seconds", "1", "--size", "160x120", "--audio", "alaw"});
    const std::string ulaw =
        korvex::test::makeRecording({"--seconds", "1", "--size", "160x120", "--audio", "ulaw", "--no-header"});
    const std::string none = korvex::test::makeRecording({"--seconds", "1", "--size", "160x120", "--audio", "none"});
    const std::string mpg = ffmpeg("-f lavfi -i testsrc2=size=160x120:rate=25 -f lavfi -i sine=sample_rate=48000 -t 1 "
                                   "-c:v libx264 -c:a mp2 -f vob",
                                   ".mpg");
    ASSERT_FALSE(mpg.empty());
    // This format's header before FFmpeg's stream.
    korvex::fmt::FileHeader h;
    h.audio = korvex::fmt::kAudioNone;
    const auto header = korvex::fmt::serializeFileHeader(h);
    std::vector<std::uint8_t> withHeader(header.begin(), header.end());
    const std::vector<std::uint8_t> body = slurp(mpg);
    withHeader.insert(withHeader.end(), body.begin(), body.end());
    const std::string ffmpegRec = korvex::test::tempPath("-ffmpeg.mp4");
    std::ofstream(ffmpegRec, std::ios::binary).write(reinterpret_cast<const char *>(withHeader.data()),
                                                     std::streamsize(withHeader.size()));

    const std::pair<std::string, AudioKind> cases[] = {
        {alaw, AudioKind::Alaw}, {ulaw, AudioKind::Ulaw}, {none, AudioKind::None}, {ffmpegRec, AudioKind::MpegAudio}};
    for (const auto &[path, kind] : cases) {
        MediaInfo info;
        ASSERT_EQ(probeMediaFile(path, info), 0u) << path;
        EXPECT_EQ(int(info.audio), int(kind)) << path;
    }
}
