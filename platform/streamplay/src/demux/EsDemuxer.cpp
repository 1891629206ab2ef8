#include "demux/EsDemuxer.h"

namespace splay {
namespace {
// Beyond this an "access unit" is damage without start codes; it is cut rather than read whole.
constexpr std::size_t kMaxAccessUnit = 32u << 20;
}  // namespace

EsDemuxer::EsDemuxer(FileReader &reader, Codec codec) : reader_(reader) { codec_ = codec; }

void EsDemuxer::seek(std::uint64_t offset, std::uint32_t) { reader_.seek(offset); }

bool EsDemuxer::next(AccessUnit &au) {
    // Find the first start code at or after the position.
    std::size_t want = 1 << 16;
    for (;;) {
        std::size_t avail = 0;
        const std::uint8_t *p = reader_.peek(want, &avail);
        if (!p || avail < 4) {
            reader_.skip(avail);
            return false;
        }
        std::size_t sc = korvex::fmt::findStartCode(p, avail, 0);
        if (sc >= avail) {
            reader_.skip(avail > 3 ? avail - 3 : avail);
            continue;
        }
        if (sc > 0 && p[sc - 1] == 0) --sc;  // take the zero_byte of a 4-byte start code along
        reader_.skip(sc);
        break;
    }
    const std::uint64_t auStart = reader_.position();
    for (;;) {
        std::size_t avail = 0;
        const std::uint8_t *p = reader_.peek(want, &avail);
        const bool eof = avail < want;
        bool seenVcl = false;
        korvex::fmt::AuTraits traits;
        std::size_t sc = korvex::fmt::findStartCode(p, avail, 0);
        std::size_t cut = avail;
        bool found = false;
        while (sc + 3 < avail) {
            const std::uint8_t *nal = p + sc + 3;
            const std::size_t nalAvail = avail - sc - 3;
            const int type = nalType(codec_, nal);
            const bool vcl = isVcl(codec_, type);
            if (seenVcl && (startsAccessUnit(codec_, type) || (vcl && isFirstSlice(codec_, nal, nalAvail)))) {
                cut = sc;
                if (cut > 0 && p[cut - 1] == 0) --cut;
                found = true;
                break;
            }
            if (vcl && !seenVcl) {
                seenVcl = true;
                traits.hasVcl = true;
                traits.key = isKeyPicture(codec_, type);
            }
            sc = korvex::fmt::findStartCode(p, avail, sc + 3);
        }
        if (!found && !eof && want < kMaxAccessUnit) {
            want *= 2;  // the access unit is larger than the window
            continue;
        }
        au = AccessUnit{};
        au.offset = auStart;
        au.key = traits.key;
        if (wantPayload_) au.data.assign(p, p + cut);
        reader_.skip(cut);
        if (cut == 0) {
            reader_.skip(avail);
            return false;
        }
        return true;
    }
}

}  // namespace splay
