#pragma once
// The recording format (docs/stream-format.md): the 40-byte file header, the metadata records
// carried in private stream 2, the NAL unit helpers (korvex/Nal.h) and the NAL payload cipher.
// Shared by the recorder-writer and every reader; no Qt, no I/O.
#include <nettle/aes.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "korvex/Nal.h"

namespace korvex::fmt {

inline constexpr std::size_t kFileHeaderSize = 40;
enum : std::uint8_t { kSysPS = 1, kSysES = 2 };
enum : std::uint8_t { kVideoH264 = 1, kVideoH265 = 2 };
static_assert(std::uint8_t(Codec::H264) == kVideoH264 && std::uint8_t(Codec::H265) == kVideoH265);
enum : std::uint8_t { kAudioNone = 0, kAudioAlaw = 1, kAudioUlaw = 2 };
enum : std::uint8_t { kEncryptionNone = 0, kEncryptionAes128 = 1 };

inline constexpr std::array<char, 4> kMagicCurrent{'4', 'Z', 'R', 'Z'};
inline constexpr std::array<char, 4> kMagicOlder{'I', 'M', 'Z', 'R'};

// MPEG stream ids and stream types used by the Program Stream payload.
enum : std::uint8_t {
  kStreamIdVideo = 0xE0,
  kStreamIdAudio = 0xC0,
  kStreamIdMetadata = 0xBF,  // private stream 2
  kStreamTypeH264 = 0x1B,
  kStreamTypeH265 = 0x24,
  kStreamTypeAlaw = 0x90,
  kStreamTypeUlaw = 0x91,
};
// PTS of frame 0: room for B-frame reordering before it.
inline constexpr std::uint64_t kPtsOffset = 3600;

struct FileHeader {
  std::array<char, 4> magic{'4', 'Z', 'R', 'Z'};
  std::uint16_t version = 1;
  std::uint8_t system = kSysPS;
  std::uint8_t video = kVideoH264;
  std::uint8_t audio = kAudioNone;
  std::uint8_t channels = 0;
  std::uint16_t bitsPerSample = 0;
  std::uint32_t sampleRate = 0;
  std::uint32_t bitRate = 0;
  std::uint8_t encryption = 0;
  std::uint8_t fps = 25;
  std::uint16_t width = 0, height = 0;
  std::array<std::uint8_t, 8> nonce{};
  std::array<std::uint8_t, 4> keyCheck{};
};

enum class HeaderResult { Ok, NoMagic, Invalid };
// NoMagic when size < 4 or the first four bytes are neither magic; Invalid when the header is
// shorter than 40 bytes or announces an unknown version, system format, codec or encryption
// value, or encryption of an elementary stream.
HeaderResult parseFileHeader(const std::uint8_t *data, std::size_t size, FileHeader &out);
std::array<std::uint8_t, 40> serializeFileHeader(const FileHeader &);
bool hasMagic(const std::uint8_t *data, std::size_t size);

// ---- absolute time -------------------------------------------------------------------------
struct AbsTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  friend bool operator==(const AbsTime &, const AbsTime &) = default;
};
// The watermark's packed form: second bits 0-5, minute 6-11, hour 12-16, day 17-21,
// month 22-25, year-2000 26-31. Milliseconds are not kept.
std::uint32_t packGlobalTime(const AbsTime &);
AbsTime unpackGlobalTime(std::uint32_t);
// A real calendar date (Gregorian, leap years) and time of day, year 1..9999.
bool isValidTime(const AbsTime &);
// Calendar arithmetic; ms may be negative. The input must be valid.
AbsTime addMilliseconds(const AbsTime &, std::int64_t ms);
// Milliseconds from 1970-01-01 00:00:00.000 of the same calendar (no time zone), so that two
// times of one recorder compare and subtract. The input must be valid.
std::int64_t millisecondsSinceEpoch(const AbsTime &);
// "YYYY-MM-DD HH:MM:SS" with an optional ".mmm"; nullopt when malformed or not a real time.
std::optional<AbsTime> parseTimeText(const std::string &text);
std::string formatTimeText(const AbsTime &);  // "YYYY-MM-DD HH:MM:SS.mmm"

// ---- metadata ------------------------------------------------------------------------------
struct Watermark {
  std::uint32_t globalTime = 0, serial = 0;
  std::array<std::uint8_t, 6> mac{};
  std::uint8_t deviceType = 0, deviceInfo = 0, channel = 0;
  std::array<std::uint8_t, 17> toBytes() const;
  static Watermark fromBytes(const std::uint8_t *p17);
};
struct Target {
  std::uint16_t id = 0, left = 0, top = 0, width = 0, height = 0;
  std::uint8_t cls = 0;
  friend bool operator==(const Target &, const Target &) = default;
};
struct MotionCells {
  std::uint8_t cols = 0, rows = 0;
  std::vector<std::uint8_t> bits;  // cols*rows bits, row by row, MSB first
  bool at(int col, int row) const;  // false outside the grid
  void set(int col, int row, bool motion);  // sizes bits as needed; ignored outside the grid
};
struct FrameMetadata {
  std::uint32_t frameNum = 0;
  std::optional<AbsTime> time;
  std::optional<std::array<std::uint8_t, 17>> watermark;
  std::vector<Target> targets;
  std::optional<MotionCells> motion;
  // A record was unreadable or impossible (a time that is no real date and time of day): it
  // is left out, and the frame's metadata counts as damaged.
  bool damaged = false;
};
enum : std::uint8_t { kRecordTime = 1, kRecordWatermark = 2, kRecordTargets = 3, kRecordMotion = 4 };
inline constexpr std::size_t kMaxTargets = 255;

// The private-stream-2 PES payload. Targets beyond 255 are dropped.
std::vector<std::uint8_t> encodeMetadata(const FrameMetadata &);
// False on a bad tag or version, or a truncated payload or record; never reads out of bounds.
// The targets record is only present in `out` when it was in the payload (an empty list
// otherwise); unknown record types are skipped. A time record that is no real time (month 15,
// hour 189) is left out and `out.damaged` set: nothing downstream shows or locates by it.
bool decodeMetadata(const std::uint8_t *p, std::size_t n, FrameMetadata &out);

// ---- checksums ---------------------------------------------------------------------------
// The MPEG-2 CRC-32 (polynomial 0x04C11DB7, initial value all ones, no reflection, no final
// inversion): over a section including its CRC it gives 0.
std::uint32_t mpegCrc32(const std::uint8_t *p, std::size_t n);

// ---- encryption ----------------------------------------------------------------------------
// AES-128-CTR of VCL NAL unit bodies. The IV is nonce[0..6] | PTS (33 bits in 5 bytes, BE) |
// index of the NAL unit within its access unit | 3-byte block counter.
class NalCipher {
public:
  explicit NalCipher(const std::uint8_t key[16]);
  std::array<std::uint8_t, 4> keyCheck(const std::array<std::uint8_t, 8> &nonce) const;
  // The stored form: encrypted, escaped, followed by the 0x80 trailer.
  std::vector<std::uint8_t> encryptBody(const std::array<std::uint8_t, 8> &nonce, std::uint64_t pts,
                                        std::uint8_t nalIndex, const std::uint8_t *body,
                                        std::size_t n) const;
  // False when the stored body is malformed (no trailer, or bytes escaping never produces).
  bool decryptBody(const std::array<std::uint8_t, 8> &nonce, std::uint64_t pts, std::uint8_t nalIndex,
                   const std::uint8_t *stored, std::size_t n, std::vector<std::uint8_t> &out) const;

private:
  void crypt(const std::array<std::uint8_t, 8> &nonce, std::uint64_t pts, std::uint8_t nalIndex,
             const std::uint8_t *in, std::size_t n, std::uint8_t *out) const;
  aes128_ctx ctx_{};
};

}  // namespace korvex::fmt
