#pragma once
// The recording being written: a temporary file beside the destination that replaces it only
// when complete (flushed to disk, then renamed). Until commit() succeeds the destination is
// untouched, and the temporary file is removed when the object goes away uncommitted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korvex::rec {

class OutputFile {
public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile &) = delete;
  OutputFile &operator=(const OutputFile &) = delete;

  bool open(const std::string &destination, std::string &error);
  bool write(const std::uint8_t *p, std::size_t n, std::string &error);
  bool write(const std::vector<std::uint8_t> &v, std::string &error) { return write(v.data(), v.size(), error); }
  bool commit(std::string &error);
  void discard();
  std::uint64_t size() const { return written_; }

private:
  bool flush(std::string &error);
  bool writeAll(const std::uint8_t *p, std::size_t n, std::string &error);
  int fd_ = -1;
  std::string destination_, temporary_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t written_ = 0;
};

}  // namespace korvex::rec
