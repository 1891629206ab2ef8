#pragma once
// Runs a program (no shell involved) and collects its exit status and output.
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace korvex::test {

struct ProcessResult {
  int status = -1;      // exit status; -1 when it could not run or died from a signal
  std::string out;      // standard output
  std::string err;      // standard error
  int signal = 0;       // the signal that ended it; 0 when it exited
};

// argv[0] is looked up in PATH when it has no '/'.
ProcessResult runProcess(const std::vector<std::string> &argv);
// The same; `whileRunning` is called on a thread of its own with the process id as soon as the
// program runs (to signal it, or watch what it writes).
ProcessResult runProcess(const std::vector<std::string> &argv, const std::function<void(pid_t)> &whileRunning);

}  // namespace korvex::test
