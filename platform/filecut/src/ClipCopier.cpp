/*
 * Copies a clip from a read-only recording. CopyClip checks the range, the free space and that the
 * output is not the source. It then opens a CTemporaryFile under write rules that name the source,
 * copies the file header only when the source begins with a magic word, and copies the body in 1
 * MiB transfers of 2048-byte blocks plus a tail. A cancel request is checked between transfers.
 * Every failure returns before Commit, and the clip is committed only after the last byte is
 * written. CCutProgress shares the done and total counts and the cancel flag across threads
 * through atomics.
 */
#include "ClipCopier.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>

#include "korvex/TemporaryFile.h"
#include "korvex/TestHooks.h"
#include "korvex/Format.h"
#include "korvex/FreeSpace.h"

namespace korvex::filecut {
namespace {

// 2048 × 512 = 1,048,576 bytes, the size of the one copy buffer.
constexpr std::size_t kTransferBytes = std::size_t{kBlockBytes} * kBlocksPerTransfer;

// The entries are in CutStatus order, Succeeded through WriteFailed, because the status value
// indexes this table.
const LangText kStatusTexts[] = {
    {"IDS_FileCutDlg_CutSucc", u"File cutting successful."},
    {"IDS_FileCutDlg_StartNotLessThanEnd", u"Start position should be earlier than end position."},
    {"IDS_Global_DiskNotEnough", u"Not enough disk space."},
    {"IDS_FileCutDlg_CreateFileFail", u"File creation failed."},
    {"IDS_FileCutDlg_AllocMemFail", u"Failed to access memory resources!"},
    {"IDS_FileCutDlg_ReadFileFail", u"Failed to read file."},
    {"IDS_FileCutDlg_WriteFileFail", u"Failed to write file."},
};

}  // namespace

const LangText *CutStatusText(CutStatus status) {
    const auto index = static_cast<std::size_t>(status);
    // Cancelled has index 7, which is past the seven entries, so it gets null.
    return index < std::size(kStatusTexts) ? &kStatusTexts[index] : nullptr;
}

std::uint64_t KeyFrameOffset(const SPLAY_FRAME_POS &pos) {
    // The low field is cast to 32-bit unsigned first, so it fills only the low half: high 1 and
    // low 0x10 give 0x100000010.
    return (static_cast<std::uint64_t>(pos.nFilePosHigh) << 32) | static_cast<std::uint32_t>(pos.nFilePos);
}

ClipRange RangeFromKeyFrames(const SPLAY_FRAME_POS *start, const SPLAY_FRAME_POS *end, std::uint64_t sourceSize) {
    ClipRange range;
    // A missing start key frame means byte 0, and a missing end key frame means the whole source
    // size.
    range.nStart = start ? KeyFrameOffset(*start) : 0;
    range.nEnd = end ? KeyFrameOffset(*end) : sourceSize;
    return range;
}

CopyPlan PlanCopy(std::uint64_t bytes) {
    // For example, 5000 bytes gives 2 whole blocks and a tail of 904.
    return {bytes, bytes / kBlockBytes, static_cast<std::uint32_t>(bytes % kBlockBytes)};
}

// ---- the source ------------------------------------------------------------------------------

CClipSource::~CClipSource() { Close(); }

bool CClipSource::Open(const std::string &path) {
    // An empty path leaves any open file and its path as they were.
    if (path.empty()) return false;
    Close();
    // The path is kept even when the open below fails; by then Close has already made IsOpen
    // false.
    m_strPath = path;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) return false;
    // Folders can be opened read-only, so fstat is what refuses them.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // Clips are read front to back: the kernel may read well ahead.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    m_fd = fd;
    return true;
}

void CClipSource::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

std::uint64_t CClipSource::Size() const {
    struct stat st {};
    // The size is asked on each call, so growth of the source since Open shows.
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

bool CClipSource::IsSameFile(const std::string &path) const {
    struct stat mine {}, theirs {};
    if (m_fd < 0 || ::fstat(m_fd, &mine) != 0 || ::stat(path.c_str(), &theirs) != 0) return false;
    // The same device and inode means one file, through a hard link or a symbolic link, because
    // stat follows links. An output that does not exist yet compares unequal.
    return mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

bool CClipSource::ReadAt(std::uint64_t offset, void *buffer, std::size_t size) const {
    // This is a test hook: the read fails as a disk error would, with errno set to EIO.
    if (testhooks::ReadFails(offset, size)) {
        errno = EIO;
        return false;
    }
    auto *p = static_cast<std::uint8_t *>(buffer);
    while (size > 0) {
        const ssize_t n = ::pread(m_fd, p, size, static_cast<off_t>(offset));
        // A read interrupted by a signal is retried; short reads continue from where they stopped.
        if (n < 0 && errno == EINTR) continue;
        // Zero bytes means the file ended before `size` bytes were read.
        if (n <= 0) return false;
        p += n;
        offset += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// ---- the copy --------------------------------------------------------------------------------

int CCutProgress::Percent() const {
    const std::uint64_t total = m_nTotal.load();
    // Done is capped at total: with total 200 and done 50 this gives 25. A zero total gives 0.
    return total ? static_cast<int>(std::min<std::uint64_t>(m_nDone.load(), total) * 100 / total) : 0;
}

CutResult CopyClip(const CClipSource &source, const CutRequest &request, CCutProgress *progress) {
    CutResult result;
    result.body = request.range;
    // The value is signed, so an end before the start is negative and is refused below.
    const std::int64_t n = request.range.Bytes();
    const std::uint64_t h = request.nHeaderLength;
    auto fail = [&](CutStatus status) {
        result.status = status;
        return result;
    };

    if (n < 1) return fail(CutStatus::StartNotBeforeEnd);
    // Free space: more than the bytes to copy and the header is needed.
    if (FreeDiskBytes(request.strOutput) <= static_cast<std::uint64_t>(n) + h) return fail(CutStatus::DiskNotEnough);
    if (!source.IsOpen()) return fail(CutStatus::ReadFailed);
    // Creating the clip over the source would destroy the recording it comes from (the open
    // file is asked too: its path may have been renamed since it was opened).
    if (source.IsSameFile(request.strOutput)) {
        result.writeError = WriteError::TargetIsInput;
        return fail(CutStatus::CreateFileFailed);
    }
    CTemporaryFile clip(request.strOutput,
                        WriteRules().Input(source.Path()).ReplaceExisting(request.bReplaceExisting));
    // Both are recorded even when creation fails, so the caller can report why.
    result.strTempFile = clip.Path();
    result.writeError = clip.Error();
    if (!clip.IsOpen()) return fail(CutStatus::CreateFileFailed);
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[kTransferBytes]);
    if (!buffer) return fail(CutStatus::AllocMemFailed);
    if (progress) progress->SetTotal(static_cast<std::uint64_t>(n) + h);

    // Moves `size` source bytes from `offset` into the clip through the buffer.
    auto transfer = [&](std::uint64_t offset, std::size_t size) -> CutStatus {
        if (!source.ReadAt(offset, buffer.get(), size)) return CutStatus::ReadFailed;
        if (!clip.Write(buffer.get(), size)) return CutStatus::WriteFailed;
        if (request.onWritten) request.onWritten(buffer.get(), size);
        result.nBytesWritten += size;
        if (progress) progress->AddDone(size);
        return CutStatus::Succeeded;
    };

    // The header, when the source begins with a magic word.
    if (h > 0) {
        const std::uint64_t size = source.Size();
        // The read is bounded by the header length, the source size and the buffer.
        const std::size_t got = static_cast<std::size_t>(std::min<std::uint64_t>({h, size, kTransferBytes}));
        if (!source.ReadAt(0, buffer.get(), got)) return fail(CutStatus::ReadFailed);
        // A source without the magic word gets no header, and its body range stays unchanged.
        if (fmt::hasMagic(buffer.get(), got)) {
            // A header longer than the file or the buffer cannot be copied whole.
            if (got < h || h > kTransferBytes) return fail(CutStatus::ReadFailed);
            if (CutStatus s = transfer(0, static_cast<std::size_t>(h)); s != CutStatus::Succeeded) return fail(s);
            result.bHeaderWritten = true;
            // For example, with h=40, a range [0,1000) becomes [40,1000). A range [0,20) becomes
            // [20,20), which leaves nothing to copy.
            if (result.body.nStart < h) result.body.nStart = std::min<std::uint64_t>(h, result.body.nEnd);
        }
    }

    // The body: whole blocks, a transfer's worth at a time, then the tail.
    result.plan = PlanCopy(static_cast<std::uint64_t>(result.body.Bytes()));
    std::uint64_t offset = result.body.nStart;
    for (std::uint64_t blocksLeft = result.plan.nWholeBlocks; blocksLeft > 0;) {
        if (progress && progress->CancelRequested()) return fail(CutStatus::Cancelled);
        // For example, 1300 blocks go out as 512, 512 and 276.
        const std::uint64_t blocks = std::min<std::uint64_t>(blocksLeft, kBlocksPerTransfer);
        const std::size_t size = static_cast<std::size_t>(blocks * kBlockBytes);
        if (CutStatus s = transfer(offset, size); s != CutStatus::Succeeded) return fail(s);
        offset += size;
        blocksLeft -= blocks;
    }
    if (result.plan.nTail > 0)
        if (CutStatus s = transfer(offset, result.plan.nTail); s != CutStatus::Succeeded) return fail(s);

    // A cancel after the last transfer still prevents the commit.
    if (progress && progress->CancelRequested()) return fail(CutStatus::Cancelled);
    // A clip that could not be flushed or renamed is not there: the write is what failed.
    if (!clip.Commit()) {
        result.writeError = clip.Error();
        return fail(CutStatus::WriteFailed);
    }
    result.status = CutStatus::Succeeded;
    return result;
}

}  // namespace korvex::filecut
