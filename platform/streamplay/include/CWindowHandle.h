#pragma once
// The handle a window of the user interface gives to the engines. The user interface
// implements it; engines never see the toolkit behind it.
#include <cstdint>

#include "StreamPlay.h"

struct CWindowHandle {
    // Surface that receives finished pictures and message sink for posted events
    // (used by the native engine and handed straight to libStreamPlay).
    SPLAY_WINDOW splay{};
    // Native window id (X11) of the same area, for engines that render by themselves;
    // 0 when the platform has none (offscreen), and such engines then use their own window.
    std::uintptr_t nativeId = 0;
};

using HWND = CWindowHandle *;
