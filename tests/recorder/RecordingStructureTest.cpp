// The bytes korvex-rec writes, checked against the recording format piece by piece.
#include "FfmpegTools.h"
#include "PsWalker.h"
#include "RecordingFixture.h"
#include "korvex/Format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

using namespace korvex;
using namespace korvex::test;

namespace {

// The sixteen bytes of this string are handed to NalCipher as the AES-128 key, and the same text
// is passed to the recorder with --encrypt.
const char kKey[] = "0123456789abcdef";

// A parse failure is recorded as a non-fatal expectation, and the header is returned anyway, so a
// later check may see a partly filled header.
fmt::FileHeader headerOf(const std::vector<std::uint8_t> &file) {
  fmt::FileHeader h;
  EXPECT_EQ(fmt::parseFileHeader(file.data(), file.size(), h), fmt::HeaderResult::Ok);
  return h;
}

// Expects the frame to carry a 0xBF record and that record to decode. The result is returned even
// when either expectation fails.
fmt::FrameMetadata metadataOf(const PsFrame &f) {
  fmt::FrameMetadata m;
  EXPECT_TRUE(f.hasMetadata);
  EXPECT_TRUE(fmt::decodeMetadata(f.metadata.data(), f.metadata.size(), m));
  return m;
}

// Converts the header's raw video code to fmt::Codec, so the constants from the file header can
// select the NAL header layout.
int nalTypeOf(std::uint8_t codec, const std::vector<std::uint8_t> &nal) {
  return fmt::nalType(fmt::Codec{codec}, nal.data());
}

// The stream is a temporary, so it closes and flushes at the end of this statement, before ffmpeg
// reads the file.
void writeFile(const std::string &path, const std::vector<std::uint8_t> &bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

TEST(RecordingLayout, PacksMetadataAndKeyFramesOfAnH264RecordingWithBFrames) {
  const std::string path =
      makeRecording({"--seconds", "2", "--size", "176x144", "--gop", "10", "--bframes", "2", "--watermark",
                     "123456,00:1A:2B:3C:4D:5E,3,4,5", "--ivs", "--md", "--start", "2026-03-04 05:06:59"});
  ASSERT_FALSE(path.empty());
  const auto file = readFileBytes(path);
  const fmt::FileHeader h = headerOf(file);
  EXPECT_EQ(h.magic, fmt::kMagicCurrent);
  EXPECT_EQ(h.system, fmt::kSysPS);
  EXPECT_EQ(h.video, fmt::kVideoH264);
  EXPECT_EQ(h.audio, fmt::kAudioAlaw);
  EXPECT_EQ(h.channels, 1);
  EXPECT_EQ(h.bitsPerSample, 8);
  EXPECT_EQ(h.sampleRate, 8000u);
  EXPECT_EQ(h.fps, 25);
  EXPECT_EQ(h.width, 176);
  EXPECT_EQ(h.height, 144);
  EXPECT_EQ(h.encryption, 0);

  const PsLayout ps = groupProgramStream(file, fmt::kFileHeaderSize);
  ASSERT_EQ(ps.error, "");
  // Two seconds at the 25 fps the header reports gives 50 frames.
  ASSERT_EQ(ps.frames.size(), 50u);
  EXPECT_EQ(ps.frames[0].packOffset, fmt::kFileHeaderSize);

  // The loop's pts check forces the first frame in decode order to have frame number 0, because
  // its own offset must be 3600 × 0.
  const std::uint64_t pts0 = ps.frames[0].pts;
  std::set<std::uint32_t> numbers;
  std::uint64_t lastDts = 0;
  const fmt::AbsTime start{2026, 3, 4, 5, 6, 59, 0};
  for (std::size_t i = 0; i < ps.frames.size(); ++i) {
    const PsFrame &f = ps.frames[i];
    const fmt::FrameMetadata m = metadataOf(f);
    numbers.insert(m.frameNum);
    // The record names the picture that follows, and its time.
    EXPECT_EQ(f.pts, pts0 + 3600ull * m.frameNum) << i;
    ASSERT_TRUE(m.time);
    // Each frame adds 40 ms to the start time given with --start.
    EXPECT_EQ(*m.time, fmt::addMilliseconds(start, 40 * m.frameNum));
    EXPECT_LE(f.dts, f.pts);
    if (i > 0) {
      // Decode timestamps rise strictly in the order the frames are written, even though pts jumps
      // around with B-frames.
      EXPECT_GT(f.dts, lastDts);
    }
    lastDts = f.dts;

    // With --gop 10, frames 0, 10, 20, 30 and 40 are the key frames.
    const bool key = m.frameNum % 10 == 0;
    EXPECT_EQ(f.systemHeader, key) << m.frameNum;
    EXPECT_EQ(f.map, key) << m.frameNum;
    EXPECT_EQ(m.watermark.has_value(), key) << m.frameNum;
    if (m.watermark) {
      const auto w = fmt::Watermark::fromBytes(m.watermark->data());
      EXPECT_EQ(w.serial, 123456u);
      EXPECT_EQ(w.mac, (std::array<std::uint8_t, 6>{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
      EXPECT_EQ(w.channel, 3);
      EXPECT_EQ(w.deviceType, 4);
      EXPECT_EQ(w.deviceInfo, 5);
      fmt::AbsTime t = *m.time;
      // The watermark's packed time has no milliseconds, so only the whole second is compared.
      t.millisecond = 0;
      EXPECT_EQ(fmt::unpackGlobalTime(w.globalTime), t);
    }
    ASSERT_EQ(m.targets.size(), 3u);
    for (const fmt::Target &t : m.targets) {
      EXPECT_LE(t.left + t.width, 176);
      EXPECT_LE(t.top + t.height, 144);
      EXPECT_GT(t.width, 0);
    }
    ASSERT_TRUE(m.motion);
    // The motion grid is the picture in 8×8 blocks: 176/8 = 22 columns and 144/8 = 18 rows.
    EXPECT_EQ(m.motion->cols, 22);
    EXPECT_EQ(m.motion->rows, 18);
    EXPECT_TRUE(std::any_of(m.motion->bits.begin(), m.motion->bits.end(), [](std::uint8_t b) { return b != 0; }));

    // Delimiter first, parameter sets on key frames, an IDR slice exactly on key frames.
    const auto nals = splitNals(f.accessUnit);
    ASSERT_FALSE(nals.empty());
    EXPECT_EQ(nalTypeOf(fmt::kVideoH264, nals[0]), 9);
    std::set<int> types;
    for (const auto &nal : nals) types.insert(nalTypeOf(fmt::kVideoH264, nal));
    // In H.264, type 5 is an IDR slice, type 7 is an SPS and type 8 is a PPS. Type 9, checked
    // above, is the access unit delimiter.
    EXPECT_EQ(types.count(5) == 1, key) << m.frameNum;
    EXPECT_EQ(types.count(7) == 1 && types.count(8) == 1, key) << m.frameNum;
  }
  EXPECT_EQ(numbers.size(), 50u);
  // Fifty distinct numbers whose largest is 49 must be exactly the numbers 0 to 49.
  EXPECT_EQ(*numbers.rbegin(), 49u);
  // B-frames really are there: some frame is sent before an earlier-numbered one.
  EXPECT_NE(ps.frames[1].pts, pts0 + 3600);

  // There is one map per key frame, so 50 / 10 = 5.
  ASSERT_EQ(ps.maps.size(), 5u);
  const auto &map = ps.maps[0];
  // Running the MPEG CRC-32 over the whole map, including its stored CRC, leaves a zero remainder
  // only when that stored CRC is correct.
  EXPECT_EQ(fmt::mpegCrc32(map.data(), map.size()), 0u);
  // Each pair is a stream type followed by the elementary stream id it is declared for in the map.
  const std::uint8_t video[] = {0x1B, 0xE0}, audio[] = {0x90, 0xC0};
  EXPECT_NE(std::search(map.begin(), map.end(), std::begin(video), std::end(video)), map.end());
  EXPECT_NE(std::search(map.begin(), map.end(), std::begin(audio), std::end(audio)), map.end());
}

TEST(RecordingLayout, AudioIsAContinuousG711Tone) {
  const std::string path = makeRecording({"--seconds", "2", "--size", "176x144", "--fps", "30"});
  ASSERT_FALSE(path.empty());
  const auto file = readFileBytes(path);
  const PsLayout ps = groupProgramStream(file, fmt::kFileHeaderSize);
  ASSERT_EQ(ps.error, "");
  // Two seconds at 30 fps gives 60 audio packets, one for each video frame.
  ASSERT_EQ(ps.audio.size(), 60u);
  std::vector<std::uint8_t> samples;
  const std::uint64_t pts0 = ps.audio[0].pts;
  std::size_t count = 0;
  for (const PsAudio &a : ps.audio) {
    // Each packet starts where the samples before it end.
    EXPECT_EQ(a.pts - pts0, count * 90000 / 8000);
    count += a.samples.size();
    samples.insert(samples.end(), a.samples.begin(), a.samples.end());
  }
  // 2 s × 8000 Hz of one-byte A-law samples is 16000 bytes.
  EXPECT_EQ(samples.size(), 16000u);
  EXPECT_EQ(pts0, ps.frames[0].pts);

  // Decoded by ffmpeg's own G.711 decoder: a 440 Hz tone at about 0.3 of full scale.
  const std::string raw = tempPath(".alaw");
  writeFile(raw, samples);
  const ProcessResult r =
      runProcess({"ffmpeg", "-nostdin", "-v", "error", "-f", "alaw", "-ar", "8000", "-ac", "1", "-i", raw, "-f", "s16le", "pipe:1"});
  ASSERT_EQ(r.status, 0) << r.err;
  // ffmpeg's s16le output has two bytes per sample: 16000 × 2 = 32000.
  ASSERT_EQ(r.out.size(), 32000u);
  const auto *pcm = reinterpret_cast<const std::int16_t *>(r.out.data());
  int crossings = 0, peak = 0;
  for (int i = 1; i < 16000; ++i) {
    // The loop counts sign changes. A 440 Hz tone changes sign twice per cycle, so 2 s should give
    // 2 × 440 × 2 = 1760, within 4.
    crossings += (pcm[i - 1] < 0) != (pcm[i] < 0);
    peak = std::max(peak, std::abs(int(pcm[i])));
  }
  EXPECT_NEAR(crossings, 2 * 440 * 2, 4);
  // The peak must lie between 0.27 and 0.33 of 32767.
  EXPECT_NEAR(peak, 0.3 * 32767, 0.03 * 32767);
}

TEST(RecordingLayout, H265WithMuLawNamesItsStreamsAndParameterSets) {
  const std::string path = makeRecording({"--codec", "h265", "--seconds", "1", "--size", "176x144", "--gop", "10",
                                          "--audio", "ulaw", "--magic", "IMZR"});
  ASSERT_FALSE(path.empty());
  const auto file = readFileBytes(path);
  const fmt::FileHeader h = headerOf(file);
  // The --magic option makes the recorder write the older magic instead of the current one.
  EXPECT_EQ(h.magic, fmt::kMagicOlder);
  EXPECT_EQ(h.video, fmt::kVideoH265);
  EXPECT_EQ(h.audio, fmt::kAudioUlaw);
  const PsLayout ps = groupProgramStream(file, fmt::kFileHeaderSize);
  ASSERT_EQ(ps.error, "");
  ASSERT_EQ(ps.frames.size(), 25u);
  // One second at 25 fps gives 25 frames, with key frames 0, 10 and 20, so three maps.
  ASSERT_EQ(ps.maps.size(), 3u);
  const std::uint8_t video[] = {0x24, 0xE0}, audio[] = {0x91, 0xC0};
  EXPECT_NE(std::search(ps.maps[0].begin(), ps.maps[0].end(), std::begin(video), std::end(video)), ps.maps[0].end());
  EXPECT_NE(std::search(ps.maps[0].begin(), ps.maps[0].end(), std::begin(audio), std::end(audio)), ps.maps[0].end());
  for (const PsFrame &f : ps.frames) {
    const auto nals = splitNals(f.accessUnit);
    ASSERT_FALSE(nals.empty());
    // In H.265, type 35 is the access unit delimiter, types 19 and 20 are IDR slices, and types 32
    // to 34 are the VPS, SPS and PPS.
    EXPECT_EQ(nalTypeOf(fmt::kVideoH265, nals[0]), 35);
    std::set<int> types;
    for (const auto &nal : nals) types.insert(nalTypeOf(fmt::kVideoH265, nal));
    const bool idr = types.count(19) || types.count(20);
    EXPECT_EQ(f.systemHeader, idr);
    EXPECT_EQ(types.count(32) && types.count(33) && types.count(34), idr);
  }
}

TEST(RecordingLayout, LargeFramesContinueInFurtherPacks) {
  const std::string path =
      makeRecording({"--seconds", "1", "--size", "1920x1080", "--fps", "5", "--bitrate", "60M", "--audio", "none"});
  ASSERT_FALSE(path.empty());
  const auto file = readFileBytes(path);
  const PsLayout ps = groupProgramStream(file, fmt::kFileHeaderSize);
  ASSERT_EQ(ps.error, "");
  ASSERT_EQ(ps.frames.size(), 5u);
  // A 60 Mbit/s stream at 5 fps averages about 12 Mbit per frame. That is far beyond what one PES
  // packet's 16-bit length allows, so the key frame must span several packets.
  ASSERT_GT(ps.frames[0].pesCount, 1) << "the key frame is only " << ps.frames[0].accessUnit.size() << " bytes";
  // Joined again, the access unit is whole: ffmpeg decodes every frame.
  EXPECT_EQ(ffprobeVideo(path, 40).frames, 5);
}

TEST(RecordingLayout, EncryptedRecordingDecryptsToTheSamePictures) {
  const std::string path = makeRecording({"--seconds", "1", "--size", "176x144", "--gop", "10", "--bframes", "1",
                                          "--encrypt", kKey, "--nonce", "0102030405060708"});
  ASSERT_FALSE(path.empty());
  const auto file = readFileBytes(path);
  const fmt::FileHeader h = headerOf(file);
  ASSERT_EQ(h.encryption, fmt::kEncryptionAes128);
  EXPECT_EQ(h.nonce, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
  const fmt::NalCipher cipher(reinterpret_cast<const std::uint8_t *>(kKey));
  // The key check is derived from the nonce, so it matches the key the file was written with. It
  // differs for a key changed in its last character.
  EXPECT_EQ(h.keyCheck, cipher.keyCheck(h.nonce));
  const fmt::NalCipher wrong(reinterpret_cast<const std::uint8_t *>("0123456789abcdeF"));
  EXPECT_NE(h.keyCheck, wrong.keyCheck(h.nonce));

  const PsLayout ps = groupProgramStream(file, fmt::kFileHeaderSize);
  ASSERT_EQ(ps.error, "");
  ASSERT_EQ(ps.frames.size(), 25u);
  std::vector<std::uint8_t> clear;
  int encrypted = 0;
  for (const PsFrame &f : ps.frames) {
    const auto nals = splitNals(f.accessUnit);
    for (std::size_t i = 0; i < nals.size(); ++i) {
      const auto &nal = nals[i];
      // Each NAL is rebuilt as Annex-B with a four-byte start code, so ffmpeg can read the joined
      // stream directly.
      clear.insert(clear.end(), {0, 0, 0, 1});
      // Only VCL NALs are encrypted. Parameter sets, delimiters and other non-VCL NALs are copied
      // as they are.
      if (!fmt::isVcl(fmt::Codec::H264, nalTypeOf(fmt::kVideoH264, nal))) {
        clear.insert(clear.end(), nal.begin(), nal.end());
        continue;
      }
      ++encrypted;
      std::vector<std::uint8_t> body;
      // The one-byte NAL header stays clear. The body is decrypted with the nonce, the frame's pts
      // and the NAL's index in its access unit, cut to eight bits.
      ASSERT_TRUE(cipher.decryptBody(h.nonce, f.pts, std::uint8_t(i), nal.data() + 1, nal.size() - 1, body));
      clear.push_back(nal[0]);
      clear.insert(clear.end(), body.begin(), body.end());
    }
  }
  // Every one of the 25 frames has at least one slice, so at least 25 NALs were encrypted.
  EXPECT_GE(encrypted, 25);
  const std::string es = tempPath(".264");
  writeFile(es, clear);
  std::string errors;
  const auto numbers = ffmpegFrameNumbers(es, 0, &errors);
  EXPECT_EQ(errors, "");
  std::vector<int> expected(25);
  for (int i = 0; i < 25; ++i) expected[std::size_t(i)] = i;
  EXPECT_EQ(numbers, expected);

  // Without a nonce of the caller's, each file gets its own.
  const std::string a = tempPath(".mp4"), b = tempPath(".mp4");
  for (const std::string &out : {a, b})
    ASSERT_EQ(runRecorder({"--seconds", "0.2", "--size", "176x144", "--encrypt", kKey, out}).status, 0);
  const fmt::FileHeader ha = headerOf(readFileBytes(a)), hb = headerOf(readFileBytes(b));
  EXPECT_NE(ha.nonce, hb.nonce);
  // A nonce the recorder chose still carries a key check that follows from the key and that nonce.
  EXPECT_EQ(ha.keyCheck, cipher.keyCheck(ha.nonce));
}

TEST(RecordingLayout, LoopRepeatsOneGopWithContinuingTimeAndMetadata) {
  const std::string path =
      makeRecording({"--loop", "--seconds", "60", "--size", "176x144", "--gop", "50", "--bframes", "2", "--md"});
  ASSERT_FALSE(path.empty());
  const auto file = readFileBytes(path);
  const PsLayout ps = groupProgramStream(file, fmt::kFileHeaderSize);
  ASSERT_EQ(ps.error, "");
  // Sixty seconds at 25 fps gives 1500 frames and, with one audio packet per frame, 1500 audio
  // packets.
  ASSERT_EQ(ps.frames.size(), 1500u);
  ASSERT_EQ(ps.audio.size(), 1500u);
  std::set<std::uint32_t> numbers;
  std::optional<fmt::AbsTime> lastTime;
  const std::uint64_t pts0 = ps.frames[0].pts;
  for (std::size_t i = 0; i < ps.frames.size(); ++i) {
    const PsFrame &f = ps.frames[i];
    const fmt::FrameMetadata m = metadataOf(f);
    numbers.insert(m.frameNum);
    if (m.frameNum == 1499) lastTime = m.time;
    EXPECT_EQ(f.pts, pts0 + 3600ull * m.frameNum);
    EXPECT_EQ(f.systemHeader, m.frameNum % 50 == 0);
    if (i > 0) {
      EXPECT_GT(f.dts, ps.frames[i - 1].dts);
    }
    // The coded pictures repeat GOP by GOP.
    if (i >= 50) {
      // From frame 50 on, each access unit equals the one 50 frames earlier. Only one GOP is coded
      // and then repeated, while pts, frame numbers and times keep counting.
      EXPECT_EQ(f.accessUnit, ps.frames[i - 50].accessUnit);
    }
  }
  EXPECT_EQ(numbers.size(), 1500u);
  // Frame 1499 is 1499 × 40 ms = 59960 ms after the default start time, which is second 59,
  // millisecond 960.
  EXPECT_EQ(lastTime, (fmt::AbsTime{2026, 1, 1, 0, 0, 59, 960}));
  EXPECT_EQ(ffprobeVideo(path, 40).frames, 1500);
}
