#pragma once
// The merge itself: the listed recordings, in order, into one file. Each source is read in
// blocks; its units are copied through with their time stamps moved on by the length of what
// came before (and its metadata frame numbers by the frames before), so the output's clock
// runs on across every join. The output is written under a temporary name and renamed when
// whole; cancel is checked between blocks.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "MergeSource.h"

namespace fileedit {

// A stretch of a source that the output does not hold: bytes that were no part of the stream
// (damage up to the next pack header, or a unit cut short at the end of the file), and the
// frames of that source whose start lay in them.
struct LeftOut {
    std::size_t source = 0;       // index into the merge list
    std::uint64_t fromByte = 0;   // [fromByte, toByte) of the source file
    std::uint64_t toByte = 0;
    std::uint32_t firstFrame = 0; // the source's frames, numbered from 0 by presentation time
    std::uint32_t frameCount = 0; // 0: no whole frame was lost (sound, padding, a header)
};

class RecordingMerger {
public:
    RecordingMerger(const std::vector<MergeSource> &sources, const std::atomic<bool> &cancel,
                    std::atomic<std::int32_t> &percent)
        : sources_(sources), cancel_(cancel), percent_(percent) {}

    // 0, or the FILE_EDIT_ERR_ the merge ended with (nothing is left at `outPath` then, and an
    // older file of that name is untouched).
    std::int32_t run(const std::string &outPath);

    // What the last run left out, in list and file order (filled as it goes, so a failed run
    // shows what it had met).
    const std::vector<LeftOut> &leftOut() const { return leftOut_; }

    // Bytes read per block: small enough that a cancel is seen within a few milliseconds.
    static constexpr std::size_t kBlockBytes = 2 << 20;
    // Frame numbers beyond this (a day at 120 frames/s) come from damaged time stamps.
    static constexpr std::int64_t kMaxFrameNumber = 24ll * 3600 * 120;

private:
    struct Output;
    std::int32_t appendProgramStream(const MergeSource &src, std::size_t index, Output &out);
    std::int32_t appendElementaryStream(const MergeSource &src, Output &out);
    void report();
    // Notes bytes [from, to) of source `index` as left out; the frames are counted later.
    void leaveOut(std::size_t index, std::uint64_t from, std::uint64_t to, std::int64_t frameBefore);

    const std::vector<MergeSource> &sources_;
    const std::atomic<bool> &cancel_;
    std::atomic<std::int32_t> &percent_;
    std::vector<std::uint8_t> buf_;
    std::uint64_t totalBytes_ = 0, doneBytes_ = 0;

    // The time line of the output so far.
    std::int64_t firstPts_ = -1;     // PTS of the output's first frame
    std::int64_t lastMaxPts_ = -1;   // the latest presentation time written
    std::int64_t lastDts_ = -1;      // the latest decoding time written
    std::int64_t lastScr_ = -1;
    std::uint64_t framesBefore_ = 0; // frames of the sources already written

    std::vector<LeftOut> leftOut_;
    // Of the source being merged: the frame number each left-out stretch follows (-1: none
    // written yet), and the frame numbers written, to tell which ones the stretch took.
    std::vector<std::int64_t> stretchAfter_;
    std::vector<bool> framesSeen_;
};

}  // namespace fileedit
