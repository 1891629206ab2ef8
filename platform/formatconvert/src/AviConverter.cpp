#include "AviConverter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "AviOutput.h"

namespace fmtcvt {
namespace {

enum Field {
    kFallbackWidth = 0,
    kFallbackHeight = 1,
    kFallbackFps = 2,
    kWriteBytes = 3,
    kAudioBitRate = 8,
    kVideoMode = 14,
    kKeepAudio = 15,
    kAudioForm = 16,
};
constexpr std::int32_t kAudioAsG711 = 1, kAudioAsPcm = 2;

// Units read ahead to find the first picture's size (and the frame step) before the header.
constexpr std::size_t kLookAheadUnits = 64;

struct Unit {
    FA_UNIT info;
    std::vector<std::uint8_t> data;
};

// Video units after a skipped stretch whose time stamps tell where the pictures go on (the
// first one in file order may be followed by earlier pictures when there are B-frames).
constexpr int kUnitsAfterSkip = 16;

// Follows the stretches the analyzer skips while the units are read: the latest picture time
// before each, and the earliest of the pictures after it, from which the frames lost follow.
class SkipTracker {
public:
    explicit SkipTracker(const Siblings &lib, FA_STREAM *stream) : lib_(lib), stream_(stream) {}

    // After each unit read.
    void onUnit(const FA_UNIT &u) {
        std::uint64_t from = 0, to = 0;
        if (!marks_.empty() && lib_.skipped(stream_, static_cast<std::uint32_t>(marks_.size() - 1), &from, &to) == 1)
            marks_.back().to = to;  // the last stretch may have grown
        // A new stretch lies before this unit.
        while (lib_.skipped(stream_, static_cast<std::uint32_t>(marks_.size()), &from, &to) == 1)
            marks_.push_back(Mark{from, to, maxPts_, -1, 0});
        if (u.type != FA_UNIT_VIDEO || u.pts < 0) return;
        if (firstPts_ < 0) firstPts_ = u.pts;
        for (auto m = marks_.rbegin(); m != marks_.rend() && m->unitsAfter < kUnitsAfterSkip; ++m) {
            if (m->minPtsAfter < 0 || u.pts < m->minPtsAfter) m->minPtsAfter = u.pts;
            ++m->unitsAfter;
        }
        maxPts_ = std::max(maxPts_, u.pts);
    }

    // The stretches with their frames, once the frame step is known.
    std::vector<LeftOut> result(double frameTicks) const {
        auto number = [&](std::int64_t pts) { return std::llround(double(pts - firstPts_) / frameTicks); };
        std::vector<LeftOut> out;
        for (const Mark &m : marks_) {
            LeftOut l{m.from, m.to, 0, 0};
            const long long first = m.maxPtsBefore >= 0 ? number(m.maxPtsBefore) + 1 : 0;
            l.firstFrame = static_cast<std::uint32_t>(std::max(0ll, first));
            if (m.minPtsAfter >= 0 && number(m.minPtsAfter) > first)
                l.frameCount = static_cast<std::uint32_t>(number(m.minPtsAfter) - first);
            out.push_back(l);
        }
        return out;
    }

private:
    struct Mark {
        std::uint64_t from, to;
        std::int64_t maxPtsBefore, minPtsAfter;
        int unitsAfter;
    };
    const Siblings &lib_;
    FA_STREAM *stream_;
    std::vector<Mark> marks_;
    std::int64_t firstPts_ = -1, maxPts_ = -1;
};

}  // namespace

Parameters defaultParameters() {
    Parameters p{};
    p[kFallbackWidth] = 704;
    p[kFallbackHeight] = 576;
    p[kFallbackFps] = 25;
    p[kWriteBytes] = 1000000;
    p[kAudioBitRate] = 64000;
    p[kVideoMode] = 0;
    p[kKeepAudio] = 1;
    p[kAudioForm] = kAudioAsPcm;
    return p;
}

bool validParameters(const Parameters &p) {
    return p[kFallbackWidth] > 0 && p[kFallbackWidth] <= 16384 && p[kFallbackHeight] > 0 &&
           p[kFallbackHeight] <= 16384 && p[kFallbackFps] >= 1 && p[kFallbackFps] <= 120 &&
           p[kWriteBytes] >= (64 << 10) && p[kWriteBytes] <= (64 << 20) && p[kAudioBitRate] >= 0 &&
           p[kVideoMode] == 0 && (p[kKeepAudio] == 0 || p[kKeepAudio] == 1) &&
           (p[kAudioForm] == kAudioAsG711 || p[kAudioForm] == kAudioAsPcm);
}

std::int32_t AviConverter::run(const std::atomic<bool> &stop, std::atomic<std::int32_t> &percent,
                               std::vector<LeftOut> &leftOut) {
    percent.store(0);
    leftOut.clear();
    SkipTracker skips(lib_, stream_);
    // Read ahead: the first picture's real size, and the frame step when the header has none.
    std::vector<Unit> ahead;
    int width = 0, height = 0;
    std::vector<std::int64_t> videoPts;
    {
        SD_DECODER *dec = lib_.createVideo(info_.codec == FA_CODEC_H265 ? SD_VIDEO_H265 : SD_VIDEO_H264);
        FA_UNIT u{};
        std::int32_t got = 0;
        while (ahead.size() < kLookAheadUnits && (got = lib_.readUnit(stream_, &u)) == 1) {
            skips.onUnit(u);
            ahead.push_back(Unit{u, std::vector<std::uint8_t>(u.data, u.data + u.size)});
            if (u.type != FA_UNIT_VIDEO) continue;
            if (u.pts >= 0) videoPts.push_back(u.pts);
            if (dec && width == 0) lib_.decodeVideo(dec, u.data, u.size, &width, &height);
            if (width > 0 && videoPts.size() >= 16) break;
        }
        if (dec) lib_.destroy(dec);
        if (got == FA_READ_ERROR) return FMTCVT_STATE_FAILED;
    }
    if (stop.load()) return FMTCVT_STATE_STOPPED;
    const bool anyVideo = std::any_of(ahead.begin(), ahead.end(), [](const Unit &u) { return u.info.type == FA_UNIT_VIDEO; });
    if (!anyVideo) return FMTCVT_STATE_FAILED;

    int fps = info_.fps;
    if (fps <= 0 && videoPts.size() >= 2) {
        std::vector<std::int64_t> sorted = videoPts;
        std::sort(sorted.begin(), sorted.end());
        std::int64_t step = 0;
        for (std::size_t i = 1; i < sorted.size(); ++i)
            if (const std::int64_t d = sorted[i] - sorted[i - 1]; d > 0 && (step == 0 || d < step)) step = d;
        if (step > 0) fps = static_cast<int>(std::lround(90000.0 / double(step)));
    }
    if (fps <= 0 || fps > 120) fps = para_[kFallbackFps];

    VideoFormat vf;
    vf.codec = info_.codec == FA_CODEC_H265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
    vf.width = width > 0 ? width : para_[kFallbackWidth];
    vf.height = height > 0 ? height : para_[kFallbackHeight];
    vf.fps = fps;
    AudioFormat af;
    const bool keepAudio = para_[kKeepAudio] == 1 && info_.audio != FA_AUDIO_NONE;
    const bool toPcm = keepAudio && para_[kAudioForm] == kAudioAsPcm;
    SD_DECODER *audioDecoder = nullptr;
    if (keepAudio) {
        af.codec = toPcm ? AV_CODEC_ID_PCM_S16LE : info_.audio == FA_AUDIO_ALAW ? AV_CODEC_ID_PCM_ALAW : AV_CODEC_ID_PCM_MULAW;
        af.bitRate = para_[kAudioBitRate] > 0 ? para_[kAudioBitRate] : 64000;
        if (toPcm) {
            audioDecoder = lib_.createAudio(info_.audio == FA_AUDIO_ALAW ? SD_AUDIO_ALAW : SD_AUDIO_ULAW);
            if (!audioDecoder) return FMTCVT_STATE_FAILED;
        }
    }
    struct AudioDecoderGuard {
        const Siblings &lib;
        SD_DECODER *d;
        ~AudioDecoderGuard() {
            if (d) lib.destroy(d);
        }
    } audioGuard{lib_, audioDecoder};

    AviOutput out;
    if (!out.open(target_, vf, af, static_cast<std::size_t>(para_[kWriteBytes]))) return FMTCVT_STATE_FAILED;

    // Video times: decoding order counts frames; presentation order comes from the PTS, moved
    // by the reorder delay of the first unit so that it never precedes the decoding time.
    const double frameTicks = 90000.0 / fps;
    std::int64_t firstPts = -1, delay = 0, videoCount = 0;
    std::int64_t firstAudioPts = -1, samples = 0, audioStart = 0;
    std::vector<std::int16_t> pcm;
    const std::uint64_t size = std::max<std::uint64_t>(info_.fileSize, 1);
    std::size_t sincePercent = 0;

    auto write = [&](const FA_UNIT &u) -> bool {
        if (u.type == FA_UNIT_VIDEO) {
            if (firstPts < 0 && u.pts >= 0) {
                firstPts = u.pts;
                if (u.dts >= 0 && u.dts < u.pts) delay = std::llround(double(u.pts - u.dts) / frameTicks);
            }
            const std::int64_t dts = videoCount++;
            std::int64_t pts = dts;
            if (u.pts >= 0 && firstPts >= 0) pts = std::max<std::int64_t>(dts, std::llround(double(u.pts - firstPts) / frameTicks) + delay);
            return out.writeVideo(u.data, u.size, pts, dts, u.key != 0);
        }
        if (!keepAudio || u.size == 0) return true;
        if (firstAudioPts < 0) {
            firstAudioPts = u.pts;
            // Sound that starts after the first picture starts later in the AVI too.
            if (u.pts >= 0 && firstPts >= 0 && u.pts > firstPts) audioStart = (u.pts - firstPts) * 8000 / 90000;
            samples = audioStart;
        }
        const int n = static_cast<int>(u.size);
        bool ok;
        if (toPcm) {
            pcm.resize(u.size);
            const std::int32_t got = lib_.decodeAudio(audioDecoder, u.data, u.size, pcm.data());
            if (got != n) return false;
            ok = out.writeAudio(reinterpret_cast<const std::uint8_t *>(pcm.data()), u.size * 2, samples, n);
        } else {
            ok = out.writeAudio(u.data, u.size, samples, n);
        }
        samples += n;
        return ok;
    };

    for (const Unit &u : ahead) {
        FA_UNIT copy = u.info;
        copy.data = u.data.data();
        if (!write(copy)) return FMTCVT_STATE_FAILED;
    }
    ahead.clear();
    FA_UNIT u{};
    std::int32_t got = 0;
    while ((got = lib_.readUnit(stream_, &u)) == 1) {
        if (stop.load()) return FMTCVT_STATE_STOPPED;
        skips.onUnit(u);
        if (!write(u)) return FMTCVT_STATE_FAILED;
        if (++sincePercent >= 32) {
            sincePercent = 0;
            percent.store(static_cast<std::int32_t>(std::min<std::uint64_t>(99, lib_.position(stream_) * 100 / size)));
        }
    }
    if (stop.load()) return FMTCVT_STATE_STOPPED;
    // A read error is no end of the file: an AVI of the part before it would pass for the whole.
    if (got != 0) return FMTCVT_STATE_FAILED;
    skips.onUnit(FA_UNIT{});  // damage after the last unit
    leftOut = skips.result(frameTicks);
    if (!out.finish()) return FMTCVT_STATE_FAILED;
    // The last moment a stop takes effect: the AVI is whole but does not have its name yet.
    if (stop.load()) return FMTCVT_STATE_STOPPED;
    if (!out.commit()) return FMTCVT_STATE_FAILED;
    percent.store(100);
    return FMTCVT_STATE_DONE;
}

}  // namespace fmtcvt
