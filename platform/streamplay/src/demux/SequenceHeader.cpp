/*
 * Finds the first sequence parameter set in an Annex-B access unit and reads the picture size from
 * it. pictureSizeInAccessUnit removes the escaping from that NAL unit's payload into a local
 * buffer and hands a Bits reader over it to h264Size or h265Size. Those read the fields in
 * bitstream order and skip what they do not need. They test the reader's bad flag only once, after
 * the cropping window, so a truncated set yields nullopt rather than a size built from zero bits.
 */
#include "demux/SequenceHeader.h"

#include <vector>

namespace splay {
namespace {

// Exp-Golomb reading over an unescaped RBSP; reading past the end sets `bad`.
class Bits {
public:
    // Holds a reference, so the buffer must outlive the reader; bits are taken from the most
    // significant bit of each byte first.
    explicit Bits(const std::vector<std::uint8_t> &b) : b_(b) {}
    std::uint32_t u(int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 1) | bit();
        return v;
    }
    // Counts zero bits up to the first one, then reads that many bits as a suffix. For 00111 there
    // are two zeros and the suffix 11, giving (4 - 1) + 3 = 6. More than 31 zeros would shift past
    // 32 bits, so it stops and marks the reader bad.
    std::uint32_t ue() {
        int zeros = 0;
        while (!bad && bit() == 0)
            if (++zeros > 31) bad = true;
        if (bad) return 0;
        return ((1u << zeros) - 1) + u(zeros);
    }
    // Odd codes give positive values and even codes negative ones: 1 gives 1, 2 gives -1, 3 gives
    // 2, and 0 gives 0.
    std::int32_t se() {
        const std::uint32_t k = ue();
        return (k & 1) ? static_cast<std::int32_t>((k + 1) / 2) : -static_cast<std::int32_t>(k / 2);
    }
    void skip(int n) {
        for (int i = 0; i < n; ++i) bit();
    }
    bool bad = false;

private:
    // Past the end it returns zero bits and sets bad, so every later read also yields zeros and
    // callers need to test bad only once.
    std::uint32_t bit() {
        if (pos_ >= b_.size() * 8) {
            bad = true;
            return 0;
        }
        const std::uint32_t v = (b_[pos_ / 8] >> (7 - pos_ % 8)) & 1;
        ++pos_;
        return v;
    }
    const std::vector<std::uint8_t> &b_;
    std::size_t pos_ = 0;
};

// Deltas are read only while the running value is non-zero; once an entry becomes zero no more
// bits are consumed and the remaining entries repeat the last value.
void skipScalingList(Bits &b, int size) {
    int last = 8, next = 8;
    for (int j = 0; j < size && !b.bad; ++j) {
        if (next != 0) next = (last + b.se() + 256) % 256;
        last = next == 0 ? last : next;
    }
}

std::optional<PictureSize> h264Size(Bits &b) {
    const std::uint32_t profile = b.u(8);
    b.skip(16);  // constraint flags, level
    b.ue();      // seq_parameter_set_id
    std::uint32_t chroma = 1;
    bool separate = false;
    // Only these profiles carry the chroma format, bit depth and scaling-matrix fields; for any
    // other profile chroma stays 1.
    if (profile == 100 || profile == 110 || profile == 122 || profile == 244 || profile == 44 || profile == 83 ||
        profile == 86 || profile == 118 || profile == 128 || profile == 138 || profile == 139 || profile == 134 ||
        profile == 135) {
        chroma = b.ue();
        if (chroma == 3) separate = b.u(1);
        b.ue();
        b.ue();      // bit depths
        b.skip(1);   // qpprime_y_zero_transform_bypass
        if (b.u(1)) {
            // The first six lists have 16 entries, and later ones 64; with chroma format 3 there
            // are twelve lists instead of eight.
            for (int i = 0; i < (chroma != 3 ? 8 : 12) && !b.bad; ++i)
                if (b.u(1)) skipScalingList(b, i < 6 ? 16 : 64);
        }
    }
    b.ue();  // log2_max_frame_num_minus4
    const std::uint32_t pocType = b.ue();
    if (pocType == 0) {
        b.ue();
    } else if (pocType == 1) {
        b.skip(1);
        b.se();
        b.se();
        const std::uint32_t cycle = b.ue();
        if (cycle > 255) return std::nullopt;
        for (std::uint32_t i = 0; i < cycle; ++i) b.se();
    }
    b.ue();      // max_num_ref_frames
    b.skip(1);   // gaps_in_frame_num_allowed
    // Width counts macroblocks. Height counts map units, which are macroblock pairs when fields
    // may be coded, hence the factor (2 - frameMbsOnly) below.
    const std::uint32_t wMbs = b.ue() + 1, hUnits = b.ue() + 1;
    const std::uint32_t frameMbsOnly = b.u(1);
    if (!frameMbsOnly) b.skip(1);
    b.skip(1);  // direct_8x8_inference
    std::uint32_t cl = 0, cr = 0, ct = 0, cb = 0;
    if (b.u(1)) {
        cl = b.ue();
        cr = b.ue();
        ct = b.ue();
        cb = b.ue();
    }
    if (b.bad || wMbs > 1024 || hUnits > 1024) return std::nullopt;
    const bool mono = chroma == 0 || separate;
    // Crop offsets are in chroma units. For chroma 1 with progressive frames, subW = subH = 2 and
    // cropY = 2, so 120 x 68 macroblocks with a bottom offset of 4 give 1920 x (1088 - 8) = 1920 x
    // 1080.
    const std::uint32_t subW = mono ? 1 : (chroma == 3 ? 1 : 2), subH = mono ? 1 : (chroma == 1 ? 2 : 1);
    const std::uint32_t cropX = subW, cropY = subH * (2 - frameMbsOnly);
    const std::int64_t w = std::int64_t(wMbs) * 16 - std::int64_t(cl + cr) * cropX;
    const std::int64_t h = std::int64_t(hUnits) * 16 * (2 - frameMbsOnly) - std::int64_t(ct + cb) * cropY;
    if (w <= 0 || h <= 0) return std::nullopt;
    return PictureSize{int(w), int(h)};
}

// The sub-layer flags decide how many bits of sub-layer profile and level data follow; when any
// sub-layers exist, the flags are padded out to eight two-bit entries.
std::optional<PictureSize> h265Size(Bits &b) {
    b.skip(4);  // sps_video_parameter_set_id
    const std::uint32_t maxSubLayers = b.u(3);
    b.skip(1);
    b.skip(96);  // general profile, tier and level
    std::vector<bool> profilePresent(maxSubLayers), levelPresent(maxSubLayers);
    for (std::uint32_t i = 0; i < maxSubLayers; ++i) {
        profilePresent[i] = b.u(1);
        levelPresent[i] = b.u(1);
    }
    if (maxSubLayers > 0)
        for (std::uint32_t i = maxSubLayers; i < 8; ++i) b.skip(2);
    for (std::uint32_t i = 0; i < maxSubLayers; ++i) {
        if (profilePresent[i]) b.skip(88);
        if (levelPresent[i]) b.skip(8);
    }
    b.ue();  // sps_seq_parameter_set_id
    const std::uint32_t chroma = b.ue();
    if (chroma == 3) b.skip(1);
    const std::uint32_t w = b.ue(), h = b.ue();
    std::uint32_t cl = 0, cr = 0, ct = 0, cb = 0;
    if (b.u(1)) {
        cl = b.ue();
        cr = b.ue();
        ct = b.ue();
        cb = b.ue();
    }
    if (b.bad || w == 0 || h == 0 || w > 16888 || h > 16888) return std::nullopt;
    // Width and height are already in luma samples and only the crop offsets are scaled: 1920 x
    // 1088 with chroma 1 and a bottom offset of 4 gives 1080.
    const std::uint32_t subW = chroma == 1 || chroma == 2 ? 2 : 1, subH = chroma == 1 ? 2 : 1;
    const std::int64_t cw = std::int64_t(w) - std::int64_t(cl + cr) * subW;
    const std::int64_t ch = std::int64_t(h) - std::int64_t(ct + cb) * subH;
    if (cw <= 0 || ch <= 0) return std::nullopt;
    return PictureSize{int(cw), int(ch)};
}

}  // namespace

std::optional<PictureSize> pictureSizeInAccessUnit(Codec codec, const std::uint8_t *p, std::size_t n) {
    if (codec == Codec::Unknown || !p) return std::nullopt;
    const int spsType = codec == Codec::H265 ? 33 : 7;
    const std::size_t hdr = korvex::fmt::nalHeaderSize(codec);
    for (const korvex::fmt::NalSpan &s : korvex::fmt::splitNals(p, n)) {
        if (s.end - s.start <= hdr || korvex::fmt::nalType(codec, p + s.start) != spsType) continue;
        std::vector<std::uint8_t> rbsp;
        // Escaping is undone leniently: a parameter set is not meant to be checked here.
        rbsp.reserve(s.end - s.start);
        // After two zero bytes a 0x03 byte is dropped and the count restarts, so 00 00 03 01
        // becomes 00 00 01.
        int zeros = 0;
        for (std::size_t i = s.start + hdr; i < s.end; ++i) {
            if (zeros >= 2 && p[i] == 0x03) {
                zeros = 0;
                continue;
            }
            rbsp.push_back(p[i]);
            zeros = p[i] == 0 ? zeros + 1 : 0;
        }
        Bits b(rbsp);
        // Returns on the first parameter set found, whether or not it parses; later ones are not
        // tried.
        return codec == Codec::H265 ? h265Size(b) : h264Size(b);
    }
    return std::nullopt;
}

}  // namespace splay
