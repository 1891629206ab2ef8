/*
 * Checks the header codec and format helpers against fixed bytes. A serialised header is probed at
 * known offsets and parsed back, and corrupted copies of a default header must be refused with the
 * right HeaderResult. The NAL classifiers and the MPEG CRC are checked on known inputs.
 */
#include "korvex/Format.h"

#include <gtest/gtest.h>

using namespace korvex::fmt;

TEST(FileHeader, RoundTripKeepsEveryFieldAtItsOffset) {
  FileHeader h;
  h.magic = kMagicOlder;
  h.system = kSysPS;
  h.video = kVideoH265;
  h.audio = kAudioUlaw;
  h.channels = 1;
  h.bitsPerSample = 8;
  h.sampleRate = 8000;
  h.bitRate = 0x01020304;
  h.encryption = 1;
  h.fps = 30;
  h.width = 1920;
  h.height = 1080;
  h.nonce = {1, 2, 3, 4, 5, 6, 7, 8};
  h.keyCheck = {9, 10, 11, 12};
  // Multi-byte fields are little-endian: bitRate 0x01020304 puts 0x04 at offset 16, and width 1920
  // = 0x0780 gives 0x80 then 0x07 at 22 and 23.
  const auto b = serializeFileHeader(h);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "IMZR");
  EXPECT_EQ(b[4], 1);
  EXPECT_EQ(b[5], 0);
  EXPECT_EQ(b[7], kVideoH265);
  EXPECT_EQ(b[12], 0x40);  // 8000 little-endian
  EXPECT_EQ(b[13], 0x1F);
  EXPECT_EQ(b[16], 0x04);
  EXPECT_EQ(b[22], 0x80);  // 1920
  EXPECT_EQ(b[23], 0x07);
  EXPECT_EQ(b[26], 1);
  EXPECT_EQ(b[34], 9);
  EXPECT_EQ(b[38], 0);
  EXPECT_EQ(b[39], 0);

  FileHeader r;
  ASSERT_EQ(parseFileHeader(b.data(), b.size(), r), HeaderResult::Ok);
  EXPECT_EQ(r.magic, h.magic);
  EXPECT_EQ(r.video, h.video);
  EXPECT_EQ(r.audio, h.audio);
  EXPECT_EQ(r.channels, 1);
  EXPECT_EQ(r.bitsPerSample, 8);
  EXPECT_EQ(r.sampleRate, 8000u);
  EXPECT_EQ(r.bitRate, h.bitRate);
  EXPECT_EQ(r.encryption, 1);
  EXPECT_EQ(r.fps, 30);
  EXPECT_EQ(r.width, 1920);
  EXPECT_EQ(r.height, 1080);
  EXPECT_EQ(r.nonce, h.nonce);
  EXPECT_EQ(r.keyCheck, h.keyCheck);
}

TEST(FileHeader, RefusesWhatIsNotAConsistentHeader) {
  const auto good = serializeFileHeader(FileHeader{});
  FileHeader out;
  EXPECT_EQ(parseFileHeader(good.data(), good.size(), out), HeaderResult::Ok);
  // Fewer than four bytes, or none, cannot hold the magic and give NoMagic. With the magic
  // present, 39 bytes fall short of the header and give Invalid.
  EXPECT_EQ(parseFileHeader(good.data(), 3, out), HeaderResult::NoMagic);
  EXPECT_EQ(parseFileHeader(nullptr, 0, out), HeaderResult::NoMagic);
  EXPECT_EQ(parseFileHeader(good.data(), 39, out), HeaderResult::Invalid);

  struct Case {
    std::size_t offset;
    std::uint8_t value;
    HeaderResult expected;
  };
  // Each case changes one byte of a copy of the default header. The last three must still parse,
  // so the parser checks ranges rather than equality with the default.
  const Case cases[] = {
      {0, '5', HeaderResult::NoMagic},  {3, 'R', HeaderResult::NoMagic},  // "4ZRR"
      {4, 2, HeaderResult::Invalid},    {5, 1, HeaderResult::Invalid},    // version 2, 257
      {6, 0, HeaderResult::Invalid},    {6, 3, HeaderResult::Invalid},    // system
      {7, 0, HeaderResult::Invalid},    {7, 3, HeaderResult::Invalid},    // video codec
      {8, 3, HeaderResult::Invalid},                                      // audio codec
      {20, 2, HeaderResult::Invalid},                                     // encryption
      {6, kSysES, HeaderResult::Ok},    {8, kAudioUlaw, HeaderResult::Ok}, {21, 0, HeaderResult::Ok},
  };
  for (const Case &c : cases) {
    auto b = good;
    b[c.offset] = c.value;
    EXPECT_EQ(parseFileHeader(b.data(), b.size(), out), c.expected) << "offset " << c.offset;
  }
  // ES with encryption is refused even though each byte alone is accepted, so the parser checks
  // the two fields together.
  auto esEncrypted = good;
  esEncrypted[6] = kSysES;
  esEncrypted[20] = 1;
  EXPECT_EQ(parseFileHeader(esEncrypted.data(), esEncrypted.size(), out), HeaderResult::Invalid);
}

// H.264 takes the type from the low five bits of the first byte: 0x65 gives 5 (IDR), 0x41 gives 1
// (a slice), and 0x67 and 0x09 give 7 and 9, which are non-VCL.
TEST(Nal, TypesOfBothCodecs) {
  const std::uint8_t idr264[] = {0x65}, sps264[] = {0x67}, p264[] = {0x41}, aud264[] = {0x09};
  EXPECT_TRUE(isVclNal(kVideoH264, idr264));
  EXPECT_TRUE(isIdrNal(kVideoH264, idr264));
  EXPECT_TRUE(isVclNal(kVideoH264, p264));
  EXPECT_FALSE(isIdrNal(kVideoH264, p264));
  EXPECT_FALSE(isVclNal(kVideoH264, sps264));
  EXPECT_FALSE(isVclNal(kVideoH264, aud264));
  // H.265 takes the type from bits 1 to 6 of the two-byte header: 0x26 gives 19 (IDR), 0x2A gives
  // 21 (CRA, VCL but not IDR), 0x02 gives 1, and 0x40 and 0x46 give 32 and 35, which are non-VCL.
  const std::uint8_t idr265[] = {0x26, 0x01}, cra265[] = {0x2A, 0x01}, trail265[] = {0x02, 0x01},
                     vps265[] = {0x40, 0x01}, aud265[] = {0x46, 0x01};
  EXPECT_TRUE(isIdrNal(kVideoH265, idr265));
  EXPECT_TRUE(isVclNal(kVideoH265, cra265));
  EXPECT_FALSE(isIdrNal(kVideoH265, cra265));
  EXPECT_TRUE(isVclNal(kVideoH265, trail265));
  EXPECT_FALSE(isVclNal(kVideoH265, vps265));
  EXPECT_FALSE(isVclNal(kVideoH265, aud265));
  EXPECT_EQ(nalHeaderSize(kVideoH264), 1u);
  EXPECT_EQ(nalHeaderSize(kVideoH265), 2u);
}

// The nine digits give the standard CRC-32/MPEG-2 check value. Appending the CRC most significant
// byte first makes the CRC over the whole section zero, which is how a section is verified.
TEST(Crc32, MpegCheckValueAndSelfCheck) {
  const std::uint8_t text[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(mpegCrc32(text, sizeof text), 0x0376E6E7u);
  std::vector<std::uint8_t> section(text, text + 9);
  const std::uint32_t crc = mpegCrc32(section.data(), section.size());
  for (int i = 3; i >= 0; --i) section.push_back(std::uint8_t(crc >> (8 * i)));
  EXPECT_EQ(mpegCrc32(section.data(), section.size()), 0u);
}
