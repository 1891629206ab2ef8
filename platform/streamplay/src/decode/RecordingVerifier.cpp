#include "decode/RecordingVerifier.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "StreamPlay.h"
#include "decode/FrameCursor.h"
#include "demux/FrameIndex.h"
#include "demux/MediaFile.h"

namespace splay {
namespace {
// As the index: time stamps jumping further start a new run of numbers (a join), not damage.
constexpr std::int64_t kJumpBack = 90000;
constexpr std::int64_t kJumpAhead = 90000 * 60;
constexpr int kLearnFrames = 16;        // frames that tell the frame duration without a header
constexpr std::uint32_t kProgressEvery = 25;

// Numbers frames from their time stamps in display order, so that frames lost to damage leave
// a gap; runs restart at joins, and frames without a time stamp follow the one before.
class FrameNumbering {
public:
    explicit FrameNumbering(int fps) : dur_(fps > 0 ? 90000 / fps : 0) {}
    std::int64_t duration() const { return dur_; }

    std::uint32_t number(std::int64_t pts, std::uint32_t next) {
        if (pts < 0) return next;
        if (dur_ == 0) learn(pts);
        std::uint32_t n = next;
        if (dur_ > 0) {
            const std::int64_t step = prevPts_ >= 0 ? ptsDelta(prevPts_, pts) : 0;
            if (runPts_ < 0 || step < -kJumpBack || step > kJumpAhead) {
                runPts_ = pts;
                runFrame_ = next;
            }
            const std::int64_t since = ptsDelta(runPts_, pts);
            if (since >= 0) n = std::max<std::uint32_t>(next, static_cast<std::uint32_t>(runFrame_ + (since + dur_ / 2) / dur_));
        }
        prevPts_ = pts;
        return n;
    }

private:
    void learn(std::int64_t pts) {
        if (prevPts_ >= 0) {
            const std::int64_t d = ptsDelta(prevPts_, pts);
            if (d > 0 && (best_ == 0 || d < best_)) best_ = d;
        }
        if (++seen_ >= kLearnFrames && best_ > 0) dur_ = best_;
    }
    std::int64_t dur_;
    std::int64_t best_ = 0;
    int seen_ = 0;
    std::int64_t prevPts_ = -1, runPts_ = -1, runFrame_ = 0;
};

class DamageLog {
public:
    explicit DamageLog(std::int64_t &dur) : dur_(dur) {}
    void add(std::uint32_t first, std::uint32_t last, std::uint64_t from, std::uint64_t to) {
        open_ = true;
        if (!ranges_.empty() && first <= ranges_.back().lastFrame + 1) {
            DamageRange &r = ranges_.back();
            r.lastFrame = std::max(r.lastFrame, last);
            r.fromByte = std::min(r.fromByte, from);
            r.toByte = std::max(r.toByte, to);
            return;
        }
        DamageRange r{first, last, from, to, {}};
        if (timeFrame_ >= 0 && dur_ > 0)
            r.time = korvex::fmt::addMilliseconds(time_, (std::int64_t(first) - timeFrame_) * dur_ / 90);
        ranges_.push_back(r);
    }
    // The next intact frame starts at `offset`: the damage before it ends there.
    void close(std::uint64_t offset) {
        if (open_ && !ranges_.empty()) ranges_.back().toByte = std::max(ranges_.back().toByte, offset);
        open_ = false;
    }
    // The latest frame whose recorder time is known.
    void timeOf(std::uint32_t frame, const korvex::fmt::AbsTime &t) {
        if (!korvex::fmt::isValidTime(t)) return;
        time_ = t;
        timeFrame_ = frame;
    }
    std::vector<DamageRange> take() { return std::move(ranges_); }

private:
    std::int64_t &dur_;
    std::vector<DamageRange> ranges_;
    korvex::fmt::AbsTime time_;
    std::int64_t timeFrame_ = -1;
    bool open_ = false;
};

// What the pass keeps of a picture until the damage of its key-frame group is known: a
// reference shown after the pictures that refer to it comes out after them.
struct Seen {
    std::int64_t pts = -1;
    std::uint64_t offset = 0;
    std::uint64_t group = 0;
    std::int64_t decodeTag = -1;
    bool damaged = false;
    std::optional<korvex::fmt::AbsTime> time;
};

}  // namespace

VerifyReport verifyRecording(const std::string &path, const std::uint8_t *key16, int decoderThreads,
                             const VerifyProgress &progress) {
    VerifyReport report;
    MediaInfo info;
    if ((report.error = probeMediaFile(path, info))) return report;
    FrameIndex index;  // never built: the pass reads the file in order and needs no seeks
    FrameCursor cursor(info, index);
    // Strict decoding: the same verdict on every run and at every thread count.
    if (!cursor.open(decoderThreads, VideoDecoder::Checks::Strict)) {
        report.error = cursor.error();
        return report;
    }
    if (info.encrypted && !cursor.setKey(key16)) {
        report.error = SPLAY_KEY_ERROR;
        return report;
    }
    KeyEntry start;
    start.offset = info.payloadOffset;
    cursor.restartAt(start);

    FrameNumbering numbering(info.fps);
    std::int64_t dur = numbering.duration();
    DamageLog log(dur);
    std::uint32_t next = 0, out = 0, gaps = 0;
    std::uint64_t lastGood = info.payloadOffset;
    std::deque<Seen> held;
    // Judges the held pictures of groups before `group` (all of them when none is given).
    auto judge = [&](std::optional<std::uint64_t> group) {
        while (!held.empty() && (!group || held.front().group + 1 < *group)) {
            Seen s = std::move(held.front());
            held.pop_front();
            const std::optional<std::int64_t> since = cursor.damagedSince(s.group);
            const bool damaged = s.damaged || (since && *since <= s.decodeTag);
            const std::uint32_t n = numbering.number(s.pts, next);
            dur = numbering.duration();
            if (s.time) log.timeOf(n, *s.time);
            if (n > next) {
                log.add(next, n - 1, lastGood, s.offset);
                gaps += n - next;
            }
            if (damaged) {
                log.add(n, n, s.offset, s.offset);
            } else {
                ++report.intact;
                log.close(s.offset);
                lastGood = std::max(lastGood, s.offset);
            }
            next = n + 1;
        }
    };
    DecodedFrame f;
    while (cursor.next(f)) {
        // A damaged or impossible metadata record is damage of its frame.
        const bool metaDamaged = f.meta && f.meta->damaged;
        held.push_back(Seen{f.pts, f.offset, f.group, f.decodeTag, f.damaged || metaDamaged,
                            f.meta ? f.meta->time : std::nullopt});
        judge(f.group);
        ++out;
        if (progress && out % kProgressEvery == 0 && !progress(cursor.position(), info.fileSize)) {
            report.cancelled = true;
            break;
        }
    }
    judge(std::nullopt);
    if (cursor.error() == SPLAY_KEY_ERROR && report.intact == 0) {
        report.error = SPLAY_KEY_ERROR;
        return report;
    }
    // Units that went in and never came out, and were not already seen as a gap: lost at the
    // end (a last frame cut short is one).
    const std::int64_t lost = std::int64_t(cursor.unitsFed() + cursor.unitsUnusable()) - out - gaps;
    if (!report.cancelled && lost > 0) {
        log.add(next, next + std::uint32_t(lost) - 1, lastGood, info.fileSize);
        next += std::uint32_t(lost);
    }
    log.close(info.fileSize);
    if (progress && !report.cancelled) progress(info.fileSize, info.fileSize);
    report.frames = next;
    report.damage = log.take();
    return report;
}

}  // namespace splay
