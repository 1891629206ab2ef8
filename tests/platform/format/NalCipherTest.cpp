/*
 * Tests NAL body escaping and encryption. addEmulationPrevention and removeEmulationPrevention
 * convert between raw bytes and a form where two zeros are never followed by 0, 1 or 2. NalCipher
 * encrypts a body under a 16-byte key, an 8-byte nonce, a 33-bit PTS and a NAL index, and stores
 * it escaped with a final 0x80 byte. decryptBody reverses this and refuses bodies that lack the
 * trailer or hold a start code. keyCheck yields four bytes from the key and nonce that differ
 * between keys.
 */
#include "korvex/Format.h"

#include <gtest/gtest.h>

#include <random>

using namespace korvex::fmt;

namespace {

const std::uint8_t kKey[16] = {'m', 'y', '_', 's', 't', 'r', 'e', 'a', 'm', '_', 'k', 'e', 'y', '_', '0', '1'};
const std::uint8_t kOtherKey[16] = {'m', 'y', '_', 's', 't', 'r', 'e', 'a', 'm', '_', 'k', 'e', 'y', '_', '0', '2'};
const std::array<std::uint8_t, 8> kNonce{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};

// True where two zero bytes are followed by 0, 1 or 2, which is a start code or a sequence that
// escaping must have broken up.
bool hasStartCodeOrBadEscape(const std::vector<std::uint8_t> &v) {
  for (std::size_t i = 2; i < v.size(); ++i)
    if (v[i - 2] == 0 && v[i - 1] == 0 && v[i] < 3) return true;
  return false;
}

}  // namespace

TEST(Escape, InsertsAndRemovesPreventionBytes) {
  struct Case {
    std::vector<std::uint8_t> raw, escaped;
  };
  // A 03 goes after two zeros that are followed by a byte of 3 or less, and the zero count
  // restarts after it, so five zeros become 0 0 3 0 0 3 0; two zeros at the very end stay as they
  // are.
  const Case cases[] = {
      {{}, {}},
      {{0, 0, 0}, {0, 0, 3, 0}},
      {{0, 0, 1}, {0, 0, 3, 1}},
      {{0, 0, 3}, {0, 0, 3, 3}},
      {{0, 0, 4}, {0, 0, 4}},
      {{0, 0}, {0, 0}},
      {{0, 0, 0, 0, 0}, {0, 0, 3, 0, 0, 3, 0}},
      {{5, 0, 0, 2, 0, 0}, {5, 0, 0, 3, 2, 0, 0}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(addEmulationPrevention(c.raw.data(), c.raw.size()), c.escaped);
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(removeEmulationPrevention(c.escaped.data(), c.escaped.size(), back));
    EXPECT_EQ(back, c.raw);
  }
  std::vector<std::uint8_t> out;
  const std::uint8_t startCode[] = {7, 0, 0, 1, 9};
  // An escaped input holding 00 00 01 cannot have come from addEmulationPrevention, so removal
  // reports failure.
  EXPECT_FALSE(removeEmulationPrevention(startCode, sizeof startCode, out));
}

TEST(NalCipher, RoundTripAndStoredFormHasNoStartCode) {
  const NalCipher cipher(kKey);
  std::mt19937 rng(1);
  // Sizes on both sides of 16 bytes, plus a large body, cover partial, exact and many blocks.
  for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 1000u, 70000u}) {
    // Zero-rich bodies exercise the escaping, random ones the cipher.
    std::vector<std::uint8_t> body(n);
    for (std::size_t i = 0; i < n; ++i) body[i] = (i % 5 == 0) ? std::uint8_t(rng()) : 0;
    // pts starts at 0x1FFFFFFFF - 1000, so n = 1000 gives exactly 2^33 - 1 and n = 70000 passes
    // 2^33, where only the low 33 bits count.
    const std::uint64_t pts = 0x1FFFFFFFFull - 1000 + n;
    const auto stored = cipher.encryptBody(kNonce, pts, 3, body.data(), body.size());
    ASSERT_FALSE(stored.empty());
    // Even an empty body is stored as the 0x80 trailer, so the stored form is never empty.
    EXPECT_EQ(stored.back(), 0x80);
    EXPECT_FALSE(hasStartCodeOrBadEscape(stored));
    if (n >= 16) {
      EXPECT_NE(std::vector<std::uint8_t>(stored.begin(), stored.begin() + 16),
                std::vector<std::uint8_t>(body.begin(), body.begin() + 16));
    }
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(cipher.decryptBody(kNonce, pts, 3, stored.data(), stored.size(), back));
    EXPECT_EQ(back, body);
  }
}

TEST(NalCipher, IvDependsOnPtsAndNalIndexAndKey) {
  const NalCipher cipher(kKey), other(kOtherKey);
  const std::vector<std::uint8_t> body(64, 0x55);
  const auto a = cipher.encryptBody(kNonce, 3600, 0, body.data(), body.size());
  EXPECT_NE(a, cipher.encryptBody(kNonce, 7200, 0, body.data(), body.size()));
  EXPECT_NE(a, cipher.encryptBody(kNonce, 3600, 1, body.data(), body.size()));
  // Only 33 bits of the PTS take part.
  EXPECT_EQ(a, cipher.encryptBody(kNonce, 3600 + (1ull << 33), 0, body.data(), body.size()));
  std::vector<std::uint8_t> wrong;
  // Decrypting under the wrong key still reports success and just yields different bytes.
  ASSERT_TRUE(other.decryptBody(kNonce, 3600, 0, a.data(), a.size(), wrong));
  EXPECT_NE(wrong, body);
}

TEST(NalCipher, KeyCheckTellsTheRightKey) {
  const NalCipher cipher(kKey), other(kOtherKey);
  const auto check = cipher.keyCheck(kNonce);
  // A fresh cipher with the same key gives the same check bytes, while a different key or a single
  // flipped nonce bit changes them.
  EXPECT_EQ(check, NalCipher(kKey).keyCheck(kNonce));
  EXPECT_NE(check, other.keyCheck(kNonce));
  auto nonce2 = kNonce;
  nonce2[7] ^= 1;
  EXPECT_NE(check, cipher.keyCheck(nonce2));
}

TEST(NalCipher, MalformedStoredBodiesAreRefused) {
  const NalCipher cipher(kKey);
  std::vector<std::uint8_t> out;
  const std::uint8_t noTrailer[] = {1, 2, 3};
  const std::uint8_t startCode[] = {1, 0, 0, 1, 0x80};
  const std::uint8_t onlyTrailer[] = {0x80};
  EXPECT_FALSE(cipher.decryptBody(kNonce, 0, 0, noTrailer, sizeof noTrailer, out));
  EXPECT_FALSE(cipher.decryptBody(kNonce, 0, 0, startCode, sizeof startCode, out));
  EXPECT_FALSE(cipher.decryptBody(kNonce, 0, 0, nullptr, 0, out));
  // A lone trailer is the stored form of an empty body.
  EXPECT_TRUE(cipher.decryptBody(kNonce, 0, 0, onlyTrailer, 1, out));
  EXPECT_TRUE(out.empty());
}

// Known answers computed independently of this code (a stock AES implementation in CTR and
// ECB mode with the IV and check block laid out as the format describes).
TEST(NalCipher, MatchesTheDocumentedIvLayout) {
  const NalCipher cipher(kKey);
  const std::vector<std::uint8_t> body(32, 0x55);
  // 32 bytes are stored as 33 here, since no zero pair needs escaping and only the trailer is
  // added.
  const auto stored = cipher.encryptBody(kNonce, 3600, 3, body.data(), body.size());
  const std::vector<std::uint8_t> expected = {
      0x11, 0x2f, 0xe9, 0xfd, 0xe4, 0x0c, 0x69, 0x8c, 0x2a, 0x57, 0x47, 0x87, 0x27, 0x84, 0x89, 0x32,
      0x49, 0xfa, 0x77, 0xbb, 0xda, 0x6d, 0x78, 0x7e, 0x48, 0x78, 0x09, 0xed, 0x96, 0x79, 0x0e, 0x83, 0x80};
  EXPECT_EQ(stored, expected);
  EXPECT_EQ(cipher.keyCheck(kNonce), (std::array<std::uint8_t, 4>{0xad, 0x78, 0xd7, 0x90}));
}
