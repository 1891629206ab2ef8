#pragma once
// What a port hands its player, what the player works out from it once, and what it counts.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "api/Callbacks.h"
#include "api/OpenedFile.h"
#include "output/Renderer.h"
#include "player/ShownFrame.h"
#include "player/TimeSource.h"

namespace splay {

struct PlayerSetup {
    std::int32_t port = -1;
    std::shared_ptr<OpenedFile> file;
    Renderer *renderer = nullptr;
    CallbackSet *callbacks = nullptr;
    ShownFrame *shown = nullptr;
    std::shared_ptr<TimeSource> time;
    std::uint32_t throwB = 0;
    std::uint32_t startFrame = 0;  // shown first
    std::size_t memoryBudget = 0;  // bytes of decoded pictures the player may hold; 0 = default
};

// Worked out once when the player starts: the frame duration and the sizes of what holds
// pictures.
struct PlayerPlan {
    std::int64_t durUs = 40000;     // one frame
    int fps = 25;
    std::size_t forwardQueue = 8;   // pictures queued ahead in forward play
    std::size_t reverseSpan = 50;   // frames per reverse segment
    std::size_t cacheFrames = 102;  // the decoding thread's picture cache at first
    std::size_t recentFrames = 2;   // pictures kept after they were shown, for the first back steps

    std::int64_t timeUs(std::uint32_t frame) const { return std::int64_t(frame) * durUs; }
};

struct PlayerStats {
    std::uint64_t presented = 0;      // pictures shown
    std::uint64_t lateDropped = 0;    // decoded but too late to be shown
    std::uint64_t unitsSkipped = 0;   // left undecoded by the drop policy
    std::uint64_t keyOnlyGops = 0;    // GOPs of which only the key frame was decoded
    std::size_t peakHeld = 0;         // decoded pictures held at once, at the most
    double decodeRate = 0;            // stream seconds decoded per second, when decoding all
    std::uint64_t decoded = 0;        // pictures decoded
    std::uint64_t audioLed = 0;       // pictures shown while the sound was the clock
    std::int64_t maxAudioSkewUs = 0;  // |picture time - sound clock| when shown, at the most
    std::uint64_t audioSkewOver40ms = 0;  // pictures shown more than 40 ms off the sound
};

}  // namespace splay
