/*
 * Checks the recording format helpers. A header written by serializeFileHeader must be read back
 * field for field by parseFileHeader, and parseFileHeader must sort bad input into NoMagic or
 * Invalid. NAL header bytes of H.264 and H.265 must be classified, and Annex B byte streams split
 * into units, with bare streams recognised. The MPEG CRC-32 must give its check value. Each test
 * builds its input bytes inline and needs no files or run order.
 */
#include "korvex/Format.h"

#include <gtest/gtest.h>

using namespace korvex::fmt;

// Each field gets a distinct value, so a field written at the wrong offset or in the wrong byte
// order shows up in the byte checks below.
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
  const auto b = serializeFileHeader(h);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "IMZR");
  // Offsets 4 and 5 hold a 16-bit little-endian version, here 1; the case table below refuses 2
  // and 257.
  EXPECT_EQ(b[4], 1);
  EXPECT_EQ(b[5], 0);
  EXPECT_EQ(b[7], kVideoH265);
  EXPECT_EQ(b[12], 0x40);  // 8000 little-endian
  EXPECT_EQ(b[13], 0x1F);
  // bitRate starts at offset 16, its low byte 0x04 of 0x01020304 first.
  EXPECT_EQ(b[16], 0x04);
  EXPECT_EQ(b[22], 0x80);  // 1920
  EXPECT_EQ(b[23], 0x07);
  // The nonce starts at 26 and keyCheck at 34, so keyCheck ends at 37 and the last two bytes of
  // the 40-byte header, 38 and 39, stay zero.
  EXPECT_EQ(b[26], 1);
  EXPECT_EQ(b[34], 9);
  EXPECT_EQ(b[38], 0);
  EXPECT_EQ(b[39], 0);

  FileHeader r;
  // The whole 40-byte buffer is parsed, and every field set above must come back unchanged.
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
  // A default FileHeader serializes to a header that parses as Ok, so each case below changes one
  // byte of a valid header.
  const auto good = serializeFileHeader(FileHeader{});
  FileHeader out;
  EXPECT_EQ(parseFileHeader(good.data(), good.size(), out), HeaderResult::Ok);
  // Fewer than four bytes cannot hold the magic and give NoMagic; with the magic present but one
  // byte short of 40 the result is Invalid instead.
  EXPECT_EQ(parseFileHeader(good.data(), 3, out), HeaderResult::NoMagic);
  EXPECT_EQ(parseFileHeader(nullptr, 0, out), HeaderResult::NoMagic);
  EXPECT_EQ(parseFileHeader(good.data(), 39, out), HeaderResult::Invalid);

  struct Case {
    std::size_t offset;
    std::uint8_t value;
    HeaderResult expected;
  };
  const Case cases[] = {
      {0, '5', HeaderResult::NoMagic},  {3, 'R', HeaderResult::NoMagic},  // "4ZRR"
      {4, 2, HeaderResult::Invalid},    {5, 1, HeaderResult::Invalid},    // version 2, 257
      {6, 0, HeaderResult::Invalid},    {6, 3, HeaderResult::Invalid},    // system
      {7, 0, HeaderResult::Invalid},    {7, 3, HeaderResult::Invalid},    // video codec
      {8, 3, HeaderResult::Invalid},                                      // audio codec
      {20, 2, HeaderResult::Invalid},                                     // encryption
      {6, kSysES, HeaderResult::Ok},    {8, kAudioUlaw, HeaderResult::Ok}, {21, 0, HeaderResult::Ok},
  };
  // Each case copies the good header and changes one byte, so any failure is due to that byte
  // alone; the last three are changes that must still be accepted, such as an fps of 0 at offset
  // 21.
  for (const Case &c : cases) {
    auto b = good;
    b[c.offset] = c.value;
    EXPECT_EQ(parseFileHeader(b.data(), b.size(), out), c.expected) << "offset " << c.offset;
  }
  // The elementary-stream system and encryption are each valid alone but refused together.
  auto esEncrypted = good;
  esEncrypted[6] = kSysES;
  esEncrypted[20] = 1;
  EXPECT_EQ(parseFileHeader(esEncrypted.data(), esEncrypted.size(), out), HeaderResult::Invalid);
}

TEST(Nal, TypesOfBothCodecs) {
  struct Case {
    Codec codec;
    std::uint8_t header[2];
    bool vcl, idr, key, parameterSet, delimiter;
  };
  // H.264 takes the type from the low five bits of the first byte (0x65 gives 5, 0x67 gives 7);
  // H.265 takes it from bits 1 to 6 of the first of two bytes (0x26 gives 19, 0x2A gives 21, 0x40
  // gives 32).
  const Case cases[] = {
      {Codec::H264, {0x65}, true, true, true, false, false},            // IDR slice
      {Codec::H264, {0x41}, true, false, false, false, false},          // P slice
      {Codec::H264, {0x67}, false, false, false, true, false},          // SPS
      {Codec::H264, {0x09}, false, false, false, false, true},          // delimiter
      {Codec::H265, {0x26, 0x01}, true, true, true, false, false},      // IDR_W_RADL
      {Codec::H265, {0x2A, 0x01}, true, false, true, false, false},     // CRA: a key picture, not an IDR
      {Codec::H265, {0x02, 0x01}, true, false, false, false, false},    // TRAIL_R
      {Codec::H265, {0x40, 0x01}, false, false, false, true, false},    // VPS
      {Codec::H265, {0x46, 0x01}, false, false, false, false, true},    // delimiter
  };
  for (const Case &c : cases) {
    const int t = nalType(c.codec, c.header);
    SCOPED_TRACE(::testing::Message() << "codec " << int(c.codec) << " type " << t);
    EXPECT_EQ(isVcl(c.codec, t), c.vcl);
    EXPECT_EQ(isIdr(c.codec, t), c.idr);
    EXPECT_EQ(isKeyPicture(c.codec, t), c.key);
    EXPECT_EQ(isParameterSet(c.codec, t), c.parameterSet);
    EXPECT_EQ(isDelimiter(c.codec, t), c.delimiter);
  }
  EXPECT_EQ(nalHeaderSize(Codec::H264), 1u);
  EXPECT_EQ(nalHeaderSize(Codec::H265), 2u);
}

TEST(Nal, SplitsAnnexBAndRecognisesBareStreams) {
  // A 4-byte start code, a 3-byte one, and a unit whose last byte is zero at the very end.
  const std::uint8_t stream[] = {0, 0, 0, 1, 0x09, 0xF0, 0, 0, 1, 0x67, 0x42, 0, 0, 0, 1, 0x65, 0x88, 0x00};
  // The units are the half-open ranges 4..6, 9..11 and 15..18: start codes are excluded, and the
  // zero at 11 counts as the first byte of the following 4-byte start code, while the final zero
  // at 17 has no start code after it and stays in the last unit.
  const auto nals = splitNals(stream, sizeof stream);
  ASSERT_EQ(nals.size(), 3u);
  EXPECT_EQ(nals[0].start, 4u);
  EXPECT_EQ(nals[0].end, 6u);
  EXPECT_EQ(nals[1].start, 9u);
  EXPECT_EQ(nals[1].end, 11u);  // the leading zero of the 4-byte start code is not part of it
  EXPECT_EQ(nals[2].start, 15u);
  EXPECT_EQ(nals[2].end, sizeof stream);
  // Searching from 5 finds the 3-byte start code at 6; the first three bytes hold none, and the
  // given length, 3, comes back.
  EXPECT_EQ(findStartCode(stream, sizeof stream, 5), 6u);
  EXPECT_EQ(findStartCode(stream, 3, 0), 3u);

  // The stream holds a delimiter, an SPS and an IDR slice, so it counts as a key access unit with
  // a picture.
  const AuTraits t = inspectAccessUnit(Codec::H264, stream, sizeof stream);
  EXPECT_TRUE(t.hasVcl);
  EXPECT_TRUE(t.key);
  // A start code followed by a delimiter or a VPS is taken as a bare stream; a slice first, or
  // bytes that do not begin with a start code, are not.
  EXPECT_EQ(detectElementaryStream(stream, sizeof stream), Codec::H264);
  const std::uint8_t vps[] = {0, 0, 0, 1, 0x40, 0x01, 0x0C};
  EXPECT_EQ(detectElementaryStream(vps, sizeof vps), Codec::H265);
  const std::uint8_t slice[] = {0, 0, 1, 0x65, 0x88};  // a slice cannot start a bare stream
  EXPECT_EQ(detectElementaryStream(slice, sizeof slice), Codec::Unknown);
  const std::uint8_t text[] = {'R', 'I', 'F', 'F', 0, 0, 1, 0x67};
  EXPECT_EQ(detectElementaryStream(text, sizeof text), Codec::Unknown);
}

TEST(Crc32, MpegCheckValueAndSelfCheck) {
  const std::uint8_t text[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  // 0x0376E6E7 is the standard check value of CRC-32/MPEG-2 over the ASCII digits 1 to 9.
  EXPECT_EQ(mpegCrc32(text, sizeof text), 0x0376E6E7u);
  std::vector<std::uint8_t> section(text, text + 9);
  const std::uint32_t crc = mpegCrc32(section.data(), section.size());
  // Appending the CRC most significant byte first makes the CRC over data plus CRC zero, which is
  // how a receiver checks a section in one pass.
  for (int i = 3; i >= 0; --i) section.push_back(std::uint8_t(crc >> (8 * i)));
  EXPECT_EQ(mpegCrc32(section.data(), section.size()), 0u);
}
