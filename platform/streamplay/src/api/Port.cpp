/*
 * Implements one player port: opening a file probes it, and the key-frame index and reading cursor
 * are made lazily by start(), reached through readyFile() from nearly every call that needs the
 * file. While no player exists, locate, step, snapshot and refresh use the cursor and the
 * shown-picture holder directly; once play() creates a Player, the cursor belongs to its threads
 * and the port only forwards requests to it. shown_ is the shared record of the picture on screen,
 * and position and size queries read it. Stop and CloseFile announce themselves through
 * endingCallArrives() so that index waits and cursor work can give up, and closing asks the player
 * and index to stop before their threads are joined.
 */
#include "api/Port.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "api/LibraryThread.h"
#include "output/AudioOutput.h"

namespace splay {
namespace {

// How long a snapshot waits for a step or locate just asked for to be shown.
constexpr int kSnapshotStillWaitMs = 3000;

}  // namespace

Port::~Port() {
    // The player's threads are joined before the file is closed, and the port's hold on audio is
    // released last.
    stopPlayer();
    if (file_) closeFile();
    AudioOutput::instance().release(id_);
}

// ---- file ----------------------------------------------------------------------------------

bool Port::openFile(const char *path) {
    if (!path) return fail(SPLAY_PARA_OVER);
    // Reopening closes the previous file first, which also stops its player.
    if (file_) closeFile();
    auto file = std::make_shared<OpenedFile>();
    const std::uint32_t err = probeMediaFile(path, file->info);
    // On a probe error the new OpenedFile is discarded and the port keeps no file.
    if (err) return fail(err);
    file_ = std::move(file);
    open_ = true;
    // The index and cursor are still to be made, by the first call that reaches start().
    needsStart_ = true;
    restartFromStart_ = false;
    // A caller waiting to hear that the index is complete wants it built now.
    if (callbacks.get().fileRef) {
        start();
        if (!file_->cursor) {
            const std::uint32_t e = file_->startError;
            forgetFile();
            return fail(e);
        }
    }
    return ok();
}

void Port::start() {
    if (!file_ || file_->started) return;
    OpenedFile &file = *file_;
    // Marked started before anything can fail, so a failed start is not retried; readyFile then
    // reports startError.
    file.started = true;
    needsStart_ = false;
    file.index = std::make_unique<FrameIndex>();
    auto cursor = std::make_unique<FrameCursor>(file.info, *file.index);
    // The cursor is opened before it is stored, so file.cursor stays null when opening fails.
    if (!cursor->open()) {
        file.startError = cursor->error() ? cursor->error() : SPLAY_CREATE_OBJ_ERROR;
        return;
    }
    // A key given before the file opened is applied before the first seek below.
    if (key_) cursor->setKey(key_->data());
    cursor->onMetadata = [this](const korvex::fmt::FrameMetadata &m) { deliverMetadata(m); };
    // Lets the cursor abandon long work while a Stop or CloseFile call is waiting.
    cursor->stopRequested = [this] { return endingCallWaiting(); };
    file.cursor = std::move(cursor);

    const MediaInfo &info = file.info;
    FrameIndex::Source src{info.path, info.payloadOffset, info.programStream, info.codec, info.fps, info.pesAligned};
    file.index->start(src, [this] {
        // On the indexing thread, which the port waits for when the file closes: the callback
        // is read when it is due, and runs as a library thread.
        LibraryThreadScope scope;
        const Callbacks cb = callbacks.get();
        if (cb.fileRef) cb.fileRef(id_, cb.fileRefUser);
    });
    {
        // Published under indexMutex_ so endingCallArrives on another thread can wake this index's
        // waiters.
        std::lock_guard<std::mutex> lock(indexMutex_);
        index_ = file.index.get();
    }
    // The first picture is there before playing, for the size and snapshots. A recording whose
    // key is missing shows nothing until the key is right, which the picture calls tell.
    DecodedFrame first;
    // Only a successful seek stores a picture; with a missing key shown_ stays empty.
    if (file.cursor->seekTo(0, first)) shown_.set(std::move(first));
}

OpenedFile *Port::readyFile() {
    if (!file_) {
        fail(SPLAY_ORDER_ERROR);
        return nullptr;
    }
    start();
    // The cursor is null only when start failed, and startError then holds a nonzero code.
    if (!file_->cursor) {
        fail(file_->startError);
        return nullptr;
    }
    return file_.get();
}

void Port::endingCallArrives() {
    // The counter is raised before the wake, so woken waits see the ending call in their stop
    // predicate.
    ++endingCallsWaiting_;
    std::lock_guard<std::mutex> lock(indexMutex_);
    if (index_) index_->wakeWaiters();
}

void Port::stopPlayer() {
    // Audio for this port is halted only after the player's threads have ended.
    player_.reset();  // joins the player's threads; they never wait for this port
    AudioOutput::instance().halt(id_);
}

bool Port::closeFile() {
    if (!file_) return fail(SPLAY_ORDER_ERROR);
    // Both threads leave their waits first; the scan ends after the read in hand; then the
    // threads are joined.
    if (player_) player_->requestStop();
    if (file_->index) file_->index->cancel();
    stopPlayer();
    // The caller may let its windows go once the file is closed.
    renderer_.forgetWindows();
    forgetFile();
    return ok();
}

void Port::forgetFile() {
    shown_.clear();
    open_ = false;
    needsStart_ = false;
    {
        // index_ is cleared under the lock before the file is released, so endingCallArrives never
        // wakes an index that has been destroyed.
        std::lock_guard<std::mutex> lock(indexMutex_);
        index_ = nullptr;
    }
    file_.reset();  // stops the indexing thread
}

bool Port::setSecretKey(std::int32_t type, const char *key, std::uint32_t bits) {
    // Only type 1 with 128 bits is accepted, and only the first 16 bytes of the key are used.
    if (type != 1 || !key || bits != 128 || std::strlen(key) < 16) return fail(SPLAY_PARA_OVER);
    // The cursor belongs to the player's decoding thread while it plays.
    if (player_) return fail(SPLAY_ORDER_ERROR);
    std::array<std::uint8_t, 16> k{};
    std::memcpy(k.data(), key, 16);
    // Kept even without a file, so start() applies it when a file is opened later.
    key_ = k;
    if (file_) {
        if (!readyFile()) return false;
        if (!file_->cursor->setKey(k.data())) return fail(SPLAY_KEY_ERROR);
        // Retries the first picture, which start() could not show without the right key.
        if (!shown_.hasPicture()) {
            DecodedFrame first;
            if (file_->cursor->seekTo(0, first)) shown_.set(std::move(first));
        }
    }
    return ok();
}

void Port::deliverMetadata(const korvex::fmt::FrameMetadata &m) {
    // Runs on the thread using the cursor; the info handed to the callback points into m and is
    // valid only during the call.
    if (!m.watermark) return;
    const Callbacks cb = callbacks.get();
    if (!cb.watermark) return;
    SPLAY_WATERMARK_INFO wi{m.watermark->data(), static_cast<std::uint32_t>(m.watermark->size()), m.frameNum};
    cb.watermark(id_, &wi, cb.watermarkUser);
}

std::uint32_t Port::totalFrames() {
    if (!readyFile()) return 0;
    const IndexSnapshot s = file_->index->snapshot();
    // A complete scan, or one that has not yet counted a frame, gives the scanned count as it is.
    if (s.complete || s.scannedFrames == 0) return s.scannedFrames;
    // Still scanning: extrapolate from the byte rate of the part already seen.
    const MediaInfo &info = file_->info;
    // Example: payload at byte 1000, file of 101000 bytes, scan at byte 26000 with 500 frames:
    // seen 25000, all 100000, estimate 500 × 100000 / 25000 = 2000 frames.
    const double seen = double(s.scannedBytes - info.payloadOffset);
    const double all = double(info.fileSize - info.payloadOffset);
    // Guards the division while the scan has not yet passed the payload offset.
    if (seen <= 0) return s.scannedFrames;
    return static_cast<std::uint32_t>(double(s.scannedFrames) * all / seen);
}

std::uint32_t Port::fileTimeMs() {
    if (!readyFile()) return 0;
    // The frame duration is divided by 90 to give milliseconds; for example 2000 frames × 3600 /
    // 90 = 80000 ms.
    return static_cast<std::uint32_t>(std::uint64_t(totalFrames()) * file_->cursor->frameDuration() / 90);
}

std::uint32_t Port::frameForTime(std::uint32_t ms) {
    // Without a cursor, or with a duration that is not positive, 3600 is used; for example 1000 ms
    // × 90 / 3600 gives frame 25.
    const std::int64_t dur = file_ && file_->cursor ? file_->cursor->frameDuration() : 3600;
    return static_cast<std::uint32_t>(std::uint64_t(ms) * 90 / std::uint64_t(dur > 0 ? dur : 3600));
}

bool Port::setCurrentFrame(std::uint32_t frame) {
    if (!readyFile()) return false;
    if (player_) {
        // While playing the locate is the player's: checked here, done on its thread.
        const IndexSnapshot s = file_->index->snapshot();
        // The range is checked only when the scan is complete; before that any frame is passed to
        // the player.
        if (s.complete && frame >= s.scannedFrames) return fail(SPLAY_SEEK_ERROR);
        if (!file_->cursor->keyUsable()) return fail(SPLAY_KEY_ERROR);
        player_->locate(frame);
        return ok();
    }
    // When stopped, setting the frame asks for an exact match.
    return locateFrame(frame, FrameCursor::SeekMatch::Exact);
}

bool Port::locate(std::uint32_t kind, std::uint32_t value, FrameCursor::SeekMatch match, std::uint32_t *asked) {
    if (kind != SPLAY_BY_FRAMENUM && kind != SPLAY_BY_FRAMETIME) return fail(SPLAY_PARA_OVER);
    if (!readyFile()) return false;
    // By time the frame is clamped by frameForPlayedTime; asked receives the computed frame even
    // when the locate then fails.
    const std::uint32_t frame = kind == SPLAY_BY_FRAMETIME ? frameForPlayedTime(value) : value;
    if (asked) *asked = frame;
    // While playing the requested match is not used: the player's locate takes only the frame.
    if (player_) return setCurrentFrame(frame);
    return locateFrame(frame, match);
}

bool Port::locateFrame(std::uint32_t frame, FrameCursor::SeekMatch match) {
    // Frame-exact: every damaged picture must be known, whatever it costs in speed.
    if (!file_->cursor->useChecks(VideoDecoder::Checks::Strict)) return fail(file_->cursor->error());
    DecodedFrame f;
    if (!file_->cursor->seekTo(frame, f, match)) return fail(file_->cursor->error());
    shown_.set(std::move(f));
    // The next play then starts from this frame, not from frame 0.
    restartFromStart_ = false;
    return ok();
}

std::uint32_t Port::frameForPlayedTime(std::uint32_t ms) {
    std::uint32_t frame = frameForTime(ms);
    // A time within the last picture's duration (the file's length itself) means that picture.
    const IndexSnapshot s = file_->index->snapshot();
    // Example: 100 frames of 3600 ticks make a 4000 ms file; 4000 ms gives frame 100, clamped to
    // 99, while 4040 ms is past the length and stays frame 101.
    if (s.complete && s.scannedFrames > 0 && frame >= s.scannedFrames && ms <= fileTimeMs())
        frame = s.scannedFrames - 1;
    return frame;
}

bool Port::setPlayedTimeMs(std::uint32_t ms) {
    if (!readyFile()) return false;
    return setCurrentFrame(frameForPlayedTime(ms));
}

bool Port::keyFramePos(std::uint32_t value, std::uint32_t kind, bool next, SPLAY_FRAME_POS *pos) {
    if (!readyFile()) return false;
    if (!pos || (kind != SPLAY_BY_FRAMENUM && kind != SPLAY_BY_FRAMETIME)) return fail(SPLAY_PARA_OVER);
    FrameIndex &index = *file_->index;
    // Times use frameForTime here, without the clamp at the end of the file.
    const std::uint32_t frame = kind == SPLAY_BY_FRAMETIME ? frameForTime(value) : value;
    // A key frame after the scanned part is only known once the scan gets there; a query that
    // cannot wait for it (too long, or Stop or CloseFile came) is refused, not answered wrongly.
    if (!index.waitFor(next ? frame + 1 : frame, [this] { return endingCallWaiting(); },
                       FrameCursor::kCallerIndexWait))
        return fail(SPLAY_ORDER_ERROR);
    std::optional<KeyEntry> k = next ? index.keyAfter(frame) : index.keyAtOrBefore(frame);
    if (!k) return fail(SPLAY_SEEK_ERROR);
    std::optional<KeyEntry> after = index.keyAfter(k->frame);
    // The 64-bit byte offset is split into its low and high 32 bits.
    pos->nFilePos = static_cast<std::int32_t>(k->offset & 0xFFFFFFFFu);
    pos->nFrameNum = k->frame;
    pos->nFrameTime = file_->cursor->timeOf(k->frame, k->pts);
    pos->nFilePosHigh = static_cast<std::uint32_t>(k->offset >> 32);
    // The last key frame has no following one, so its group size is reported as 0.
    pos->nGopFrames = after ? after->frame - k->frame : 0;
    pos->nGlobalTime = k->globalTime;
    pos->nGlobalMs = k->globalMs;
    return ok();
}

bool Port::snapshot(bool jpeg, std::uint8_t *buf, std::uint32_t size, std::uint32_t *written) {
    if (!buf || !written) return fail(SPLAY_PARA_OVER);
    // With no file the call continues, and the empty shown picture below reports an order error.
    if (file_ && !readyFile()) return false;
    // A step or locate just asked for is what the caller means by the shown picture.
    if (player_) player_->waitStill(kSnapshotStillWaitMs);
    const DecodedFrame f = shown_.clone();
    if (!f.picture) {
        if (!file_) return fail(SPLAY_ORDER_ERROR);
        // No picture is reported as a key error when the key is not usable, otherwise as no
        // picture.
        return fail(file_->cursor->keyUsable() ? SPLAY_NO_PICTURE : SPLAY_KEY_ERROR);
    }
    std::vector<std::uint8_t> packed;
    if (!converter_.toPacked24(f.picture.get(), packed, !jpeg)) return fail(SPLAY_DEC_VIDEO_ERROR);
    const int w = f.picture->width, h = f.picture->height;
    std::vector<std::uint8_t> out = jpeg ? encodeJpeg(packed.data(), w, h) : encodeBmp(packed.data(), w, h);
    if (out.size() > size) {
        *written = static_cast<std::uint32_t>(out.size());  // tells the caller what is needed
        return fail(SPLAY_BUF_OVER);
    }
    std::memcpy(buf, out.data(), out.size());
    *written = static_cast<std::uint32_t>(out.size());
    return ok();
}

// ---- the shown picture ---------------------------------------------------------------------

std::uint32_t Port::playedTimeMs() {
    const ShownInfo i = shown_.info();
    return i.valid ? i.timeMs : 0;
}

std::uint32_t Port::currentFrame() {
    const ShownInfo i = shown_.info();
    return i.valid ? i.number : 0;
}

bool Port::pictureSize(std::int32_t *w, std::int32_t *h) {
    if (!w || !h) return fail(SPLAY_PARA_OVER);
    const ShownInfo i = shown_.info();
    // No picture is reported as an order error when no file is open, otherwise as no picture.
    if (!i.valid) return fail(open_ ? SPLAY_NO_PICTURE : SPLAY_ORDER_ERROR);
    *w = i.width;
    *h = i.height;
    return true;
}

bool Port::systemTime(SPLAY_TIME *t) {
    if (!t) return fail(SPLAY_PARA_OVER);
    const ShownInfo i = shown_.info();
    // A picture without an absolute time is treated the same as no picture.
    if (!i.valid || !i.absTime) return fail(open_ ? SPLAY_NO_PICTURE : SPLAY_ORDER_ERROR);
    const auto &a = *i.absTime;
    *t = SPLAY_TIME{a.year, a.month, a.day, a.hour, a.minute, a.second, a.millisecond};
    return true;
}

// ---- playing -------------------------------------------------------------------------------

bool Port::play(SPLAY_HWND window) {
    if (!readyFile()) return false;
    // Refused before a window is set or a player is made while the key cannot decode the file.
    if (!file_->cursor->keyUsable()) return fail(SPLAY_KEY_ERROR);
    if (window) renderer_.setMainWindow(window);
    if (player_) {
        // An existing player is only told to play forward.
        player_->playForward();
        return ok();
    }
    // Playback shows damaged pictures as well as they can be, with frame threads.
    if (!file_->cursor->useChecks(VideoDecoder::Checks::Conceal)) return fail(file_->cursor->error());
    PlayerSetup setup;
    setup.port = id_;
    setup.file = file_;
    setup.renderer = &renderer_;
    setup.callbacks = &callbacks;
    setup.shown = &shown_;
    setup.time = time_;
    setup.throwB = throwB_;
    setup.memoryBudget = memoryBudget_;
    // After a stop the new player starts at frame 0, otherwise at the shown picture.
    setup.startFrame = restartFromStart_ ? 0 : shown_.info().number;
    restartFromStart_ = false;
    player_ = std::make_unique<Player>(std::move(setup));
    player_->setTimerType(timerType_);
    return ok();
}

bool Port::stop() {
    if (!file_) return fail(SPLAY_ORDER_ERROR);
    stopPlayer();
    // Cleared again by a successful locate, so a locate after stop decides where the next play
    // begins.
    restartFromStart_ = true;
    return ok();
}

bool Port::pause(bool on) {
    if (!player_) return fail(SPLAY_ORDER_ERROR);
    player_->pause(on);
    return ok();
}

bool Port::reversePlay() {
    if (!player_) return fail(SPLAY_ORDER_ERROR);
    player_->playReverse();
    return ok();
}

bool Port::fast() {
    if (!player_) return fail(SPLAY_ORDER_ERROR);
    return player_->faster() ? ok() : fail(SPLAY_PARA_OVER);
}

bool Port::slow() {
    if (!player_) return fail(SPLAY_ORDER_ERROR);
    return player_->slower() ? ok() : fail(SPLAY_PARA_OVER);
}

bool Port::step(int direction) {
    if (!readyFile()) return false;
    // Taken before the branch; only the player path uses it.
    const IndexSnapshot s = file_->index->snapshot();
    if (!player_) {
        // Not playing: a step is a locate next to the shown picture, done here.
        const ShownInfo i = shown_.info();
        if (!i.valid) return fail(SPLAY_NO_PICTURE);
        // Stepping back from frame 0 is refused rather than wrapping the unsigned frame number.
        if (direction < 0 && i.number == 0) return fail(SPLAY_SEEK_ERROR);
        return setCurrentFrame(direction < 0 ? i.number - 1 : i.number + 1);
    }
    // The frame count is passed only once the scan is complete, 0 otherwise.
    const std::uint32_t e = player_->step(direction, s.complete ? s.scannedFrames : 0);
    return e ? fail(e) : ok();
}

bool Port::refresh(int region) {
    if (region > 1) return fail(SPLAY_PARA_OVER);
    // A negative region means every region, 0 the main one and 1 the second; anything above 1 was
    // refused.
    const unsigned mask = region < 0 ? kRegionsAll : region == 0 ? kRegionMain : kRegionSecond;
    if (player_) {
        player_->refresh(mask);
        return ok();
    }
    if (!readyFile()) return false;
    const DecodedFrame f = shown_.clone();
    if (!f.picture) return fail(SPLAY_NO_PICTURE);
    if (!renderer_.hasOutput(mask)) return fail(SPLAY_ORDER_ERROR);
    // A file without a frame rate is rendered as 25 per second.
    renderer_.render(f, mask, false, id_, file_->info.fps > 0 ? file_->info.fps : 25, callbacks.get());
    return ok();
}

void Port::setThrowB(std::uint32_t n) {
    // Stored for a player made later and forwarded to the current one.
    throwB_ = n;
    if (player_) player_->setThrowB(n);
}

void Port::setTimerType(std::uint32_t t) {
    timerType_ = t;
    if (player_) player_->setTimerType(t);
}

void Port::stillFollows() {
    // Only a paused player is asked to repaint every region.
    if (player_ && player_->paused()) player_->refresh(kRegionsAll);
}

// ---- sound ---------------------------------------------------------------------------------

bool Port::playSound() {
    AudioOutput &a = AudioOutput::instance();
    // Fails with a sound error when this port cannot take the audio output; the stored volume is
    // then applied.
    if (!a.acquire(id_)) return fail(SPLAY_SOUND_ERROR);
    a.setVolume(id_, volume_);
    return ok();
}

bool Port::setVolume(std::uint32_t volume) {
    if (volume > 0xFFFF) return fail(SPLAY_PARA_OVER);
    // Stored even without sound, so playSound applies it later.
    volume_ = volume;
    AudioOutput::instance().setVolume(id_, volume);
    return ok();
}

bool Port::stopSound() {
    // Releases the audio output whoever holds it, not only this port, and always succeeds.
    AudioOutput::instance().releaseAny();
    return true;
}

// ---- display -------------------------------------------------------------------------------

bool Port::setDisplayRegion(std::uint32_t region, const SPLAY_RECT *rect, SPLAY_HWND window, bool enable) {
    if (!renderer_.setRegion(region, rect, window, enable)) return fail(SPLAY_PARA_OVER);
    return ok();
}

bool Port::setColor(std::uint32_t region, int brightness, int contrast, int saturation, int hue) {
    auto valid = [](int v) { return v >= 0 && v <= 128; };
    // Only regions 0 and 1 and values from 0 to 128 are accepted; setting region 1 marks that it
    // has colours of its own.
    if (region > 1 || !valid(brightness) || !valid(contrast) || !valid(saturation) || !valid(hue))
        return fail(SPLAY_PARA_OVER);
    updatePicture([&](PictureSettings &s) {
        s.colour[region] = ColorValues{brightness, contrast, saturation, hue};
        if (region == 1) s.colourOwn1 = true;
    });
    return ok();
}

// ---- tests and measurements ----------------------------------------------------------------

bool Port::waitSettled(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Returns true at once when there is no player; otherwise it polls every half
            // millisecond under the port mutex until the player settles or the time runs out.
            if (!player_ || player_->settled()) return true;
        }
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

std::optional<PlayerStats> Port::playerStats() {
    std::lock_guard<std::mutex> lock(mutex);
    // Read under the port mutex; no player gives no statistics.
    if (!player_) return std::nullopt;
    return player_->stats();
}

}  // namespace splay
