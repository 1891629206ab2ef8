/*
 * Tests the frame metadata encoding, in which encodeMetadata writes a 10-byte header followed by
 * typed records and decodeMetadata reads them back into a FrameMetadata, returning false on
 * malformed input. fullRecord builds a payload with all four record kinds (time, watermark,
 * targets and motion cells), which the round-trip and truncation tests share. Other tests edit
 * encoded bytes at fixed offsets, so they rely on the layout: tag at 0 to 3, version at 4, record
 * count at 5, frame number big-endian at 6 to 9, then each record as a type byte and a two-byte
 * big-endian length.
 */
#include "korvex/Format.h"

#include <gtest/gtest.h>

using namespace korvex::fmt;

namespace {

FrameMetadata fullRecord() {
  FrameMetadata m;
  // 0x01020304 makes the big-endian order of the frame number visible in header bytes 6 to 9.
  m.frameNum = 0x01020304;
  m.time = AbsTime{2026, 7, 8, 9, 10, 11, 520};
  Watermark w;
  w.globalTime = packGlobalTime(*m.time);
  w.serial = 123456;
  w.mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  w.deviceType = 3;
  w.deviceInfo = 4;
  w.channel = 2;
  m.watermark = w.toBytes();
  // The values 65535 and 255 check that large field values survive the round trip.
  m.targets = {{1, 10, 20, 30, 40, 1}, {65535, 700, 500, 4, 4, 255}};
  MotionCells c;
  c.cols = 22;
  c.rows = 18;
  // Opposite corners of the 22 by 18 grid plus one inner cell catch misplaced bits at the edges.
  c.set(0, 0, true);
  c.set(21, 17, true);
  c.set(5, 3, true);
  m.motion = c;
  return m;
}

}  // namespace

TEST(Metadata, RoundTripOfEveryRecord) {
  const FrameMetadata m = fullRecord();
  const auto bytes = encodeMetadata(m);
  ASSERT_GE(bytes.size(), 10u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "KVMD");
  EXPECT_EQ(bytes[5], 4);  // records
  EXPECT_EQ(bytes[6], 0x01);
  EXPECT_EQ(bytes[9], 0x04);

  FrameMetadata r;
  ASSERT_TRUE(decodeMetadata(bytes.data(), bytes.size(), r));
  EXPECT_EQ(r.frameNum, m.frameNum);
  EXPECT_EQ(r.time, m.time);
  EXPECT_EQ(r.watermark, m.watermark);
  EXPECT_EQ(r.targets, m.targets);
  ASSERT_TRUE(r.motion.has_value());
  EXPECT_EQ(r.motion->cols, 22);
  EXPECT_EQ(r.motion->rows, 18);
  for (int row = 0; row < 18; ++row)
    for (int col = 0; col < 22; ++col)
      EXPECT_EQ(r.motion->at(col, row), (col == 0 && row == 0) || (col == 21 && row == 17) || (col == 5 && row == 3));
  // Cells outside the grid, on either side, read as false instead of failing.
  EXPECT_FALSE(r.motion->at(22, 0));
  EXPECT_FALSE(r.motion->at(-1, 0));

  const Watermark w = Watermark::fromBytes(r.watermark->data());
  EXPECT_EQ(w.serial, 123456u);
  EXPECT_EQ(w.channel, 2);
  EXPECT_EQ(unpackGlobalTime(w.globalTime).minute, 10);
  // The watermark's integers are little-endian in its 17 bytes.
  EXPECT_EQ((*r.watermark)[4], 123456 & 0xFF);
}

TEST(Metadata, OnlyTimeIsSmall) {
  FrameMetadata m;
  m.frameNum = 7;
  m.time = AbsTime{2026, 1, 1, 0, 0, 0, 40};
  const auto bytes = encodeMetadata(m);
  // 22 bytes: the 10-byte header, a 3-byte record head and the 9-byte time body; the absent
  // watermark, targets and motion add nothing.
  EXPECT_EQ(bytes.size(), 10u + 3 + 9);
  FrameMetadata r;
  ASSERT_TRUE(decodeMetadata(bytes.data(), bytes.size(), r));
  EXPECT_FALSE(r.watermark || r.motion);
  EXPECT_TRUE(r.targets.empty());
}

TEST(Metadata, EveryTruncationAndBadPrefixIsRefused) {
  const auto bytes = encodeMetadata(fullRecord());
  FrameMetadata r;
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    // A copy of exactly n bytes, so that the sanitizer sees any read past the end.
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
    EXPECT_FALSE(decodeMetadata(cut.data(), cut.size(), r)) << n;
  }
  auto badTag = bytes;
  badTag[0] = 'X';
  EXPECT_FALSE(decodeMetadata(badTag.data(), badTag.size(), r));
  auto badVersion = bytes;
  // A version byte other than the encoder's, here 2, is refused.
  badVersion[4] = 2;
  EXPECT_FALSE(decodeMetadata(badVersion.data(), badVersion.size(), r));
  // A record whose length is too short for its type.
  auto shortTime = encodeMetadata(FrameMetadata{1, AbsTime{2026, 1, 1, 0, 0, 0, 0}, {}, {}, {}});
  // Length 9 becomes 8 and the last byte is dropped, so the total still adds up and only the
  // too-short time record is left to be refused.
  shortTime[12] = 8;
  shortTime.pop_back();
  EXPECT_FALSE(decodeMetadata(shortTime.data(), shortTime.size(), r));
}

TEST(Metadata, UnknownRecordsAreSkippedAndLongerKnownOnesRead) {
  FrameMetadata m;
  m.frameNum = 9;
  m.time = AbsTime{2026, 2, 3, 4, 5, 6, 7};
  auto bytes = encodeMetadata(m);
  // Append an unknown record type 99 with 3 bytes, and grow the time record by two bytes.
  bytes.insert(bytes.end(), {99, 0, 3, 0xAA, 0xBB, 0xCC});
  // The record count becomes 2 to cover the appended type-99 record, whose length 0x0003 matches
  // its three bytes.
  bytes[5] = 2;
  // The time record's length grows from 9 to 11, and the two 0xEE bytes inserted at offset 22, the
  // end of its body, fill it; the decoder must read the first 9 and skip the rest.
  bytes[12] = 11;
  bytes.insert(bytes.begin() + 10 + 3 + 9, {0xEE, 0xEE});
  FrameMetadata r;
  ASSERT_TRUE(decodeMetadata(bytes.data(), bytes.size(), r));
  EXPECT_EQ(r.time, m.time);
  EXPECT_EQ(r.frameNum, 9u);
}

TEST(Metadata, AtMost255TargetsAreWritten) {
  FrameMetadata m;
  m.targets.resize(300, Target{1, 2, 3, 4, 5, 6});
  const auto bytes = encodeMetadata(m);
  FrameMetadata r;
  ASSERT_TRUE(decodeMetadata(bytes.data(), bytes.size(), r));
  // The 45 targets past 255 are dropped by the encoder rather than refused by the decoder.
  EXPECT_EQ(r.targets.size(), 255u);
}

// A time record that is no real time is damaged metadata: left out, the rest of the payload
// kept, and the damage told.
TEST(Metadata, ImpossibleTimesAreLeftOutAsDamage) {
    // Each time is invalid in a different way: every field out of range, 30 February, hour 24,
    // minute 60.
    for (const AbsTime &t : {AbsTime{2555, 15, 100, 189, 53, 202, 50762}, AbsTime{2026, 2, 30, 10, 0, 0, 0},
                             AbsTime{2026, 1, 1, 24, 0, 0, 0}, AbsTime{2026, 1, 1, 0, 60, 0, 0}}) {
        FrameMetadata m;
        m.frameNum = 7;
        m.time = t;
        m.watermark = std::array<std::uint8_t, 17>{1, 2, 3};
        const std::vector<std::uint8_t> bytes = encodeMetadata(m);
        FrameMetadata out;
        ASSERT_TRUE(decodeMetadata(bytes.data(), bytes.size(), out));
        EXPECT_FALSE(out.time.has_value());
        EXPECT_TRUE(out.damaged);
        EXPECT_EQ(out.watermark, m.watermark);
        EXPECT_EQ(out.frameNum, 7u);
    }
    FrameMetadata m;
    // 29 February of the leap year 2024 at the last millisecond of the day is valid and must not
    // be marked damaged.
    m.time = AbsTime{2024, 2, 29, 23, 59, 59, 999};
    const std::vector<std::uint8_t> bytes = encodeMetadata(m);
    FrameMetadata out;
    ASSERT_TRUE(decodeMetadata(bytes.data(), bytes.size(), out));
    EXPECT_EQ(out.time, m.time);
    EXPECT_FALSE(out.damaged);
}
