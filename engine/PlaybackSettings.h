#pragma once
// The playback settings the main window keeps for the run and hands to the player core with
// every open; the core applies them at each start of playback. A plain value, copied whole. The
// speed level is not among them: the player core owns it (CPlayerCore::SpeedLevel).
#include <cstdint>

#include "CWindowHandle.h"

struct PlaybackSettings {
    HWND hVideoWnd = nullptr;            // the video area the engine draws into
    bool bHighQuality = true;            // SetPicQuality
    bool bDeflash = true;                // SetDeflash
    std::int32_t nPlayOptimization = 0;  // SetPlayOptimization: 0 efficiency, 1 effect
    std::int32_t nThrowBFrames = 0;      // ThrowBFrameNum: B frames dropped (2 above normal speed)
    std::int32_t nTimerType = 1;         // SetTimerType: the player clock's kind
    std::int32_t nDisplayType = 1;       // SetDisplayType
    bool bSoundOn = true;
    std::int32_t nVolume = 0x7FFF;       // 0..65535, handed to PlaySound
    bool bBackPlay = false;              // reverse: start from the last frame, playing backwards

    bool operator==(const PlaybackSettings &) const = default;
};
