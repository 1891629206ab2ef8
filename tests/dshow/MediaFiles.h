#pragma once
// Media files for the common-format engine tests, made by the ffmpeg command on first use in
// a temporary folder of the test process (removed at exit).
#include <chrono>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace dshowtest {

// The clips of every container the engine is meant for, and their names in test names.
inline constexpr const char *kContainerClips[] = {"clip.avi", "clip.wmv", "clip.asf",
                                                  "clip.rm", "clip.mp4", "clip.mkv"};
inline std::string ClipTestName(const ::testing::TestParamInfo<const char *> &info) {
    std::string name = info.param;
    for (auto &c : name)
        if (c == '.') c = '_';
    return name;
}

// The path of the named file, made on first request; empty when ffmpeg failed. Names:
// clip.avi (mpeg4 + mp3), clip.wmv and clip.asf (wmv2 + wmav2), clip.rm (rv20 + ac3),
// clip.mp4 and clip.mkv (H.264 + AAC), all 2.5 s; short.mp4 (0.8 s); long.mp4 (59.9 s, tiny);
// random.bin (random bytes), truncated.mkv (clip.mkv cut inside its header), empty.mp4,
// text.avi (a text file named like a video).
std::string MediaPath(const std::string &name);
std::wstring Wide(const std::string &path);

// Polls until the condition holds or the time is up; true when it held.
bool WaitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout);

}  // namespace dshowtest
