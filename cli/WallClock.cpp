#include "WallClock.h"

namespace korvex::cli {

std::optional<std::int64_t> keyTimeMs(const SPLAY_FRAME_POS &pos) {
    if (pos.nGlobalTime == 0) return std::nullopt;
    fmt::AbsTime t = fmt::unpackGlobalTime(pos.nGlobalTime);
    t.millisecond = static_cast<int>(pos.nGlobalMs % 1000);
    if (!fmt::isValidTime(t)) return std::nullopt;
    return fmt::millisecondsSinceEpoch(t);
}

std::vector<SPLAY_FRAME_POS> keyFrames(int32_t port) {
    std::vector<SPLAY_FRAME_POS> keys;
    SPLAY_FRAME_POS pos{};
    if (!SPlay_GetKeyFramePos(port, 0, SPLAY_BY_FRAMENUM, &pos)) return keys;
    do keys.push_back(pos);
    while (SPlay_GetNextKeyFramePos(port, keys.back().nFrameNum, SPLAY_BY_FRAMENUM, &pos));
    return keys;
}

// A recorder time as a file position: the last key frame stamped at or before it, plus the
// distance from that stamp. Following the key frames' own stamps keeps a recording whose
// clock was set while it ran (a jump in its times) right on either side of the jump.
bool wallClockToFileMs(const std::vector<SPLAY_FRAME_POS> &keys, const fmt::AbsTime &when, std::int64_t &ms,
                       std::string &why) {
    const std::int64_t target = fmt::millisecondsSinceEpoch(when);
    const SPLAY_FRAME_POS *best = nullptr;
    std::int64_t bestTime = 0;
    bool anyTime = false;
    for (const SPLAY_FRAME_POS &k : keys) {
        const auto t = keyTimeMs(k);
        if (!t) continue;
        anyTime = true;
        if (*t <= target) {
            best = &k;
            bestTime = *t;
        }
    }
    if (!anyTime) {
        why = "the recording carries no recorder time";
        return false;
    }
    if (!best) {
        why = fmt::formatTimeText(when) + " is before the recording";
        return false;
    }
    ms = std::int64_t{best->nFrameTime} + (target - bestTime);
    return true;
}

}  // namespace korvex::cli
