#pragma once
// The debugger output channel: single diagnostic lines with fixed texts. A line goes to
// stderr when KORVEX_DEBUG is set in the environment, and to the capture hook when one is
// installed (tests read the lines there). Never used for secrets.
#include <functional>
#include <string>

namespace korvex {

void debugOutput(const std::string &line);
// printf-style convenience for the many "%d" diagnostics.
void debugOutputF(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Installs (or, with an empty function, removes) the capture hook. Thread-safe.
void setDebugCapture(std::function<void(const std::string &)> hook);

}  // namespace korvex
