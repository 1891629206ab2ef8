/*
 * Buffers the recording in memory and hands it in large writes to a CTemporaryFile, whose commit
 * puts it at the destination. open() must succeed before write() or commit(). After commit() or
 * discard(), the object holds no file until it is opened again.
 */
#include "OutputFile.h"

namespace korvex::rec {
namespace {

constexpr std::size_t kBufferSize = 4 << 20;

std::string describe(const std::string &path, WriteError e) { return "the output " + path + " " + WriteErrorText(e); }

}  // namespace

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(const std::string &destination, const WriteRules &rules, std::string &error) {
  // Reopening drops any file still uncommitted from before.
  discard();
  destination_ = destination;
  file_ = std::make_unique<CTemporaryFile>(destination, rules);
  if (!file_->IsOpen()) {
    error = describe(destination, file_->Error());
    file_.reset();
    return false;
  }
  buffer_.reserve(kBufferSize);
  written_ = 0;
  return true;
}

// On a failed write the buffer is kept as it was.
bool OutputFile::flush(std::string &error) {
  if (!file_->Write(buffer_.data(), buffer_.size())) {
    error = describe(destination_, file_->Error());
    return false;
  }
  buffer_.clear();
  return true;
}

bool OutputFile::write(const std::uint8_t *p, std::size_t n, std::string &error) {
  if (!file_) {
    error = "no output file is open";
    return false;
  }
  // Example: with 3 MiB buffered, a 2 MiB write flushes the 3 MiB and then buffers the 2 MiB. A
  // write of 4 MiB or more goes straight to the file after the flush, so byte order is kept.
  if (buffer_.size() + n > kBufferSize && !flush(error)) return false;
  if (n >= kBufferSize) {
    if (!file_->Write(p, n)) {
      error = describe(destination_, file_->Error());
      return false;
    }
  } else {
    buffer_.insert(buffer_.end(), p, p + n);
  }
  // Counts every byte accepted, whether or not it is still buffered.
  written_ += n;
  return true;
}

bool OutputFile::commit(std::string &error) {
  if (!file_) {
    error = "no output file is open";
    return false;
  }
  if (!flush(error)) return false;
  if (!file_->Commit()) {
    error = describe(destination_, file_->Error());
    file_.reset();
    return false;
  }
  file_.reset();
  return true;
}

void OutputFile::discard() {
  file_.reset();
  buffer_.clear();
}

}  // namespace korvex::rec
