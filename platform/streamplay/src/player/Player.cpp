// The player's life and its commands. The two threads are in PlayerDecode.cpp and
// PlayerPresent.cpp.
#include "player/Player.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "output/AudioOutput.h"
#include "StreamPlay.h"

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

// Serials are unique in the process: the sound device outlives players and ports.
std::atomic<std::uint64_t> g_nextSerial{1};

}  // namespace

Player::Player(PlayerSetup setup)
    : s_(std::move(setup)),
      cursor_(*s_.file->cursor),
      index_(*s_.file->index),
      policy_(s_.file->info.codec) {
    const MediaInfo &info = s_.file->info;
    durUs_ = cursor_.frameDuration() * 1000 / 90;
    if (durUs_ <= 0) durUs_ = 40000;
    fps_ = info.fps > 0 ? info.fps : static_cast<int>(std::lround(1e6 / double(durUs_)));

    DecodedFrame shown = s_.shown->clone();
    if (shown.picture) {
        const AVFrame *p = shown.picture.get();
        const int n = av_image_get_buffer_size(static_cast<AVPixelFormat>(p->format), p->width, p->height, 1);
        frameBytes_ = n > 0 ? std::size_t(n) : std::size_t(p->width) * p->height * 3 / 2;
        lastWidth_ = p->width;
        lastHeight_ = p->height;
        shownNumber_ = shown.number;
    } else {
        const int w = info.header.width ? info.header.width : 704, h = info.header.height ? info.header.height : 576;
        frameBytes_ = std::size_t(w) * h * 3 / 2;
    }
    frameBytes_ = std::max<std::size_t>(frameBytes_, 1);
    const std::size_t budget = s_.memoryBudget ? s_.memoryBudget : kDefaultMemoryBudget;
    const std::size_t maxFrames = std::max<std::size_t>(8, budget / frameBytes_);
    std::uint32_t gop = 50;
    if (auto k = index_.keyAtOrBefore(s_.startFrame)) gop = gopLength(k->frame);
    reverseSpan_ = std::clamp<std::size_t>(gop, 2, maxFrames / 2);
    forwardQueue_ = std::clamp<std::size_t>(kForwardQueueBytes / frameBytes_, 2, kForwardQueueFrames);
    cache_.setCapacity(std::min<std::size_t>(2 * std::size_t(gop) + 2, maxFrames));

    hasSound_ = info.programStream && (!info.hasHeader || info.header.audio != korvex::fmt::kAudioNone);
    if (hasSound_)
        hasSound_ = audioDecoder_.open(info.hasHeader && info.header.audio == korvex::fmt::kAudioUlaw,
                                       info.hasHeader && info.header.sampleRate ? int(info.header.sampleRate) : 8000);
    throwB_ = s_.throwB;

    cursor_.onAudio = [this](AudioChunk &&c) { onAudio(std::move(c)); };
    cursor_.skipUnit = [this](const AccessUnit &au) { return policy_.skip(au); };
    policy_.atKeyFrame = [this] { return chooseMode(); };
    policy_.setEnabled(false);
    if (s_.time->manual()) {
        timeListener_ = s_.time->subscribe([this] {
            std::lock_guard<std::mutex> lock(m_);
            wakePresenterLocked();
        });
    }
    {
        std::lock_guard<std::mutex> lock(m_);
        shownTimeUs_ = timeUs(shownNumber_);
        newRequestLocked(Kind::Run, 1, s_.startFrame);
    }
    try {
        decoder_ = std::thread([this] { decoderMain(); });
        presenter_ = std::thread([this] { presenterMain(); });
    } catch (...) {
        shutDown();  // no thread could be had: undo what was started, and report it
        throw;
    }
}

Player::~Player() { shutDown(); }

void Player::shutDown() {
    {
        std::lock_guard<std::mutex> lock(m_);
        quit_ = true;
        cvDecoder_.notify_all();
        wakePresenterLocked();
        cvApi_.notify_all();
    }
    if (decoder_.joinable()) decoder_.join();
    if (presenter_.joinable()) presenter_.join();
    if (timeListener_) s_.time->unsubscribe(timeListener_);
    AudioOutput::instance().halt(s_.port);
    cursor_.onAudio = nullptr;
    cursor_.skipUnit = nullptr;
}

std::uint32_t Player::gopLength(std::uint32_t key) const {
    if (auto next = index_.keyAfter(key)) return std::max<std::uint32_t>(1, next->frame - key);
    const IndexSnapshot s = index_.snapshot();
    if (s.complete && s.scannedFrames > key) return std::max<std::uint32_t>(1, s.scannedFrames - key);
    return 50;
}

// ---- commands ------------------------------------------------------------------------------

void Player::newRequestLocked(Kind kind, int dir, std::int64_t frame) {
    const std::uint64_t serial = g_nextSerial.fetch_add(1);
    serialNow_ = serial;
    req_ = Request{serial, kind, dir, frame};
    // Busy from now on, not from when the decoding thread gets to it; a wait for room in the
    // queue is over.
    decoderBusy_ = true;
    decoderWaitingRoom_ = false;
    queue_.clear();
    // A step or locate not shown yet is superseded (the caller sets a new one after this).
    stillSerial_.reset();
    if (pendingSerial_) {
        pendingSerial_.reset();
        s_.shown->setPending(std::nullopt);
    }
    cvApi_.notify_all();
    anchored_ = false;
    shownThisRun_ = false;
    endPosted_ = false;
    if (soundRunning_) {
        AudioOutput::instance().halt(s_.port);
        soundRunning_ = false;
    }
    s_.renderer->restartSequence();
    cvDecoder_.notify_all();
    wakePresenterLocked();
}

void Player::wakePresenterLocked() {
    // Whatever the presenting thread was waiting for has changed: it is not idle until it has
    // looked again.
    presenterIdle_ = false;
    cvPresenter_.notify_all();
}

std::uint32_t Player::baseFrameLocked() const { return pendingSerial_ ? stillTarget_ : shownNumber_; }

void Player::setPendingLocked(std::uint32_t frame) {
    pendingSerial_ = serialNow_.load();
    stillTarget_ = frame;
    s_.shown->setPending(frame, static_cast<std::uint32_t>(timeUs(frame) / 1000));
}

void Player::syncClockFromSoundLocked(std::int64_t nowNs) {
    if (!soundRunning_) return;
    if (auto a = AudioOutput::instance().clockUs(s_.port, serialNow_)) {
        clock_.posUs = *a;
        clock_.wallNs = nowNs;
    }
}

void Player::resumeLocked() {
    paused_ = false;
    if (resumeNeedsRun_) {
        // Pictures were stepped to while paused: play on from the one shown.
        resumeNeedsRun_ = false;
        newRequestLocked(Kind::Run, dir_, std::int64_t(baseFrameLocked()) + dir_);
        return;
    }
    if (anchored_) clock_.resume(s_.time->nowNs());
    wakePresenterLocked();
}

void Player::playForward() {
    std::lock_guard<std::mutex> lock(m_);
    if (dir_ == 1) {
        if (paused_) resumeLocked();
        return;
    }
    dir_ = 1;
    paused_ = false;
    resumeNeedsRun_ = false;
    newRequestLocked(Kind::Run, 1, std::int64_t(baseFrameLocked()) + 1);
}

void Player::playReverse() {
    std::lock_guard<std::mutex> lock(m_);
    if (dir_ == -1) {
        if (paused_) resumeLocked();
        return;
    }
    dir_ = -1;
    paused_ = false;
    resumeNeedsRun_ = false;
    newRequestLocked(Kind::Run, -1, std::int64_t(baseFrameLocked()) - 1);
}

void Player::pause(bool on) {
    std::lock_guard<std::mutex> lock(m_);
    if (!on) {
        if (paused_) resumeLocked();
        return;
    }
    if (paused_) return;
    const std::int64_t now = s_.time->nowNs();
    syncClockFromSoundLocked(now);
    paused_ = true;
    clock_.pause(now);
    if (soundRunning_) {
        AudioOutput::instance().halt(s_.port);
        soundRunning_ = false;
    }
    wakePresenterLocked();
}

bool Player::faster() {
    std::lock_guard<std::mutex> lock(m_);
    if (speed_ >= kFastestSpeed) return false;
    ++speed_;
    const std::int64_t now = s_.time->nowNs();
    syncClockFromSoundLocked(now);
    if (anchored_) clock_.setRate(dir_ * speedRate(speed_), now);
    if (paused_) resumeLocked();
    wakePresenterLocked();
    return true;
}

bool Player::slower() {
    std::lock_guard<std::mutex> lock(m_);
    if (speed_ <= kSlowestSpeed) return false;
    const double old = speedRate(speed_);
    --speed_;
    const std::int64_t now = s_.time->nowNs();
    syncClockFromSoundLocked(now);
    if (anchored_) clock_.setRate(dir_ * speedRate(speed_), now);
    if (dir_ == 1 && old > 2.0) {
        // Above double speed pictures were left out ahead; at the slower pace they would show
        // as jumps, so play on from the shown picture with every picture.
        if (paused_)
            resumeNeedsRun_ = true;
        else
            newRequestLocked(Kind::Run, 1, std::int64_t(baseFrameLocked()) + 1);
    }
    if (paused_) resumeLocked();
    wakePresenterLocked();
    return true;
}

std::uint32_t Player::step(int direction, std::uint32_t total) {
    std::lock_guard<std::mutex> lock(m_);
    const std::uint32_t base = baseFrameLocked();
    if (direction < 0 && base == 0) return SPLAY_SEEK_ERROR;
    const std::uint32_t target = direction < 0 ? base - 1 : base + 1;
    if (direction > 0 && total && target >= total) return SPLAY_SEEK_ERROR;
    if (!paused_) {
        const std::int64_t now = s_.time->nowNs();
        syncClockFromSoundLocked(now);
        paused_ = true;
        clock_.pause(now);
    }
    resumeNeedsRun_ = true;
    newRequestLocked(Kind::Still, direction, target);
    stillSerial_ = serialNow_.load();
    setPendingLocked(target);
    return SPLAY_NOERROR;
}

void Player::locate(std::uint32_t frame) {
    std::lock_guard<std::mutex> lock(m_);
    if (paused_) {
        newRequestLocked(Kind::Still, 0, frame);
        stillSerial_ = serialNow_.load();
        resumeNeedsRun_ = true;
    } else {
        newRequestLocked(Kind::Run, dir_, frame);
    }
    setPendingLocked(frame);
}

void Player::refresh(unsigned mask) {
    std::lock_guard<std::mutex> lock(m_);
    refreshMask_ |= mask;
    wakePresenterLocked();
}

bool Player::waitStill(int ms) {
    std::unique_lock<std::mutex> lock(m_);
    return cvApi_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return !stillSerial_ || quit_; });
}

bool Player::settled() const {
    std::lock_guard<std::mutex> lock(m_);
    if (!presenterIdle_ || idleAtNs_ != s_.time->nowNs() || refreshMask_ || stillSerial_) return false;
    if (decoderBusy_ && !decoderWaitingRoom_ && (queue_.empty() || !anchored_)) return false;
    return true;
}

PlayerStats Player::stats() const {
    std::lock_guard<std::mutex> lock(m_);
    return stats_;
}

bool Player::paused() const {
    std::lock_guard<std::mutex> lock(m_);
    return paused_;
}

}  // namespace splay
