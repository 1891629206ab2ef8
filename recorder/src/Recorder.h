#pragma once
// Writes one recording: encodes the pictures (or one GOP of them, repeated, with --loop),
// builds the access units and lays them out as the recording format prescribes.
#include "Options.h"

#include <atomic>
#include <string>

namespace korvex::rec {

// Set from a signal handler to stop between frames; the output is then left untouched.
extern std::atomic<bool> gCancel;

// True on success; otherwise `error` is one line and the output was not changed.
bool writeRecording(const RecorderOptions &options, std::string &error);

}  // namespace korvex::rec
