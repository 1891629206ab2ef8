/*
 * Sorts access units by the headers of their slice NAL units and decides, unit by unit, which ones
 * the decoding thread skips. DropPolicy::skip calls classifyUnit for every non-key unit and
 * carries its mode, key-only flag and B-run count from one unit to the next, so units must come in
 * decoding order.
 */
#include "player/DropPolicy.h"

namespace splay {
namespace {

// Reads Exp-Golomb codes from the start of a NAL unit payload, skipping emulation-prevention
// bytes.
class BitReader {
public:
    BitReader(const std::uint8_t *p, std::size_t n) : p_(p), n_(n) {}
    bool bit(int &b) {
        if (bitPos_ == 0) {
            if (pos_ >= n_) return false;
            // A 0x03 byte after two zero bytes is emulation prevention rather than payload, so it
            // is stepped over before the next byte is loaded.
            if (pos_ >= 2 && p_[pos_] == 3 && p_[pos_ - 1] == 0 && p_[pos_ - 2] == 0) ++pos_;
            if (pos_ >= n_) return false;
            cur_ = p_[pos_++];
        }
        b = (cur_ >> (7 - bitPos_)) & 1;
        bitPos_ = (bitPos_ + 1) & 7;
        return true;
    }
    // Exp-Golomb: n zeros, a one, then n bits; for 00101 that is 2 zeros and rest 1, giving 3 + 1
    // = 4. More than 31 zeros fails, which keeps the shift below in range.
    bool ue(std::uint32_t &v) {
        int zeros = 0, b = 0;
        while (bit(b) && b == 0) {
            if (++zeros > 31) return false;
        }
        if (b != 1) return false;
        std::uint32_t rest = 0;
        for (int i = 0; i < zeros; ++i) {
            if (!bit(b)) return false;
            rest = (rest << 1) | static_cast<std::uint32_t>(b);
        }
        v = ((1u << zeros) - 1) + rest;
        return true;
    }

private:
    const std::uint8_t *p_;
    std::size_t n_, pos_ = 0;
    int bitPos_ = 0;
    std::uint8_t cur_ = 0;
};

}  // namespace

UnitClass classifyUnit(Codec codec, const std::uint8_t *data, std::size_t size) {
    UnitClass c;
    bool anyVcl = false, allNonRef = true, anyB = false;
    for (const korvex::fmt::NalSpan &s : korvex::fmt::splitNals(data, size)) {
        const std::uint8_t *nal = data + s.start;
        const std::size_t n = s.end - s.start;
        if (n < 2) continue;
        const int type = nalType(codec, nal);
        if (!isVcl(codec, type)) continue;
        anyVcl = true;
        if (codec == Codec::H264) {
            // A nonzero nal_ref_idc marks a slice that other pictures predict from.
            if (((nal[0] >> 5) & 3) != 0) allNonRef = false;
            BitReader br(nal + 1, n - 1);
            std::uint32_t firstMb = 0, sliceType = 0;
            // Slice types 1 and 6 are B slices; a header that cannot be read counts as no B slice.
            if (br.ue(firstMb) && br.ue(sliceType) && sliceType % 5 == 1) anyB = true;
        } else {
            // Sub-layer non-reference pictures: the even types up to 14.
            const bool nonRef = type <= 14 && type % 2 == 0;
            if (!nonRef) allNonRef = false;
            if (nonRef) anyB = true;
        }
    }
    // A unit with no slice NAL unit is neither. nonReference needs every slice to be
    // non-reference, while bidirectional needs just one.
    c.nonReference = anyVcl && allNonRef;
    c.bidirectional = anyVcl && anyB;
    return c;
}

void DropPolicy::setMode(Mode m) {
    mode_ = m;
    if (m == Mode::KeyFramesOnly) keyOnlyNow_ = true;
}

UnitDrop DropPolicy::skip(const AccessUnit &au) {
    if (!enabled_) return UnitDrop::Keep;
    if (au.key) {
        bRun_ = 0;
        if (atKeyFrame) mode_ = atKeyFrame();
        // Set again at each key frame, so a mode that drops less takes effect only here.
        keyOnlyNow_ = mode_ == Mode::KeyFramesOnly;
        return UnitDrop::Keep;
    }
    // The rest of the GOP goes, references included, until the next key frame.
    if (keyOnlyNow_) {
        ++skipped_;
        return UnitDrop::WithReferences;
    }
    const UnitClass c = classifyUnit(codec_, au.data.data(), au.data.size());
    if (mode_ == Mode::NoNonReference && c.nonReference) {
        ++skipped_;
        return UnitDrop::Unreferenced;
    }
    // bRun_ counts the non-reference B pictures dropped since the last key frame or non-B unit, so
    // only the first throwB_ of each B run go. With throwB_ 1, B B B drops the first and keeps
    // two. Referenced B pictures are kept and do not end the run.
    if (c.bidirectional) {
        if (c.nonReference && bRun_ < throwB_) {
            ++bRun_;
            ++skipped_;
            return UnitDrop::Unreferenced;
        }
    } else {
        bRun_ = 0;
    }
    return UnitDrop::Keep;
}

}  // namespace splay
