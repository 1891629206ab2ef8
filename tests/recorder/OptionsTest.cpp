/*
 * Exercises parseArguments directly in three ways: the defaults from a bare output name, every
 * option given at once, and a list of command lines that must fail. Each result carries ok, error
 * and options, and a failure must come with one non-empty line of text.
 */
#include "Options.h"

#include <gtest/gtest.h>

using korvex::rec::parseArguments;
namespace fmt = korvex::fmt;

TEST(Options, DefaultsAndFullCommandLine) {
  // A single positional argument is taken as the output, and the length defaults to 250 frames.
  auto d = parseArguments({"out.mp4"});
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.options.codec, fmt::kVideoH264);
  EXPECT_EQ(d.options.width, 704);
  EXPECT_EQ(d.options.height, 576);
  EXPECT_EQ(d.options.frames, 250);
  EXPECT_EQ(d.options.audio, fmt::kAudioAlaw);
  EXPECT_EQ(d.options.start, (fmt::AbsTime{2026, 1, 1, 0, 0, 0, 0}));
  EXPECT_GT(d.options.bitRate, 0);

  auto f = parseArguments({"--codec", "h265", "--size", "1920x1080", "--fps", "30", "--gop", "60", "--bframes", "3",
                           "--seconds", "1.5", "--audio", "ulaw", "--start", "2030-06-07 08:09:10", "--watermark",
                           "4000000000,00-1a-2B-3c-4d-5e,7,8,9", "--ivs", "--md", "--encrypt", "0123456789abcdef",
                           "--nonce", "0102030405060708", "--magic", "IMZR", "--bitrate", "4M", "--loop", "x.rec"});
  ASSERT_TRUE(f.ok) << f.error;
  const auto &o = f.options;
  EXPECT_EQ(o.codec, fmt::kVideoH265);
  EXPECT_EQ(o.width, 1920);
  // 1.5 s at 30 fps gives 45 frames.
  EXPECT_EQ(o.frames, 45);
  EXPECT_EQ(o.bframes, 3);
  EXPECT_EQ(o.audio, fmt::kAudioUlaw);
  EXPECT_EQ(o.start.year, 2030);
  ASSERT_TRUE(o.watermark);
  EXPECT_EQ(o.watermark->serial, 4000000000u);
  // MAC groups may be separated by '-' and may mix letter cases, so "1a" reads as 0x1A.
  EXPECT_EQ(o.watermark->mac[1], 0x1A);
  EXPECT_EQ(o.watermark->channel, 7);
  EXPECT_EQ(o.watermark->deviceType, 8);
  EXPECT_EQ(o.watermark->deviceInfo, 9);
  EXPECT_TRUE(o.ivs && o.md && o.loop);
  ASSERT_TRUE(o.key && o.nonce);
  // The key is taken as its 16 characters, so its last byte is 'f'. The nonce is read as hex, so
  // "0102030405060708" ends in byte 8.
  EXPECT_EQ((*o.key)[15], 'f');
  EXPECT_EQ((*o.nonce)[7], 8);
  // "IMZR" selects the older magic value.
  EXPECT_EQ(o.magic, fmt::kMagicOlder);
  // The M suffix multiplies by one million.
  EXPECT_EQ(o.bitRate, 4000000);
  EXPECT_EQ(o.output, "x.rec");

  auto es = parseArguments({"--container", "es", "--no-header", "a.264"});
  ASSERT_TRUE(es.ok);
  EXPECT_TRUE(es.options.elementary);
  EXPECT_FALSE(es.options.header);
  EXPECT_EQ(es.options.audio, fmt::kAudioNone);  // the default tone has no place in it
}

// Rejected cases include an odd width, a frame rate of 0 or above 120, more than 16 B-frames, and
// a length under one frame (0.01 s at 25 fps). Also rejected: a length over a day, an impossible
// or too early date, a MAC with five groups, a channel of 256, a key or nonce of the wrong length,
// a nonce without a key, and options that elementary or headerless output cannot carry. 8589934592
// is 2^33.
TEST(Options, UsageErrors) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"a", "b"},
      {"--bogus", "a"},
      {"--codec", "mpeg2", "a"},
      {"--codec"},
      {"--size", "703x576", "a"},
      {"--size", "32x32", "a"},
      {"--size", "704", "a"},
      {"--fps", "0", "a"},
      {"--fps", "121", "a"},
      {"--fps", "-5", "a"},
      {"--gop", "0", "a"},
      {"--bframes", "17", "a"},
      {"--seconds", "0", "a"},
      {"--seconds", "abc", "a"},
      {"--seconds", "0.01", "a"},  // less than one frame
      {"--seconds", "86401", "a"},
      {"--audio", "pcm", "a"},
      {"--start", "2026-02-30 00:00:00", "a"},
      {"--start", "1999-12-31 23:59:59", "a"},
      {"--watermark", "1,00:11:22:33:44,1,2,3", "a"},
      {"--watermark", "1,00:11:22:33:44:55,256,2,3", "a"},
      {"--encrypt", "short", "a"},
      {"--nonce", "0011", "--encrypt", "0123456789abcdef", "a"},
      {"--nonce", "0011223344556677", "a"},
      {"--magic", "ABCD", "a"},
      {"--container", "ts", "a"},
      {"--container", "es", "--encrypt", "0123456789abcdef", "a"},
      {"--container", "es", "--audio", "alaw", "a"},
      {"--container", "es", "--md", "a"},
      {"--no-header", "--encrypt", "0123456789abcdef", "a"},
      {"--bitrate", "fast", "a"},
      {"--pes-size", "15", "a"},
      {"--pes-size", "65001", "a"},
      {"--pts-start", "8589934592", "a"},
      {"--container", "es", "--unaligned", "a"},
      {"--unaligned", "--encrypt", "0123456789abcdef", "a"},
      {"--append", "--encrypt", "0123456789abcdef", "a"},
  };
  for (const auto &args : bad) {
    const auto r = parseArguments(args);
    std::string joined;
    for (const auto &a : args) joined += a + " ";
    EXPECT_FALSE(r.ok) << joined;
    EXPECT_FALSE(r.error.empty()) << joined;
    // Each message must fit on a single line.
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
  // The key never appears in a message.
  const auto r = parseArguments({"--encrypt", "secret-but-long-17"});
  // The key is refused for its length, and the message must not repeat any of it.
  EXPECT_EQ(r.error.find("secret"), std::string::npos);
}
