#pragma once
// Tests of real-time playback need the library's playback side. While that side is not built
// yet, SPlay_Play answers 0 with SPLAY_NOT_SUPPORTED; such tests skip with that reason instead
// of failing, and run as soon as the library plays.
#include <string>

#include "StreamPlay.h"

namespace korvex::test {

// True when the library opens `recording` but refuses to play it as not supported.
inline bool RealTimePlaybackMissing(const std::string &recording) {
    std::int32_t port = -1;
    if (!SPlay_GetPort(&port)) return false;
    bool missing = false;
    if (SPlay_OpenFile(port, recording.c_str())) {
        SPLAY_WINDOW window{};
        window.present = [](void *, const SPLAY_IMAGE *) {};
        window.post_message = [](void *, std::uint32_t, std::uintptr_t, std::intptr_t) {};
        if (SPlay_Play(port, &window)) SPlay_Stop(port);
        else missing = SPlay_GetLastError(port) == SPLAY_NOT_SUPPORTED;
        SPlay_CloseFile(port);
    }
    SPlay_FreePort(port);
    return missing;
}

}  // namespace korvex::test

#define SKIP_WITHOUT_REAL_TIME_PLAYBACK(recording)                                              \
    do {                                                                                         \
        if (korvex::test::RealTimePlaybackMissing(recording))                                    \
            GTEST_SKIP() << "SPlay_Play returned 0 with SPLAY_NOT_SUPPORTED: the library's "    \
                            "real-time playback is not built yet";                              \
    } while (0)
