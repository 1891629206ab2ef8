#include "demux/FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "korvex/TestHooks.h"

namespace splay {
namespace {
constexpr std::size_t kChunk = 1 << 20;
constexpr std::size_t kSlowChunk = 64 << 10;
std::atomic<std::uint32_t> g_readDelayUs{0};
}  // namespace

void FileReader::setReadDelay(std::uint32_t microseconds) { g_readDelayUs = microseconds; }

FileReader::~FileReader() { close(); }

bool FileReader::open(const std::string &path) {
    close();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(st.st_size);
    pos_ = 0;
    bufStart_ = 0;
    bufLen_ = 0;
    failed_ = false;
#ifdef POSIX_FADV_SEQUENTIAL
    posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    return true;
}

void FileReader::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = pos_ = bufStart_ = 0;
    bufLen_ = 0;
    failed_ = false;
    buf_.reset();
    bufCap_ = 0;
}

std::uint64_t FileReader::refreshSize() {
    struct stat st {};
    if (fd_ >= 0 && fstat(fd_, &st) == 0) size_ = static_cast<std::uint64_t>(st.st_size);
    return size_;
}

void FileReader::seek(std::uint64_t offset) {
    pos_ = offset;
    failed_ = false;
}

const std::uint8_t *FileReader::peek(std::size_t n, std::size_t *avail) {
    if (pos_ >= size_ || fd_ < 0 || failed_) {
        *avail = 0;
        return nullptr;
    }
    const std::uint64_t want = std::min<std::uint64_t>(n, size_ - pos_);
    if (pos_ >= bufStart_ && pos_ + want <= bufStart_ + bufLen_) {
        *avail = static_cast<std::size_t>(want);
        return buf_.get() + (pos_ - bufStart_);
    }
    // Refill: keep nothing, read from pos_ at least max(want, kChunk), but never more than the
    // file holds: a short file (a snippet, a fuzzer's input) opens without a megabyte to
    // allocate and clear.
    const std::size_t chunk = g_readDelayUs.load(std::memory_order_relaxed) ? kSlowChunk : kChunk;
    const std::size_t cap = static_cast<std::size_t>(
        std::max<std::uint64_t>(want, std::min<std::uint64_t>(chunk, size_ - pos_)));
    if (bufCap_ < cap) {
        buf_.reset(new std::uint8_t[cap]);
        bufCap_ = cap;
    }
    std::size_t got = readAt(pos_, buf_.get(), cap);
    if (failed_) got = 0;  // bytes before the failure are no proof of what follows
    bufStart_ = pos_;
    bufLen_ = got;
    *avail = std::min<std::size_t>(got, static_cast<std::size_t>(want));
    return got ? buf_.get() : nullptr;
}

std::size_t FileReader::readAt(std::uint64_t offset, std::uint8_t *dst, std::size_t n) {
    if (const std::uint32_t delay = g_readDelayUs.load(std::memory_order_relaxed))
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
    korvex::testhooks::WaitWhileStalled();
    // Reads end short only at the end of the file (which may move while it grows); an error
    // is no end of the file.
    const std::uint64_t want = std::min<std::uint64_t>(n, size_ > offset ? size_ - offset : 0);
    if (korvex::testhooks::ReadFails(offset, static_cast<std::size_t>(want))) {
        failed_ = true;
        return 0;
    }
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::pread(fd_, dst + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            failed_ = true;
            break;
        }
        if (r == 0) break;
        done += static_cast<std::size_t>(r);
    }
    return done;
}

}  // namespace splay
