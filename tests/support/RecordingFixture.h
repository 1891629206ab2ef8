#pragma once
// Recordings for tests, made by the project's recorder-writer korvex-rec.
//
//   std::string path = korvex::test::makeRecording({"--seconds", "2", "--size", "352x288"});
//
// A recording is made once per test process for each distinct argument list (and file
// extension) and kept in a private temporary folder that is removed when the process ends.
// On failure the current test is marked failed and an empty path is returned.
#include "Process.h"

#include <string>
#include <vector>

namespace korvex::test {

// The korvex-rec program of this build.
const std::string &recorderPath();
// The per-process temporary folder (created on first use, removed at exit).
const std::string &testTempDir();
// A fresh path in testTempDir() with the given name suffix; nothing is created.
std::string tempPath(const std::string &suffix);

std::string makeRecording(const std::vector<std::string> &args, const std::string &extension = ".mp4");
// Runs korvex-rec with `args` as they are (the caller names the output).
ProcessResult runRecorder(const std::vector<std::string> &args);

}  // namespace korvex::test
