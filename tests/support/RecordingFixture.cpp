/*
 * Keeps one temporary folder per process, made under TMPDIR (or /tmp) on first use and removed
 * with its contents when static objects are destroyed. It also hands out numbered paths inside
 * that folder. makeRecording runs korvex-rec with the given arguments plus such a path and caches
 * the result per (arguments, extension). The mutex is held across the whole run, so concurrent
 * requests for one recording start the recorder once.
 */
#include "RecordingFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <unistd.h>

namespace korvex::test {
namespace {

struct TempDir {
  std::string path;
  TempDir() {
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/korvex-tests-XXXXXX";
    // mkdtemp replaces the XXXXXX in place; on failure path stays empty, which makeRecording
    // reports as a test failure.
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

std::mutex gMutex;
std::map<std::pair<std::vector<std::string>, std::string>, std::string> gCache;

}  // namespace

const std::string &recorderPath() {
  static const std::string path = KORVEX_REC_PATH;
  return path;
}

const std::string &testTempDir() {
  static TempDir dir;
  return dir.path;
}

std::string tempPath(const std::string &suffix) {
  static std::atomic<int> counter{0};
  // For example, tempPath(".mp4") twice gives ".../f0.mp4" then ".../f1.mp4".
  return testTempDir() + "/f" + std::to_string(counter++) + suffix;
}

ProcessResult runRecorder(const std::vector<std::string> &args) {
  std::vector<std::string> argv{recorderPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProcess(argv);
}

std::string makeRecording(const std::vector<std::string> &args, const std::string &extension) {
  std::lock_guard<std::mutex> lock(gMutex);
  const auto key = std::make_pair(args, extension);
  if (auto it = gCache.find(key); it != gCache.end()) return it->second;
  if (testTempDir().empty()) {
    ADD_FAILURE() << "cannot create a temporary folder for recordings";
    return {};
  }
  const std::string path = tempPath(extension);
  std::vector<std::string> full = args;
  full.push_back(path);
  const ProcessResult r = runRecorder(full);
  if (r.status != 0) {
    std::string joined;
    for (const std::string &a : args) joined += " " + a;
    ADD_FAILURE() << "korvex-rec" << joined << " failed with status " << r.status << ": " << r.err;
    return {};
  }
  // Only successes are cached, so a failed recording is tried again on the next request.
  gCache.emplace(key, path);
  return path;
}

}  // namespace korvex::test
