#pragma once
// Sequential reading of a recording at disk speed, with cheap look-ahead: the demuxers walk
// start codes and PES lengths, so most of the payload is skipped rather than copied.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace splay {

class FileReader {
public:
    FileReader() = default;
    ~FileReader();
    FileReader(const FileReader &) = delete;
    FileReader &operator=(const FileReader &) = delete;

    // Opens a regular file for reading; false for a missing path, a folder or no access.
    bool open(const std::string &path);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    std::uint64_t size() const { return size_; }
    // Re-reads the file size (a recording may still be growing).
    std::uint64_t refreshSize();

    // Positions the window at an absolute offset (and forgets a failed read, to try again).
    void seek(std::uint64_t offset);
    std::uint64_t position() const { return pos_; }
    bool atEnd() const { return pos_ >= size_; }

    // Makes at least n bytes from the current position available (fewer at the end of the
    // file); returns a pointer to them and the count actually available. After a failed read
    // nothing is available, as at the end of the file: failed() tells the two apart.
    const std::uint8_t *peek(std::size_t n, std::size_t *avail);
    // A read of the disk failed (not the end of the file): what lies beyond is unknown.
    bool failed() const { return failed_; }
    void skip(std::uint64_t n) { pos_ += n; }


    // Test hook of the whole process: every read sleeps this long and reads little, as from a
    // slow disk (0: off).
    static void setReadDelay(std::uint32_t microseconds);

private:
    // Reads bytes at an absolute offset without moving the window; a failure sets failed_.
    std::size_t readAt(std::uint64_t offset, std::uint8_t *dst, std::size_t n);

    int fd_ = -1;
    bool failed_ = false;
    std::uint64_t size_ = 0;
    std::uint64_t pos_ = 0;
    // The window: bufCap_ bytes, never cleared (every byte handed out was read into it first).
    std::unique_ptr<std::uint8_t[]> buf_;
    std::size_t bufCap_ = 0;
    std::uint64_t bufStart_ = 0;  // file offset of buf_[0]
    std::size_t bufLen_ = 0;
};

}  // namespace splay
