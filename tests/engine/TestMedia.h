#pragma once
// Files of other kinds for the player's tests: a common-format file made by ffmpeg, and bytes
// that no engine takes. Made once per test process in its temporary folder.
#include <string>

#include "RecordingFixture.h"

namespace korvex::test {

// 3 s of 320x240 at 25 fps in AVI.
inline const std::string &AviFile() {
    static const std::string path = [] {
        std::string p = tempPath(".avi");
        auto r = runProcess({"ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                             "testsrc=size=320x240:rate=25", "-t", "3", p});
        return r.status == 0 ? p : std::string();
    }();
    return path;
}

// 64 KiB of random bytes named like a recording.
inline const std::string &JunkFile() {
    static const std::string path = [] {
        std::string p = tempPath(".mp4");
        auto r = runProcess({"sh", "-c", "head -c 65536 /dev/urandom > '" + p + "'"});
        return r.status == 0 ? p : std::string();
    }();
    return path;
}

}  // namespace korvex::test
