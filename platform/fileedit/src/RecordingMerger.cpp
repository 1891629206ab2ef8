#include "RecordingMerger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "FileEdit.h"
#include "PsUnits.h"
#include "korvex/TemporaryFile.h"
#include "korvex/TestHooks.h"

namespace fileedit {
namespace {

// Fills up to n bytes; the count read, or -1 on an error.
ssize_t readFull(int fd, std::uint8_t *p, std::size_t n) {
    korvex::testhooks::WaitWhileStalled();
    struct stat st {};
    if (const off_t at = ::lseek(fd, 0, SEEK_CUR); at >= 0 && ::fstat(fd, &st) == 0 && st.st_size > at &&
        korvex::testhooks::ReadFails(static_cast<std::uint64_t>(at),
                                     std::min<std::size_t>(n, static_cast<std::size_t>(st.st_size - at)))) {
        errno = EIO;
        return -1;
    }
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, p + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<ssize_t>(got);
}

class FdCloser {
public:
    explicit FdCloser(int fd) : fd_(fd) {}
    ~FdCloser() {
        if (fd_ >= 0) ::close(fd_);
    }
    FdCloser(const FdCloser &) = delete;
    FdCloser &operator=(const FdCloser &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

// The temporary output beside the final name: removed unless committed.
struct RecordingMerger::Output {
    Output(const std::string &finalPath, const korvex::WriteRules &rules) : file(finalPath, rules) {}
    korvex::CTemporaryFile file;
};

void RecordingMerger::leaveOut(std::size_t index, std::uint64_t from, std::uint64_t to, std::int64_t frameBefore) {
    if (to <= from) return;
    // Damage that runs across a block boundary is met twice: one stretch.
    if (!leftOut_.empty() && leftOut_.back().source == index && leftOut_.back().toByte == from) {
        leftOut_.back().toByte = to;
        return;
    }
    leftOut_.push_back(LeftOut{index, from, to, 0, 0});
    stretchAfter_.push_back(frameBefore);
}

void RecordingMerger::report() {
    if (totalBytes_ == 0) return;
    percent_.store(static_cast<std::int32_t>(std::min<std::uint64_t>(99, doneBytes_ * 100 / totalBytes_)));
}

std::int32_t RecordingMerger::run(const std::string &outPath) {
    if (sources_.size() < 2 || sources_.size() > FILE_EDIT_MAX_FILES) return FILE_EDIT_ERR_LIST;
    percent_.store(0);
    totalBytes_ = doneBytes_ = 0;
    for (const MergeSource &s : sources_) totalBytes_ += s.size;
    firstPts_ = lastMaxPts_ = lastDts_ = lastScr_ = -1;
    framesBefore_ = 0;

    // Replacing a listed recording by the merge would lose it.
    korvex::WriteRules rules;
    for (const MergeSource &s : sources_) rules.Input(s.path);
    Output out(outPath, rules);
    if (!out.file.IsOpen())
        return out.file.Error() == korvex::WriteError::TargetIsInput ? FILE_EDIT_ERR_SAME_FILE : FILE_EDIT_ERR_WRITE;
    // One header: the first recording's, in the clear (encrypted sources are never listed).
    korvex::fmt::FileHeader header = sources_.front().header;
    header.encryption = korvex::fmt::kEncryptionNone;
    header.nonce = {};
    header.keyCheck = {};
    const auto bytes = korvex::fmt::serializeFileHeader(header);
    if (!out.file.Write(bytes.data(), bytes.size())) return FILE_EDIT_ERR_WRITE;

    buf_.resize(kBlockBytes);
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        if (cancel_.load()) return FILE_EDIT_ERR_CANCELLED;
        const MergeSource &src = sources_[i];
        const std::int32_t e =
            src.programStream ? appendProgramStream(src, i, out) : appendElementaryStream(src, out);
        if (e) return e;
    }
    if (cancel_.load()) return FILE_EDIT_ERR_CANCELLED;
    if (!out.file.Commit()) return FILE_EDIT_ERR_WRITE;
    percent_.store(100);
    return 0;
}

std::int32_t RecordingMerger::appendElementaryStream(const MergeSource &src, Output &out) {
    FdCloser in(::open(src.path.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return FILE_EDIT_ERR_OPEN;
    if (src.hasHeader && ::lseek(in.get(), korvex::fmt::kFileHeaderSize, SEEK_SET) < 0) return FILE_EDIT_ERR_OPEN;
    for (;;) {
        if (cancel_.load()) return FILE_EDIT_ERR_CANCELLED;
        const ssize_t n = readFull(in.get(), buf_.data(), buf_.size());
        if (n < 0) return FILE_EDIT_ERR_OPEN;
        if (n == 0) return 0;
        if (!out.file.Write(buf_.data(), static_cast<std::size_t>(n))) return FILE_EDIT_ERR_WRITE;
        doneBytes_ += static_cast<std::uint64_t>(n);
        report();
    }
}

std::int32_t RecordingMerger::appendProgramStream(const MergeSource &src, std::size_t index, Output &out) {
    FdCloser in(::open(src.path.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return FILE_EDIT_ERR_OPEN;
    if (src.hasHeader && ::lseek(in.get(), korvex::fmt::kFileHeaderSize, SEEK_SET) < 0) return FILE_EDIT_ERR_OPEN;
    ::posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    std::uint8_t *const buf = buf_.data();
    std::size_t carry = 0;
    bool eof = false, first = true;
    std::int64_t shift = 0;
    std::uint64_t frames = 0;
    // What is left out is named by file offsets and by the source's own frame numbers.
    std::uint64_t bufAt = src.hasHeader ? korvex::fmt::kFileHeaderSize : 0;  // the offset of buf[0]
    std::int64_t sourcePts0 = -1, lastNumber = -1;
    const std::size_t stretchesBefore = leftOut_.size();
    stretchAfter_.clear();
    framesSeen_.clear();
    auto frameNumber = [&](std::int64_t pts) -> std::int64_t {
        const std::int64_t d = pts - sourcePts0;
        return d < 0 ? -1 : (d + src.frameDuration / 2) / src.frameDuration;
    };
    auto markFrame = [&](std::int64_t number, bool written) {
        // A damaged time stamp far ahead must not make the record huge: it is no frame count.
        if (number < 0 || number >= kMaxFrameNumber) return;
        if (framesSeen_.size() <= static_cast<std::size_t>(number)) framesSeen_.resize(number + 1, false);
        if (written) {
            framesSeen_[number] = true;
            lastNumber = std::max(lastNumber, number);
        }
    };
    while (!eof || carry > 0) {
        if (cancel_.load()) return FILE_EDIT_ERR_CANCELLED;
        std::size_t len = carry;
        if (!eof) {
            const ssize_t n = readFull(in.get(), buf + carry, buf_.size() - carry);
            if (n < 0) return FILE_EDIT_ERR_OPEN;
            eof = static_cast<std::size_t>(n) < buf_.size() - carry;
            len += static_cast<std::size_t>(n);
            doneBytes_ += static_cast<std::uint64_t>(n);
        }
        if (first) {
            // The shift that puts this file's first picture one frame after the last one
            // written: its first access unit in file order is a key frame, the earliest
            // picture of its closed group.
            first = false;
            std::int64_t pts0 = -1;
            for (std::size_t pos = findPackStart(buf, len, 0), ulen = 0; pos < len && pts0 < 0;) {
                const UnitKind kind = unitAt(buf + pos, len - pos, ulen);
                if (kind == UnitKind::NeedMore) break;
                if (kind == UnitKind::Damage) {
                    pos = findPackStart(buf, len, pos + 1);
                    continue;
                }
                if (buf[pos + 3] >= 0xE0 && buf[pos + 3] <= 0xEF)
                    if (const PesTimes t = pesTimes(buf + pos, ulen); t.pts) pts0 = readTimestamp(t.pts);
                pos += ulen;
            }
            if (pts0 < 0) return FILE_EDIT_ERR_FORMAT;
            sourcePts0 = pts0;
            if (index == 0) {
                firstPts_ = pts0;
            } else {
                std::int64_t target = src.fps > 0 ? firstPts_ + static_cast<std::int64_t>(framesBefore_ * 90000 / src.fps)
                                                  : lastMaxPts_ + src.frameDuration;
                // A source that lost frames (fewer pictures than its time span) never takes the
                // clock back.
                target = std::max(target, lastMaxPts_ + src.frameDuration);
                shift = target - pts0;
            }
        }

        std::size_t pos = 0, spanStart = 0;
        auto flush = [&](std::size_t end) {
            const bool ok = end <= spanStart || out.file.Write(buf + spanStart, end - spanStart);
            spanStart = end;
            return ok;
        };
        while (pos < len) {
            std::size_t ulen = 0;
            const UnitKind kind = unitAt(buf + pos, len - pos, ulen);
            if (kind == UnitKind::NeedMore) {
                if (eof) {  // a truncated last unit: left out
                    if (!flush(pos)) return FILE_EDIT_ERR_WRITE;
                    leaveOut(index, bufAt + pos, bufAt + len, lastNumber);
                    if (buf[pos + 3] >= 0xE0 && buf[pos + 3] <= 0xEF)  // a picture cut short
                        if (const PesTimes t = pesTimes(buf + pos, len - pos); t.pts)
                            markFrame(frameNumber(readTimestamp(t.pts)), false);
                    pos = spanStart = len;
                }
                break;
            }
            if (kind == UnitKind::Damage) {
                // Bytes that are no unit are left out, up to the next pack header.
                if (!flush(pos)) return FILE_EDIT_ERR_WRITE;
                std::size_t next = findPackStart(buf, len, pos + 1);
                if (next == len && !eof) next = std::max(pos + 1, len > 3 ? len - 3 : 0);
                leaveOut(index, bufAt + pos, bufAt + next, lastNumber);
                pos = spanStart = next;
                continue;
            }
            std::uint8_t *u = buf + pos;
            const std::uint8_t id = u[3];
            if (id == kPackStart) {
                if (isMpeg2Pack(u)) {
                    const std::int64_t scr = std::max(readScr(u) + shift, lastScr_);
                    if (shift != 0 || scr != readScr(u)) writeScr(u, scr);
                    lastScr_ = scr;
                }
            } else if (id >= 0xE0 && id <= 0xEF) {
                if (const PesTimes t = pesTimes(u, ulen); t.pts) {
                    markFrame(frameNumber(readTimestamp(t.pts)), true);
                    const std::int64_t pts = readTimestamp(t.pts) + shift;
                    if (shift != 0) writeTimestamp(t.pts, pts);
                    ++frames;
                    lastMaxPts_ = std::max(lastMaxPts_, pts);
                    if (t.dts) {
                        // At a join a longer reorder delay would take the decoding time back
                        // before the last one written: it is held just after it instead.
                        const std::int64_t original = readTimestamp(t.dts) + shift;
                        const std::int64_t dts = std::min(std::max(original, lastDts_ + 1), pts);
                        if (shift != 0 || dts != original - shift) writeTimestamp(t.dts, dts);
                        lastDts_ = dts;
                    } else {
                        lastDts_ = std::max(lastDts_, pts);
                    }
                }
            } else if (id >= 0xC0 && id <= 0xDF) {
                if (const PesTimes t = pesTimes(u, ulen); t.pts && shift != 0)
                    writeTimestamp(t.pts, readTimestamp(t.pts) + shift);
            } else if (id == 0xBF && index > 0 && ulen >= 16 && std::memcmp(u + 6, "KVMD", 4) == 0) {
                // The metadata's frame number counts the frames of the whole output.
                const std::uint32_t f = (std::uint32_t(u[12]) << 24) | (std::uint32_t(u[13]) << 16) |
                                        (std::uint32_t(u[14]) << 8) | u[15];
                const std::uint32_t g = f + static_cast<std::uint32_t>(framesBefore_);
                u[12] = static_cast<std::uint8_t>(g >> 24);
                u[13] = static_cast<std::uint8_t>(g >> 16);
                u[14] = static_cast<std::uint8_t>(g >> 8);
                u[15] = static_cast<std::uint8_t>(g);
            } else if (id == kEndCode) {
                // An end code would end the merged stream at the first join.
                if (!flush(pos)) return FILE_EDIT_ERR_WRITE;
                spanStart = pos + ulen;
            }
            pos += ulen;
        }
        if (!flush(pos)) return FILE_EDIT_ERR_WRITE;
        carry = len - pos;
        if (carry > 0) std::memmove(buf, buf + pos, carry);
        if (eof && carry > 0 && pos == 0) {  // nothing more can be made of the rest
            leaveOut(index, bufAt, bufAt + carry, lastNumber);
            break;
        }
        bufAt += pos;
        report();
    }
    // The frames each stretch took: the numbers after the last one written before it that
    // never came (at the end of the file, only a picture whose start was cut off).
    for (std::size_t i = stretchesBefore; i < leftOut_.size(); ++i) {
        const std::size_t first = static_cast<std::size_t>(stretchAfter_[i - stretchesBefore] + 1);
        std::size_t end = first;
        while (end < framesSeen_.size() && !framesSeen_[end]) ++end;
        leftOut_[i].firstFrame = static_cast<std::uint32_t>(first);
        leftOut_[i].frameCount = static_cast<std::uint32_t>(end - first);
    }
    framesBefore_ += frames;
    report();
    return 0;
}

}  // namespace fileedit
