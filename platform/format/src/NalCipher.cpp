/*
 * Encrypts and decrypts NAL unit bodies with AES-128 in counter mode, keyed once in the
 * constructor. crypt builds a counter block for each unit from the nonce, a 33-bit presentation
 * time and the NAL index. encryptBody then escapes the ciphertext and appends a 0x80 trailer, and
 * decryptBody undoes both before the same crypt.
 */
#include "korvex/Format.h"

#include <nettle/ctr.h>

#include <algorithm>
#include <cstring>

namespace korvex::fmt {
namespace {

// nettle's CTR mode takes a generic block function.
void encryptBlocks(const void *ctx, std::size_t length, std::uint8_t *dst, const std::uint8_t *src) {
  aes128_encrypt(static_cast<const aes128_ctx *>(ctx), length, dst, src);
}

}  // namespace

NalCipher::NalCipher(const std::uint8_t key[16]) { aes128_set_encrypt_key(&ctx_, key); }

std::array<std::uint8_t, 4> NalCipher::keyCheck(const std::array<std::uint8_t, 8> &nonce) const {
  // The nonce fills bytes 0..7 and the fixed text fills bytes 8..14, so the four bytes returned
  // depend only on the key and the nonce.
  std::uint8_t block[16] = {};
  std::copy(nonce.begin(), nonce.end(), block);
  std::memcpy(block + 8, "KVCHECK", 7);  // byte 15 stays 0
  std::uint8_t enc[16];
  aes128_encrypt(&ctx_, 16, enc, block);
  return {enc[0], enc[1], enc[2], enc[3]};
}

void NalCipher::crypt(const std::array<std::uint8_t, 8> &nonce, std::uint64_t pts, std::uint8_t nalIndex,
                      const std::uint8_t *in, std::size_t n, std::uint8_t *out) const {
  // With nothing to encrypt, out is never touched, so an empty vector's data pointer may be
  // passed.
  if (n == 0) return;
  std::uint8_t iv[16] = {};
  std::copy_n(nonce.begin(), 7, iv);
  pts &= 0x1FFFFFFFFull;
  // Only the first 7 nonce bytes are used. The pts fills bytes 7..11 big-endian: 0x123456789 gives
  // 01 23 45 67 89. Bytes 13..15 start at 0 and take the block count.
  for (int i = 0; i < 5; ++i) iv[7 + i] = std::uint8_t(pts >> (8 * (4 - i)));
  iv[12] = nalIndex;
  // Counter mode XORs a key stream, so this one call both encrypts and decrypts; ctr_crypt
  // advances only the local iv.
  ctr_crypt(&ctx_, encryptBlocks, 16, iv, n, out, in);
}

std::vector<std::uint8_t> NalCipher::encryptBody(const std::array<std::uint8_t, 8> &nonce, std::uint64_t pts,
                                                 std::uint8_t nalIndex, const std::uint8_t *body,
                                                 std::size_t n) const {
  std::vector<std::uint8_t> c(n);
  crypt(nonce, pts, nalIndex, body, n, c.data());
  std::vector<std::uint8_t> stored = addEmulationPrevention(c.data(), c.size());
  // The trailer is added after escaping, so it is never escaped itself; decryptBody requires it
  // and strips it.
  stored.push_back(0x80);
  return stored;
}

bool NalCipher::decryptBody(const std::array<std::uint8_t, 8> &nonce, std::uint64_t pts, std::uint8_t nalIndex,
                            const std::uint8_t *stored, std::size_t n, std::vector<std::uint8_t> &out) const {
  if (stored == nullptr || n == 0 || stored[n - 1] != 0x80) return false;
  std::vector<std::uint8_t> c;
  // The trailer is left out before unescaping, and a malformed escape fails the whole body.
  if (!removeEmulationPrevention(stored, n - 1, c)) return false;
  out.resize(c.size());
  crypt(nonce, pts, nalIndex, c.data(), c.size(), out.data());
  return true;
}

}  // namespace korvex::fmt
