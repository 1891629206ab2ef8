// Making and ending a player: the plan worked out from the recording and the memory budget,
// the two threads started and stopped in order.
#include "player/Player.h"

#include <algorithm>
#include <cmath>

#include "output/AudioOutput.h"

extern "C" {
#include <libavutil/imgutils.h>
}

namespace splay {
namespace {

// Decoded pictures a player may hold at once (the reversal buffer, the GOP cache and the queue
// together), unless told otherwise.
constexpr std::size_t kDefaultMemoryBudget = std::size_t(512) << 20;
// The queue ahead of the presenting thread in forward play, by count and by bytes.
constexpr std::size_t kForwardQueueFrames = 8;
constexpr std::size_t kForwardQueueBytes = std::size_t(96) << 20;
// The pictures shown last, kept so that the first steps back after a pause need no decoding
// while the GOP before them is decoded, by count and by bytes (they stay in memory through
// playback, so few of the large ones).
constexpr std::size_t kRecentFrames = 8;
constexpr std::size_t kRecentBytes = std::size_t(8) << 20;

std::uint32_t gopLength(const FrameIndex &index, std::uint32_t key) {
    if (auto next = index.keyAfter(key)) return std::max<std::uint32_t>(1, next->frame - key);
    const IndexSnapshot s = index.snapshot();
    if (s.complete && s.scannedFrames > key) return std::max<std::uint32_t>(1, s.scannedFrames - key);
    return 50;
}

}  // namespace

PlayerPlan Player::planFor(const PlayerSetup &s) {
    const MediaInfo &info = s.file->info;
    PlayerPlan plan;
    plan.durUs = s.file->cursor->frameDuration() * 1000 / 90;
    if (plan.durUs <= 0) plan.durUs = 40000;
    plan.fps = info.fps > 0 ? info.fps : static_cast<int>(std::lround(1e6 / double(plan.durUs)));

    std::size_t frameBytes = 0;
    const DecodedFrame shown = s.shown->clone();
    if (shown.picture) {
        const AVFrame *p = shown.picture.get();
        const int n = av_image_get_buffer_size(static_cast<AVPixelFormat>(p->format), p->width, p->height, 1);
        frameBytes = n > 0 ? std::size_t(n) : std::size_t(p->width) * p->height * 3 / 2;
    } else {
        const int w = info.header.width ? info.header.width : 704, h = info.header.height ? info.header.height : 576;
        frameBytes = std::size_t(w) * h * 3 / 2;
    }
    frameBytes = std::max<std::size_t>(frameBytes, 1);
    const std::size_t budget = s.memoryBudget ? s.memoryBudget : kDefaultMemoryBudget;
    const std::size_t maxFrames = std::max<std::size_t>(8, budget / frameBytes);
    std::uint32_t gop = 50;
    if (auto k = s.file->index->keyAtOrBefore(s.startFrame)) gop = gopLength(*s.file->index, k->frame);
    plan.reverseSpan = std::clamp<std::size_t>(gop, 2, maxFrames / 2);
    plan.forwardQueue = std::clamp<std::size_t>(kForwardQueueBytes / frameBytes, 2, kForwardQueueFrames);
    plan.cacheFrames = std::min<std::size_t>(2 * std::size_t(gop) + 2, maxFrames);
    plan.recentFrames = std::clamp<std::size_t>(kRecentBytes / frameBytes, 1, kRecentFrames);
    return plan;
}

Player::Player(PlayerSetup setup)
    : s_(std::move(setup)),
      plan_(planFor(s_)),
      queue_([this] { presenter_.wake(); }),
      decoder_(s_, plan_, queue_, presenter_),
      presenter_(s_, plan_, queue_, decoder_) {
    try {
        presenter_.start();
        decoder_.start();
    } catch (...) {
        shutDown();  // no thread could be had: undo what was started, and report it
        throw;
    }
}

Player::~Player() { shutDown(); }

void Player::requestStop() {
    presenter_.requestStop();
    decoder_.requestStop();
    queue_.abort();
}

void Player::shutDown() {
    requestStop();
    decoder_.join();
    presenter_.join();
    AudioOutput::instance().halt(s_.port);
}

PlayerStats Player::stats() const {
    PlayerStats s;
    presenter_.addStats(s);
    decoder_.addStats(s);
    return s;
}

}  // namespace splay
