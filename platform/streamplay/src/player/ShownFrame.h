#pragma once
// The picture the port shows now, read by the getters (frame number, time, size, absolute
// time, snapshots) from any thread while the presenting thread replaces it.
#include <cstdint>
#include <mutex>
#include <optional>

#include "decode/DecodedFrame.h"

namespace splay {

struct ShownInfo {
    bool valid = false;
    std::uint32_t number = 0;
    std::uint32_t timeMs = 0;
    int width = 0, height = 0;
    std::optional<korvex::fmt::AbsTime> absTime;
};

class ShownFrame {
public:
    void set(DecodedFrame &&f);
    void clear();
    // A reference to the shown picture (shares its buffers).
    DecodedFrame clone() const;
    bool hasPicture() const;
    // While a locate or step is on its way, position getters report its target, so that a
    // caller's next move starts from where it asked to be.
    void setPending(std::optional<std::uint32_t> frame, std::uint32_t timeMs = 0);
    ShownInfo info() const;

private:
    mutable std::mutex mutex_;
    DecodedFrame frame_;
    std::optional<std::uint32_t> pending_;
    std::uint32_t pendingTimeMs_ = 0;
};

}  // namespace splay
