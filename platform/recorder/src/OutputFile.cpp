/*
 * Writes a recording through a 4 MiB buffer into a mkstemp temporary file in the destination's
 * folder. commit flushes, fsyncs, closes and renames it over the destination. Any failure there,
 * discard or destruction removes the temporary. open must come first; write and commit fail with
 * an error otherwise.
 */
#include "OutputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex::rec {
namespace {

constexpr std::size_t kBufferSize = 4 << 20;

std::string describe(const std::string &what, const std::string &path) {
  return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(const std::string &destination, std::string &error) {
  discard();
  destination_ = destination;
  const std::size_t slash = destination.rfind('/');
  // The temporary sits in the same folder so the rename stays on one file system: "rec/a.ts" gives
  // "rec/.a.ts.XXXXXX", and a bare "a.ts" gives ".a.ts.XXXXXX" in the working directory.
  const std::string dir = slash == std::string::npos ? std::string() : destination.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? destination : destination.substr(slash + 1);
  if (base.empty()) {
    error = "the output names a folder: " + destination;
    return false;
  }
  struct stat st {};
  // A failing stat, as when the destination does not exist yet, is accepted; only an existing
  // folder is rejected.
  if (::stat(destination.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    error = "the output is a folder: " + destination;
    return false;
  }
  std::string pattern = dir + "." + base + ".XXXXXX";
  fd_ = ::mkstemp(pattern.data());
  if (fd_ < 0) {
    error = describe("cannot create a file beside", destination);
    return false;
  }
  // The name is stored only after mkstemp succeeds, so discard unlinks only a file this object
  // created.
  temporary_ = pattern;
  // mkstemp makes the file private; a finished recording gets the usual permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd_, 0666 & ~mask);
  buffer_.reserve(kBufferSize);
  written_ = 0;
  return true;
}

bool OutputFile::writeAll(const std::uint8_t *p, std::size_t size, std::string &error) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd_, p + done, size - done);
    // A write interrupted by a signal is retried; a zero-byte write counts as a failure so the
    // loop cannot spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = describe("cannot write", destination_);
      return false;
    }
    done += std::size_t(n);
  }
  return true;
}

bool OutputFile::flush(std::string &error) {
  if (!writeAll(buffer_.data(), buffer_.size(), error)) return false;
  buffer_.clear();
  return true;
}

bool OutputFile::write(const std::uint8_t *p, std::size_t n, std::string &error) {
  if (fd_ < 0) {
    error = "no output file is open";
    return false;
  }
  // Flushes first when the data would overflow the buffer, keeping file order: with 3 MiB
  // buffered, a 2 MiB write flushes the 3 MiB, then buffers the 2 MiB.
  if (buffer_.size() + n > kBufferSize && !flush(error)) return false;
  // Data of at least the buffer size bypasses it; the buffer is empty here, since the check above
  // has flushed it.
  if (n >= kBufferSize) {
    if (!writeAll(p, n, error)) return false;
  } else {
    buffer_.insert(buffer_.end(), p, p + n);
  }
  // Counts bytes accepted, whether buffered or already on disk.
  written_ += n;
  return true;
}

bool OutputFile::commit(std::string &error) {
  if (fd_ < 0) {
    error = "no output file is open";
    return false;
  }
  if (!flush(error)) return false;
  if (::fsync(fd_) != 0) {
    error = describe("cannot write", destination_);
    return false;
  }
  // fd_ is cleared before close, so discard does not close the descriptor a second time after a
  // failed close.
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    error = describe("cannot write", destination_);
    ::unlink(temporary_.c_str());
    return false;
  }
  if (::rename(temporary_.c_str(), destination_.c_str()) != 0) {
    error = describe("cannot replace", destination_);
    ::unlink(temporary_.c_str());
    return false;
  }
  // Clearing the name keeps discard and the destructor from unlinking the file now at the
  // destination.
  temporary_.clear();
  return true;
}

void OutputFile::discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
  buffer_.clear();
}

}  // namespace korvex::rec
