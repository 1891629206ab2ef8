#pragma once
// The clip copier, the one piece that writes clips for the clip-cut panel and for korvex-cli.
// A clip is a plain byte copy of part of a recording, without decoding: the source's file
// header (only when the source begins with one of the two magic words) followed by the bytes
// from the key frame at or before the start mark up to the key frame after the end mark.
//
// What an investigator relies on: the source is only ever opened for reading, and an output
// path that names the source itself (through a link as well) is refused before anything is
// created; the clip is written under a unique temporary name in the target folder, flushed to
// the disk and only then renamed to its final name, so a clip under the final name is always
// whole, and a failed or cancelled cut leaves nothing behind (an older file of that name stays
// as it was). Offsets and sizes are 64-bit, so recordings over 2 GiB cut like small ones.
//
// CopyClip may run on any thread; progress and a cancel request cross threads through
// CCutProgress. No Qt.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "korvex/LangText.h"
#include "StreamPlay.h"
#include "korvex/TemporaryFile.h"

namespace korvex::filecut {

// The copy moves whole 2048-byte blocks, then the tail of fewer than 2048 bytes.
inline constexpr std::uint32_t kBlockBytes = 2048;
// Whole blocks are read and written this many at a time (1 MiB): one system call per block
// would make the copy several times slower than the disk.
inline constexpr std::uint32_t kBlocksPerTransfer = 512;

enum class CutStatus {
    Succeeded,
    StartNotBeforeEnd,  // the end key frame is not after the start key frame
    DiskNotEnough,      // free space <= bytes to copy + header length
    CreateFileFailed,   // the output cannot be created, or names the source, a folder, or a
                        // file that may not be replaced
    AllocMemFailed,     // no copy buffer
    ReadFailed,
    WriteFailed,        // a write, or flushing the finished clip and renaming it, failed
    Cancelled,          // stopped on request between two transfers
};

// The message that tells the user the outcome, as key and English text; null for Cancelled.
const LangText *CutStatusText(CutStatus status);

// The byte offset of a key-frame record: its low and high fields.
std::uint64_t KeyFrameOffset(const SPLAY_FRAME_POS &pos);

// The source bytes of a clip, [nStart, nEnd).
struct ClipRange {
    std::uint64_t nStart = 0;
    std::uint64_t nEnd = 0;
    // n, the bytes to copy; below 1 when the end is not after the start.
    std::int64_t Bytes() const { return static_cast<std::int64_t>(nEnd - nStart); }
};

// The range between two key-frame answers: `start` is the key frame at or before the start
// mark (null when the query found none: the range then starts at 0), `end` the key frame after
// the end mark (null when there is none: the range runs to the end of the source).
ClipRange RangeFromKeyFrames(const SPLAY_FRAME_POS *start, const SPLAY_FRAME_POS *end, std::uint64_t sourceSize);

// How the range's bytes are copied.
struct CopyPlan {
    std::uint64_t nBytes = 0;
    std::uint64_t nWholeBlocks = 0;  // nBytes / 2048
    std::uint32_t nTail = 0;         // nBytes % 2048
};
CopyPlan PlanCopy(std::uint64_t bytes);

// The source recording, open for reading only.
class CClipSource {
public:
    CClipSource() = default;
    ~CClipSource();
    CClipSource(const CClipSource &) = delete;
    CClipSource &operator=(const CClipSource &) = delete;

    // False, changing nothing, for an empty path; otherwise the path is kept and the file
    // opened (false when it does not exist, cannot be read, or is a folder), replacing the one
    // open before.
    bool Open(const std::string &path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    const std::string &Path() const { return m_strPath; }
    // Where the source ends now; 0 when it is not open.
    std::uint64_t Size() const;
    // Whether `path` names this very file, directly or through a symbolic or hard link.
    bool IsSameFile(const std::string &path) const;
    // Exactly `size` bytes from `offset`; false on an error or when the file ends first.
    bool ReadAt(std::uint64_t offset, void *buffer, std::size_t size) const;

private:
    int m_fd = -1;
    std::string m_strPath;
};

struct CutRequest {
    ClipRange range;
    std::uint32_t nHeaderLength = 0;  // the playback library's file header length
    std::string strOutput;
    bool bReplaceExisting = true;  // false: an existing output is refused (the command line)
    // Sees every byte written to the clip, in order (korvex-cli hashes the clip with it).
    std::function<void(const std::uint8_t *, std::size_t)> onWritten;
};

struct CutResult {
    CutStatus status = CutStatus::CreateFileFailed;
    bool bHeaderWritten = false;
    // The source bytes after the header as copied. The range's start moves to the header's end
    // when a header is written and the range began inside it (no key frame before the start
    // mark), so the header never appears twice.
    ClipRange body;
    CopyPlan plan;                    // the body: whole blocks and the tail
    std::uint64_t nBytesWritten = 0;  // header and body
    std::string strTempFile;          // the temporary name used (gone when the cut ends)
    WriteError writeError = WriteError::None;  // why the output was refused or not written
};

class CCutProgress {
public:
    // 0..100 of the bytes to write.
    int Percent() const;
    void SetTotal(std::uint64_t bytes) { m_nTotal.store(bytes); }
    void AddDone(std::uint64_t bytes) { m_nDone.fetch_add(bytes); }
    void RequestCancel() { m_bCancel.store(true); }
    bool CancelRequested() const { return m_bCancel.load(); }

private:
    std::atomic<std::uint64_t> m_nDone{0};
    std::atomic<std::uint64_t> m_nTotal{0};
    std::atomic<bool> m_bCancel{false};
};

// Checks the selection and the free space, refuses the source itself, then writes the clip
// (see the top of this file). `progress` may be null.
CutResult CopyClip(const CClipSource &source, const CutRequest &request, CCutProgress *progress);

}  // namespace korvex::filecut
