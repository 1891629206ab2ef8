/*
 * Turns the recorder's argument list into RecorderOptions. Each option that takes a value has a
 * handler in a table, which parses and range-checks the value into the options. Flags are matched
 * directly, and the one bare argument is the output path. After all arguments are read, the frame
 * count and the default bit rate are derived. Combinations the output cannot hold are refused,
 * each with a one-line message.
 */
#include "Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace korvex::rec {
namespace {

// 90 kHz time stamps have 33 bits: a day stays clear of their wrap (26.5 hours).
constexpr double kMaxSeconds = 24 * 3600.0;

// Accepts only plain decimal digits, so signs, spaces and empty text fail. At most 18 digits stay
// below the int64 limit, so strtoll cannot overflow. Example: with range 1..120, "120" passes
// while "121" and "+5" do not.
bool parseInt(const std::string &text, std::int64_t lo, std::int64_t hi, std::int64_t &out) {
  if (text.empty() || text.size() > 18) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const std::int64_t v = std::strtoll(text.c_str(), nullptr, 10);
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

bool parseByte(const std::string &text, std::uint8_t &out) {
  std::int64_t v = 0;
  if (!parseInt(text, 0, 255, v)) return false;
  out = std::uint8_t(v);
  return true;
}

// Always returns at least one part: empty text gives one empty part, and "a,,b" gives three with
// an empty middle, which parseInt rejects. The last part is cut with at == npos, so substr runs to
// the end.
std::vector<std::string> split(const std::string &text, char sep) {
  std::vector<std::string> parts;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t at = text.find(sep, begin);
    parts.push_back(text.substr(begin, at - begin));
    if (at == std::string::npos) return parts;
    begin = at + 1;
  }
}

// Value of one hexadecimal digit of either case, -1 for anything else.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Six two-digit hex groups split by ':' or, failing that, '-'; a text that mixes both fails.
// Example: "00-1A-2b-3C-4d-5E" gives 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E.
bool parseMac(const std::string &text, std::array<std::uint8_t, 6> &mac) {
  std::vector<std::string> parts = split(text, ':');
  if (parts.size() != 6) parts = split(text, '-');
  if (parts.size() != 6) return false;
  for (int i = 0; i < 6; ++i) {
    if (parts[i].size() != 2 || hexDigit(parts[i][0]) < 0 || hexDigit(parts[i][1]) < 0) return false;
    mac[i] = std::uint8_t(hexDigit(parts[i][0]) * 16 + hexDigit(parts[i][1]));
  }
  return true;
}

// Bits per second, with an optional k or M suffix.
bool parseBitRate(std::string text, std::int64_t &out) {
  // Only a final k, K or M counts as a suffix. The digit range is divided by the scale so the
  // product stays within 2000000000, and results below 10000 fail: "2M" gives 2000000, while "5k"
  // gives 5000 and is rejected.
  std::int64_t scale = 1;
  if (!text.empty() && (text.back() == 'k' || text.back() == 'K')) scale = 1000;
  if (!text.empty() && text.back() == 'M') scale = 1000000;
  if (scale != 1) text.pop_back();
  std::int64_t v = 0;
  if (!parseInt(text, 1, 2000000000 / scale, v)) return false;
  out = v * scale;
  return out >= 10000 && out <= 2000000000;
}

}  // namespace

std::int64_t defaultBitRate(int width, int height, int fps) {
  // About 0.15 bit per pixel: 1.5 Mbit/s at 704x576, 25 frames/s.
  const std::int64_t rate = std::int64_t(width) * height * fps * 15 / 100;
  // Small pictures get a floor: 64x64 at 1 frame/s computes 614 and becomes 100000.
  return std::max<std::int64_t>(rate, 100000);
}

std::string usageText() {
  return "usage: korvex-rec [options] OUTPUT\n"
         "  --codec h264|h265            video codec (h264)\n"
         "  --size WxH                   picture size (704x576)\n"
         "  --fps N                      frames per second, 1..120 (25)\n"
         "  --gop N                      frames from one IDR picture to the next (50)\n"
         "  --bframes N                  B-frames between reference pictures, 0..16 (0)\n"
         "  --seconds S                  length, at most 24 hours (10)\n"
         "  --bitrate N[k|M]             video bit rate in bit/s (from the picture size)\n"
         "  --audio none|alaw|ulaw       G.711 tone, 8 kHz mono (alaw)\n"
         "  --start \"YYYY-MM-DD HH:MM:SS\" absolute time of frame 0 (2026-01-01 00:00:00)\n"
         "  --watermark SERIAL,MAC,CHANNEL,TYPE,INFO   watermark before every key frame\n"
         "  --ivs                        intelligent-analysis targets on every frame\n"
         "  --md                         motion-detection cells on every frame\n"
         "  --encrypt KEY                AES-128 with a 16-character key\n"
         "  --nonce HEX                  the 16-hex-digit encryption nonce (random)\n"
         "  --magic 4ZRZ|IMZR            file header magic (4ZRZ)\n"
         "  --container ps|es            Program Stream or bare H.264/H.265 stream (ps)\n"
         "  --no-header                  leave out the 40-byte file header\n"
         "  --input FILE                 video from FILE instead of the synthetic scene\n"
         "  --loop                       encode one GOP and repeat it (fast long recordings)\n"
         "  --pes-size N                 video PES packets of at most N payload bytes, 16..65000\n"
         "  --unaligned                  cut video packets anywhere, as general-purpose muxers do\n"
         "                               (packets of --pes-size bytes, 2016 when not given)\n"
         "  --pts-start T                90 kHz time stamp of frame 0, 0..8589934591\n"
         "  --append                     add to the recording at OUTPUT (its header kept; the time\n"
         "                               stamps start again, as in two recordings joined)\n"
         "  -h, --help                   this text\n"
         "  --version                    the version\n";
}

// Options not given keep the defaults of RecorderOptions; a later repeat of an option replaces the
// earlier value.
ParsedArguments parseArguments(const std::vector<std::string> &args) {
  ParsedArguments r;
  RecorderOptions &o = r.options;
  double seconds = 10;
  bool audioGiven = false;
  // Returns a copy of the result so far, marked failed and carrying the message.
  auto fail = [&](const std::string &message) {
    r.ok = false;
    r.error = message;
    return r;
  };
  using Handler = std::function<bool(const std::string &)>;
  // Scratch value shared by the integer handlers; each handler stores it into the options only
  // after its range check passes.
  std::int64_t v = 0;
  // Each handler gets the argument that follows its option, and returning false ends parsing with
  // an error.
  const std::map<std::string, Handler> withValue = {
      {"--codec",
       [&](const std::string &s) {
         if (s != "h264" && s != "h265") return false;
         o.codec = s == "h265" ? fmt::kVideoH265 : fmt::kVideoH264;
         return true;
       }},
      {"--size",
       [&](const std::string &s) {
         const auto parts = split(s, 'x');
         std::int64_t w = 0, h = 0;
         // Both sides are bounded to 64..8192.
         if (parts.size() != 2 || !parseInt(parts[0], 64, 8192, w) || !parseInt(parts[1], 64, 8192, h)) return false;
         if (w % 2 || h % 2) return false;  // 4:2:0 pictures have even sizes
         o.width = int(w);
         o.height = int(h);
         return true;
       }},
      {"--fps", [&](const std::string &s) { return parseInt(s, 1, 120, v) && (o.fps = int(v), true); }},
      {"--gop", [&](const std::string &s) { return parseInt(s, 1, 10000, v) && (o.gop = int(v), true); }},
      {"--bframes", [&](const std::string &s) { return parseInt(s, 0, 16, v) && (o.bframes = int(v), true); }},
      {"--seconds",
       [&](const std::string &s) {
         char *end = nullptr;
         errno = 0;
         seconds = std::strtod(s.c_str(), &end);
         // The whole text must be a number (strtod leaves end just past the last character it
         // used), finite, above zero and at most one day. The value becomes a frame count only
         // after all arguments are read, once fps is known.
         return !s.empty() && end == s.c_str() + s.size() && errno == 0 && std::isfinite(seconds) && seconds > 0 &&
                seconds <= kMaxSeconds;
       }},
      {"--bitrate", [&](const std::string &s) { return parseBitRate(s, o.bitRate); }},
      {"--audio",
       [&](const std::string &s) {
         // Set even for none, so the elementary-stream check can tell an explicit choice from the
         // alaw default.
         audioGiven = true;
         if (s == "none") o.audio = fmt::kAudioNone;
         else if (s == "alaw") o.audio = fmt::kAudioAlaw;
         else if (s == "ulaw") o.audio = fmt::kAudioUlaw;
         else return false;
         return true;
       }},
      {"--start",
       [&](const std::string &s) {
         const auto t = fmt::parseTimeText(s);
         // The watermark's packed time holds years 2000..2063.
         if (!t || t->year < 2000 || t->year > 2063) return false;
         o.start = *t;
         return true;
       }},
      {"--watermark",
       [&](const std::string &s) {
         const auto parts = split(s, ',');
         fmt::Watermark w;
         std::int64_t serial = 0;
         // Five comma fields: a 32-bit serial, a MAC, then channel, device type and device info as
         // values from 0 to 255.
         if (parts.size() != 5 || !parseInt(parts[0], 0, 0xFFFFFFFFll, serial) || !parseMac(parts[1], w.mac) ||
             !parseByte(parts[2], w.channel) || !parseByte(parts[3], w.deviceType) || !parseByte(parts[4], w.deviceInfo))
           return false;
         w.serial = std::uint32_t(serial);
         o.watermark = w;
         return true;
       }},
      {"--encrypt",
       [&](const std::string &s) {
         if (s.size() != 16) return false;
         std::array<std::uint8_t, 16> key{};
         // The 16 characters are used as the key's bytes as they stand, with no decoding.
         for (int i = 0; i < 16; ++i) key[i] = std::uint8_t(s[i]);
         o.key = key;
         return true;
       }},
      {"--nonce",
       [&](const std::string &s) {
         if (s.size() != 16) return false;
         std::array<std::uint8_t, 8> nonce{};
         // Two hex digits per byte, high digit first: text starting "0a" gives 0x0A as the first
         // byte.
         for (int i = 0; i < 8; ++i) {
           const int hi = hexDigit(s[2 * i]), lo = hexDigit(s[2 * i + 1]);
           if (hi < 0 || lo < 0) return false;
           nonce[i] = std::uint8_t(hi * 16 + lo);
         }
         o.nonce = nonce;
         return true;
       }},
      {"--magic",
       [&](const std::string &s) {
         if (s == "4ZRZ") o.magic = fmt::kMagicCurrent;
         else if (s == "IMZR") o.magic = fmt::kMagicOlder;
         else return false;
         return true;
       }},
      {"--container",
       [&](const std::string &s) {
         if (s != "ps" && s != "es") return false;
         o.elementary = s == "es";
         return true;
       }},
      {"--pes-size", [&](const std::string &s) { return parseInt(s, 16, 65000, v) && (o.pesSize = std::size_t(v), true); }},
      {"--pts-start",
       [&](const std::string &s) { return parseInt(s, 0, (1ll << 33) - 1, v) && (o.ptsStart = std::uint64_t(v), true); }},
      {"--input",
       [&](const std::string &s) {
         // Stored even when empty, but an empty path is rejected.
         o.input = s;
         return !s.empty();
       }},
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    // Help returns at once; arguments after it are not checked.
    if (a == "-h" || a == "--help") {
      r.help = true;
      r.ok = true;
      return r;
    }
    if (a == "--ivs") o.ivs = true;
    else if (a == "--md") o.md = true;
    else if (a == "--no-header") o.header = false;
    else if (a == "--loop") o.loop = true;
    else if (a == "--unaligned") o.unaligned = true;
    else if (a == "--append") o.append = true;
    else if (auto h = withValue.find(a); h != withValue.end()) {
      // The next argument is always taken as the value, even when it starts with '-'.
      if (i + 1 >= args.size()) return fail(a + " needs a value");
      // The key is never repeated back.
      if (!h->second(args[++i])) return fail(a == "--encrypt" ? "--encrypt needs a key of exactly 16 characters"
                                                               : "bad value for " + a + ": " + args[i]);
    } else if (a.size() > 1 && a[0] == '-') {
      // Only arguments longer than one character count as options, so a lone "-" is taken as the
      // output path.
      return fail("unknown option " + a);
    } else if (o.output.empty()) {
      o.output = a;
    } else {
      return fail("more than one output given: " + a);
    }
  }
  if (o.output.empty()) return fail("no output file given");
  // Rounded to the nearest frame: 0.3 s at 25 frames/s gives 7.5 and then 8, while 0.01 s gives
  // 0.25 and then 0, which fails.
  o.frames = std::llround(seconds * o.fps);
  if (o.frames < 1) return fail("--seconds gives no frame at this frame rate");
  // Audio left at its alaw default is switched off without complaint; only an audio type asked for
  // explicitly is an error.
  if (o.elementary) {
    if (o.key) return fail("an elementary stream cannot be encrypted");
    if (audioGiven && o.audio != fmt::kAudioNone) return fail("an elementary stream carries no audio");
    if (o.watermark || o.ivs || o.md) return fail("an elementary stream carries no metadata");
    o.audio = fmt::kAudioNone;
  }
  if (o.elementary && (o.pesSize || o.unaligned || o.ptsStart)) return fail("an elementary stream has no packets or time stamps");
  if (o.append && o.key) return fail("an encrypted recording cannot be appended to");
  if (o.unaligned && o.key) return fail("an encrypted recording keeps its frames in their own packets");
  // Unaligned packing needs a packet size, so it falls back to 2016 bytes.
  if (o.unaligned && !o.pesSize) o.pesSize = 2016;
  if (o.key && !o.header) return fail("an encrypted recording needs its file header");
  if (o.nonce && !o.key) return fail("--nonce is only used with --encrypt");
  // Chosen last, so the rate follows the final size and fps whatever order the options came in.
  if (o.bitRate == 0) o.bitRate = defaultBitRate(o.width, o.height, o.fps);
  r.ok = true;
  return r;
}

}  // namespace korvex::rec
