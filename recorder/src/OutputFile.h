#pragma once
// The recording being written, by the product's one writing rule (korvex/TemporaryFile.h): a
// temporary file beside the destination that replaces it only when complete (flushed to disk,
// then renamed). Until commit() succeeds the destination is untouched, the temporary file is
// removed when the object goes away uncommitted, and a destination that is the recorder's own
// input (by any path or link) is refused before anything is created.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "korvex/TemporaryFile.h"

namespace korvex::rec {

class OutputFile {
public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile &) = delete;
  OutputFile &operator=(const OutputFile &) = delete;

  bool open(const std::string &destination, const WriteRules &rules, std::string &error);
  bool write(const std::uint8_t *p, std::size_t n, std::string &error);
  bool write(const std::vector<std::uint8_t> &v, std::string &error) { return write(v.data(), v.size(), error); }
  bool commit(std::string &error);
  void discard();
  std::uint64_t size() const { return written_; }

private:
  bool flush(std::string &error);
  std::unique_ptr<CTemporaryFile> file_;
  std::string destination_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t written_ = 0;
};

}  // namespace korvex::rec
