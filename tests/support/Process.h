#pragma once
// Runs a program (no shell involved) and collects its exit status and output.
#include <string>
#include <vector>

namespace korvex::test {

struct ProcessResult {
  int status = -1;      // exit status; -1 when it could not run or died from a signal
  std::string out;      // standard output
  std::string err;      // standard error
};

// argv[0] is looked up in PATH when it has no '/'.
ProcessResult runProcess(const std::vector<std::string> &argv);

}  // namespace korvex::test
