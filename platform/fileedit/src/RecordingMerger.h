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

class RecordingMerger {
public:
    RecordingMerger(const std::vector<MergeSource> &sources, const std::atomic<bool> &cancel,
                    std::atomic<std::int32_t> &percent)
        : sources_(sources), cancel_(cancel), percent_(percent) {}

    // 0, or the FILE_EDIT_ERR_ the merge ended with (nothing is left at `outPath` then, and an
    // older file of that name is untouched).
    std::int32_t run(const std::string &outPath);

    // Bytes read per block: small enough that a cancel is seen within a few milliseconds.
    static constexpr std::size_t kBlockBytes = 2 << 20;

private:
    struct Output;
    std::int32_t appendProgramStream(const MergeSource &src, std::size_t index, Output &out);
    std::int32_t appendElementaryStream(const MergeSource &src, Output &out);
    void report();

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
};

}  // namespace fileedit
