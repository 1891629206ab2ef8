#pragma once
// Frame-exact reading: locate any frame by number (decoding from the key frame before it)
// and walk forward picture by picture. The real-time player and the snapshot calls are
// built on it. Not thread-safe: one owner thread at a time.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "decode/DecodedFrame.h"
#include "decode/VideoDecoder.h"
#include "demux/Demuxer.h"
#include "demux/FileReader.h"
#include "demux/FrameIndex.h"
#include "demux/MediaFile.h"

namespace splay {

class FrameCursor {
public:
    FrameCursor(const MediaInfo &info, FrameIndex &index);
    ~FrameCursor();

    // Opens the file and the decoder; false when either fails.
    bool open(int decoderThreads = 0, VideoDecoder::Checks checks = VideoDecoder::Checks::Conceal);
    // Switches the decoder's checks (VideoDecoder::Checks) between frame-exact work, which must
    // know every damaged picture, and playback; a change starts decoding afresh at the next seek.
    bool useChecks(VideoDecoder::Checks checks);
    // The AES key (16 bytes) or none; a key that fails the header's key check is refused.
    bool setKey(const std::uint8_t *key16);
    bool keyUsable() const;

    // What a seek answers when the frame asked for is missing or damaged.
    enum class SeekMatch {
        Exact,          // nothing: the seek fails with SPLAY_FRAME_DAMAGED
        NearestIntact,  // the nearest intact frame (out.number tells which), within kNearestReach
    };
    static constexpr std::uint32_t kNearestReach = 1000;

    // Decodes up to frame `target` and returns it. Returns false (with `error` set to an
    // SPLAY_ number) when the frame does not exist (SEEK_ERROR), cannot be decoded, is damaged
    // and `match` asks for it exactly (FRAME_DAMAGED), or the index has not reached it within
    // `indexWait` or before `stopRequested` (ORDER_ERROR).
    bool seekTo(std::uint32_t target, DecodedFrame &out, SeekMatch match = SeekMatch::NearestIntact);
    // The next picture in display order after the last one returned.
    bool next(DecodedFrame &out);
    // Positions at a key frame without decoding; next() then returns it first.
    bool restartAt(const KeyEntry &key);

    std::uint32_t error() const { return error_; }
    // Access units handed to the decoder since the last restart, and those it refused.
    std::uint64_t unitsFed() const { return unitsFed_; }
    std::uint64_t unitsRefused() const { return unitsRefused_; }
    // Units read since the last restart that could not be decoded at all (not decryptable).
    std::uint64_t unitsUnusable() const { return unitsUnusable_; }
    // A picture others refer to was left out since the last key frame: next() would return
    // wrong pictures until the next key frame.
    bool referenceMissing() const { return referenceMissing_; }
    // The first unit (decodeTag) of key-frame group `group` known to be missing or damaged:
    // every picture decoded from it on up to the next key frame may be wrong. Kept for the
    // last kGroupsKept groups.
    std::optional<std::int64_t> damagedSince(std::uint64_t group) const;
    static constexpr std::size_t kGroupsKept = 16;
    // Pictures decoded over the cursor's life.
    std::uint64_t picturesDecoded() const { return picturesDecoded_; }
    // Bytes read so far (progress of a pass through the file).
    std::uint64_t position() const { return demux_ ? demux_->position() : 0; }
    // Frame duration in 90 kHz units.
    std::int64_t frameDuration() const;
    std::uint32_t timeOf(std::uint32_t frame, std::int64_t pts) const;

    // Called for every metadata record met while reading (on the caller's thread).
    std::function<void(const korvex::fmt::FrameMetadata &)> onMetadata;
    // Called with every audio chunk met while reading, when set.
    std::function<void(AudioChunk &&)> onAudio;
    // Asked about every access unit (decrypted) before it goes to the decoder; anything but
    // Keep drops it. The player uses it to skip pictures when it cannot decode all.
    std::function<UnitDrop(const AccessUnit &)> skipUnit;
    // Asked between pictures and while waiting for the index: true abandons the seek. Its
    // owner calls FrameIndex::wakeWaiters() after making it true.
    FrameIndex::StopFn stopRequested;
    // How long a seek may wait for the index to reach its frame: on the caller's thread,
    // kCallerIndexWait (the player's decoding thread, which stop requests interrupt, waits
    // longer).
    static constexpr std::chrono::milliseconds kCallerIndexWait{10'000};
    std::chrono::milliseconds indexWait = kCallerIndexWait;

private:
    struct Pending {
        std::int64_t pts = -1;
        bool key = false;
        std::optional<korvex::fmt::FrameMetadata> meta;
        std::uint64_t offset = 0;
        std::uint64_t group = 0;
    };
    void emit(std::int64_t tag, DecodedFrame &out);
    void markDamaged(std::uint64_t group, std::int64_t tag);
    void markInFlightDamaged();  // a decoding error that libavcodec does not tie to a unit
    void receiveErrorSeen();
    void dropLost(std::int64_t tag, std::int64_t pts);
    bool settle(DecodedFrame &f);  // final damage verdict for f; true when pictures were passed
    bool feed();  // one access unit into the decoder; false at the end of input
    bool decodeNext(DecodedFrame &out);  // next() past the pictures settle() kept
    bool decryptInPlace(AccessUnit &au);
    bool findKeyFor(std::uint32_t target, KeyEntry &key);  // sets error_ when false
    bool estimateKeyFor(std::uint32_t target, KeyEntry &key);
    bool stopping() const { return stopRequested && stopRequested(); }

    MediaInfo info_;
    FrameIndex &index_;
    FileReader reader_;
    std::unique_ptr<Demuxer> demux_;
    VideoDecoder decoder_;
    int decoderThreads_ = 0;
    VideoDecoder::Checks checks_ = VideoDecoder::Checks::Conceal;
    std::unique_ptr<korvex::fmt::NalCipher> cipher_;
    bool keyOk_ = false;
    std::map<std::int64_t, Pending> pending_;  // by decode-order tag
    // Pictures decoded past the last one returned (settle() looks ahead), in display order;
    // next() hands them out first.
    std::deque<DecodedFrame> replay_;
    std::int64_t nextTag_ = 0;
    std::int64_t restartTag_ = 0;  // the tag the key frame of the last restart gets
    bool inputDone_ = false;
    bool drained_ = false;
    std::uint32_t anchorFrame_ = 0;
    std::int64_t anchorPts_ = -1;
    std::uint32_t outCount_ = 0;
    std::uint64_t unitsFed_ = 0, unitsRefused_ = 0;
    std::uint64_t unitsRead_ = 0;
    std::uint64_t unitsUnusable_ = 0;  // access units read since the restart, skipped ones too
    bool referenceMissing_ = false;  // a unit others need was left out since the last key frame
    std::uint64_t picturesDecoded_ = 0;
    std::optional<std::uint32_t> lastNumber_;
    std::uint64_t group_ = 0;                         // key-frame groups fed, in decoding order
    std::map<std::uint64_t, std::int64_t> damaged_;   // group -> its first damaged unit
    // A unit was lost since the last picture came out: a picture without a time stamp can no
    // longer be numbered by counting (nor any after it until one with a stamp).
    bool lossSinceLast_ = false;
    bool lastNumberSure_ = true;
    std::uint32_t error_ = 0;
    FramePtr scratch_;
};

}  // namespace splay
