// What FFmpeg, an independent reader, sees in korvex-rec's recordings: every frame decodes,
// in order, and shows its own frame number.
#include "FfmpegTools.h"
#include "PsWalker.h"
#include "RecordingFixture.h"

#include <gtest/gtest.h>

using namespace korvex::test;

namespace {

// Builds the frame numbers expected from a recording: 0 to n-1, or, with a period, counting up and
// restarting. For example, sequence(45, 20) gives 0..19, 0..19, 0..4.
std::vector<int> sequence(int n, int period = 0) {
  std::vector<int> v(std::size_t(n), 0);
  for (int i = 0; i < n; ++i) v[std::size_t(i)] = period ? i % period : i;
  return v;
}

// Used only for trace messages, so the trailing space does no harm.
std::string joined(const std::vector<std::string> &args) {
  std::string s;
  for (const auto &a : args) s += a + " ";
  return s;
}

}  // namespace

// Each case gives its options, the byte offset handed to the probing helpers (0 for --no-header
// recordings, 40 otherwise), the codec name ffprobe reports, and the frame count. The count is
// seconds times frame rate, which is 25 unless --fps says otherwise, so 3 s at 10 fps gives 30.
TEST(FfmpegRoundTrip, EveryVariantDecodesFrameByFrame) {
  struct Case {
    std::vector<std::string> args;
    int skip;
    const char *codec;
    int frames;
  };
  const std::vector<std::string> small{"--size", "176x144"};
  const Case cases[] = {
      {{"--seconds", "2", "--gop", "20"}, 40, "h264", 50},
      {{"--seconds", "2", "--gop", "12", "--bframes", "2"}, 40, "h264", 50},
      {{"--seconds", "3", "--fps", "10", "--gop", "8", "--bframes", "3"}, 40, "h264", 30},
      {{"--codec", "h265", "--seconds", "2", "--gop", "10"}, 40, "hevc", 50},
      {{"--codec", "h265", "--seconds", "2", "--gop", "16", "--bframes", "3"}, 40, "hevc", 50},
      {{"--seconds", "1", "--no-header", "--bframes", "1"}, 0, "h264", 25},
      {{"--seconds", "1", "--container", "es", "--no-header", "--bframes", "2"}, 0, "h264", 25},
      {{"--seconds", "1", "--container", "es", "--codec", "h265", "--no-header"}, 0, "hevc", 25},
      {{"--seconds", "1", "--container", "es"}, 40, "h264", 25},
      {{"--seconds", "1", "--magic", "IMZR", "--audio", "ulaw"}, 40, "h264", 25},
      {{"--seconds", "1", "--size", "352x288", "--fps", "30", "--ivs", "--md"}, 40, "h264", 30},
  };
  for (const Case &c : cases) {
    // The small picture size goes first and each case's own options follow it.
    std::vector<std::string> args = small;
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(joined(args));
    const std::string path = makeRecording(args);
    ASSERT_FALSE(path.empty());
    const FfprobeVideo info = ffprobeVideo(path, c.skip);
    EXPECT_EQ(info.codec, c.codec);
    EXPECT_EQ(info.frames, c.frames);
    std::string errors;
    // Frames must come out in order, each showing its own number, and ffmpeg must report no
    // decoding errors.
    EXPECT_EQ(ffmpegFrameNumbers(path, c.skip, &errors), sequence(c.frames));
    EXPECT_EQ(errors, "");
  }
}

// With --loop, 3 s at 25 fps makes 75 frames. The numbers restart at every GOP of 20, so the last,
// partial GOP reads 0 to 14.
TEST(FfmpegRoundTrip, LoopedRecordingShowsItsGopAgainAndAgain) {
  // 75 frames: three whole GOPs of 20 and a last one of 15 coded apart.
  const std::string path = makeRecording({"--loop", "--seconds", "3", "--gop", "20", "--bframes", "2", "--size",
                                          "176x144", "--codec", "h265"});
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(ffprobeVideo(path, 40).frames, 75);
  EXPECT_EQ(ffmpegFrameNumbers(path, 40), sequence(75, 20));
}

TEST(FfmpegRoundTrip, PatternSurvivesTheDefaultSizeAndRate) {
  const std::string path = makeRecording({"--seconds", "2", "--bframes", "2"});
  ASSERT_FALSE(path.empty());
  // Without --size or --fps, a 2 s recording must still show frame numbers 0 to 49.
  EXPECT_EQ(ffmpegFrameNumbers(path, 40), sequence(50));
}

// Two runs with the same options must give byte-identical files larger than 1000 bytes. The
// variants cover a watermark, H.265 with B-frames, and a fixed key with a fixed nonce.
TEST(FfmpegRoundTrip, SameOptionsGiveTheSameBytes) {
  const std::vector<std::vector<std::string>> variants = {
      {"--seconds", "1", "--size", "176x144", "--bframes", "2", "--ivs", "--md", "--watermark", "1,00:00:00:00:00:01,1,1,1"},
      {"--seconds", "1", "--size", "176x144", "--codec", "h265", "--bframes", "3"},
      {"--seconds", "1", "--size", "176x144", "--encrypt", "0123456789abcdef", "--nonce", "a1b2c3d4e5f60718"},
  };
  for (const auto &args : variants) {
    SCOPED_TRACE(joined(args));
    const std::string a = tempPath(".mp4"), b = tempPath(".mp4");
    for (const std::string &out : {a, b}) {
      auto full = args;
      full.push_back(out);
      const ProcessResult r = runRecorder(full);
      ASSERT_EQ(r.status, 0) << r.err;
    }
    const auto bytesA = readFileBytes(a);
    EXPECT_GT(bytesA.size(), 1000u);
    EXPECT_TRUE(bytesA == readFileBytes(b));
  }
  // A different start time is a different recording.
  const std::string c = tempPath(".mp4"), d = tempPath(".mp4");
  ASSERT_EQ(runRecorder({"--seconds", "0.2", "--size", "176x144", c}).status, 0);
  // Only the start time differs from the recording in c, and the bytes must differ as well.
  ASSERT_EQ(runRecorder({"--seconds", "0.2", "--size", "176x144", "--start", "2026-01-01 00:00:01", d}).status, 0);
  EXPECT_FALSE(readFileBytes(c) == readFileBytes(d));
}

TEST(FfmpegRoundTrip, VideoFromAnInputFileIsScaledAndRepeated) {
  const std::string input = tempPath(".mkv");
  // ffmpeg builds a 1 s, 15 fps, 320x240 test clip, so both its size and its rate differ from the
  // recording's.
  const ProcessResult made = runProcess({"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                                         "testsrc2=size=320x240:rate=15:duration=1", "-c:v", "mpeg4", input});
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string path = makeRecording({"--input", input, "--size", "176x144", "--seconds", "2", "--bframes", "1"});
  ASSERT_FALSE(path.empty());
  const FfprobeVideo info = ffprobeVideo(path, 40);
  EXPECT_EQ(info.width, 176);
  EXPECT_EQ(info.height, 144);
  // 2 s at the default rate is 50 frames, far more than the clip's 15, so its pictures must be
  // used again.
  EXPECT_EQ(info.frames, 50);
  // The pictures are the input's, not the synthetic scene's.
  const auto numbers = ffmpegFrameNumbers(path, 40);
  // Every frame gives -1, meaning no frame number is read from any of the input's pictures.
  EXPECT_EQ(numbers, std::vector<int>(50, -1));
}
