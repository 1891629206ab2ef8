#pragma once
// The files the tests read, besides the recordings of RecordingFixture.h: all made once per
// test process, on first request, in its temporary folder (testTempDir(), removed at exit).
//
//   record("--seconds 4 --gop 25")     a korvex-rec recording, options as on a command line
//   MediaPath("clip.mkv")              a file of another kind, by name (the list below)
//   AviFile(), JunkFile()              the two the player's window tests open
//
// and the plain helpers the library's tests read and damage them with.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingFixture.h"

namespace korvex::test {

// A recording made with the given korvex-rec options, written as on a command line (double
// quotes group words); made once per options and extension. Throws when korvex-rec failed.
std::string record(const std::string &options, const std::string &extension = ".mp4");

// The path of the named file, made on first request; empty when ffmpeg failed. Names:
//   clip.avi (mpeg4 + mp3), clip.wmv and clip.asf (wmv2 + wmav2), clip.rm (rv20 + ac3),
//   clip.mp4 and clip.mkv (H.264 + AAC): 2.5 s of 160x120 at 15 fps with a tone;
//   short.mp4 (0.8 s); long.mp4 (59.9 s, 32x32, a key frame every 2 s);
//   testsrc.avi (3 s of 320x240 at 25 fps, ffmpeg's defaults, no sound);
//   random.bin and junk.mp4 (64 KiB of random bytes; junk.mp4 named like a recording);
//   truncated.mkv (clip.mkv cut inside its header), empty.mp4, text.avi (text named like a video).
std::string MediaPath(const std::string &name);

// The clips of every container the common-format engine is meant for, and their names in
// test names.
inline constexpr const char *kContainerClips[] = {"clip.avi", "clip.wmv", "clip.asf",
                                                  "clip.rm", "clip.mp4", "clip.mkv"};
std::string ClipTestName(const ::testing::TestParamInfo<const char *> &info);

// A common-format file the player opens with its second engine: testsrc.avi.
inline const std::string &AviFile() {
    static const std::string path = MediaPath("testsrc.avi");
    return path;
}
// Bytes that no engine takes, named like a recording: junk.mp4.
inline const std::string &JunkFile() {
    static const std::string path = MediaPath("junk.mp4");
    return path;
}

// The per-process temporary folder (testTempDir()).
std::string tempDir();
// The standard output of a shell command; `status` receives its exit code (-1 when it did not
// exit normally).
std::string run(const std::string &command, int *status = nullptr);
std::vector<std::uint8_t> readFile(const std::string &path);
void writeFile(const std::string &path, const std::vector<std::uint8_t> &bytes);
// The frame number shown in a 24-bit BMP file made by the library; -1 when unreadable.
int frameNumberInBmp(const std::vector<std::uint8_t> &bmp);
// A UTF-8 path as the engines take it.
std::wstring Wide(const std::string &path);

// Polls every 20 ms until the condition holds or the time is up; true when it held. For
// conditions another thread makes true (without an event loop; window tests use WaitFor.h).
bool WaitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout);

}  // namespace korvex::test
