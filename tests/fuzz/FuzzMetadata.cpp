// Fuzzes the recording format's readers on their own: the metadata records of private stream
// 2, the file header, the NAL escaping and the decryption of NAL bodies, and absolute times
// (packed in watermarks, and as texts from the command line). Whatever a reader accepts must
// come back the same through its writer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "korvex/Format.h"

namespace fmt = korvex::fmt;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// A decoded payload written again is a canonical form, which decodes and writes to itself.
void metadata(const std::uint8_t *data, std::size_t size) {
    fmt::FrameMetadata m;
    if (!fmt::decodeMetadata(data, size, m)) return;
    if (m.motion) {
        (void)m.motion->at(m.motion->cols - 1, m.motion->rows - 1);
        (void)m.motion->at(m.motion->cols, 0);
    }
    const std::vector<std::uint8_t> once = fmt::encodeMetadata(m);
    fmt::FrameMetadata again;
    check(fmt::decodeMetadata(once.data(), once.size(), again));
    check(fmt::encodeMetadata(again) == once);
}

void header(const std::uint8_t *data, std::size_t size) {
    fmt::FileHeader h;
    const fmt::HeaderResult r = fmt::parseFileHeader(data, size, h);
    check((r == fmt::HeaderResult::NoMagic) == !fmt::hasMagic(data, size));
    if (r != fmt::HeaderResult::Ok) return;
    const std::array<std::uint8_t, 40> bytes = fmt::serializeFileHeader(h);
    fmt::FileHeader again;
    check(fmt::parseFileHeader(bytes.data(), bytes.size(), again) == fmt::HeaderResult::Ok);
    check(fmt::serializeFileHeader(again) == bytes);
}

// Stored bodies from a file (any bytes), and the cipher's round trip over the same bytes as a
// picture's body. The key and nonce are fixed: the cipher itself is nettle's.
void cipher(const std::uint8_t *data, std::size_t size) {
    static const std::uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    static const fmt::NalCipher c(key);
    const std::array<std::uint8_t, 8> nonce{8, 7, 6, 5, 4, 3, 2, 1};
    const std::uint64_t pts = size ? data[0] * 3600ull : 0;
    std::vector<std::uint8_t> out;
    (void)c.decryptBody(nonce, pts, 0, data, size, out);

    std::vector<std::uint8_t> plain;
    if (fmt::removeEmulationPrevention(data, size, plain))
        check(plain.size() <= size);
    const std::vector<std::uint8_t> stored = c.encryptBody(nonce, pts, 1, data, size);
    // What is stored never holds a start code, which would cut the NAL unit short.
    check(fmt::findStartCode(stored.data(), stored.size(), 0) == stored.size());
    check(c.decryptBody(nonce, pts, 1, stored.data(), stored.size(), out));
    check(out.size() == size && (size == 0 || std::memcmp(out.data(), data, size) == 0));

    for (fmt::Codec codec : {fmt::Codec::H264, fmt::Codec::H265}) {
        for (const fmt::NalSpan &s : fmt::splitNals(data, size)) {
            check(s.start <= s.end && s.end <= size);
            if (s.end - s.start >= fmt::nalHeaderSize(codec)) {
                const int type = fmt::nalType(codec, data + s.start);
                (void)fmt::isFirstSlice(codec, data + s.start, s.end - s.start);
                (void)fmt::startsAccessUnit(codec, type);
            }
        }
        (void)fmt::inspectAccessUnit(codec, data, size);
    }
    (void)fmt::detectElementaryStream(data, size);
}

void times(const std::uint8_t *data, std::size_t size) {
    if (size >= 4) {
        std::uint32_t packed;
        std::memcpy(&packed, data, 4);
        const fmt::AbsTime t = fmt::unpackGlobalTime(packed);
        if (fmt::isValidTime(t)) {
            check(fmt::packGlobalTime(t) == packed);
            std::int64_t ms = 0;
            if (size >= 12) std::memcpy(&ms, data + 4, 8);
            ms %= 86400000ll * 366 * 50;  // within fifty years either way
            const fmt::AbsTime later = fmt::addMilliseconds(t, ms);
            if (fmt::isValidTime(later))
                check(fmt::millisecondsSinceEpoch(later) - fmt::millisecondsSinceEpoch(t) == ms);
        }
    }
    const std::string text(reinterpret_cast<const char *>(data), size);
    if (std::optional<fmt::AbsTime> t = fmt::parseTimeText(text)) {
        check(fmt::isValidTime(*t));
        check(fmt::parseTimeText(fmt::formatTimeText(*t)) == t);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    metadata(data, size);
    header(data, size);
    cipher(data, size);
    times(data, size);
    return 0;
}
