#pragma once
// Which access units the player leaves undecoded: B pictures that nothing refers to (as many
// per run as ThrowBFrameNum asks), every non-reference picture above double speed, and all but
// the key frames when even that cannot keep up. Dropping happens before decoding, on pictures
// no other picture needs, so what is decoded stays correct.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "demux/AccessUnit.h"

namespace splay {

struct UnitClass {
    bool nonReference = false;  // no other picture predicts from it
    bool bidirectional = false; // a B picture (for H.265, every sub-layer non-reference picture)
};
UnitClass classifyUnit(Codec codec, const std::uint8_t *data, std::size_t size);

class DropPolicy {
public:
    enum class Mode { Everything, NoNonReference, KeyFramesOnly };

    explicit DropPolicy(Codec codec) : codec_(codec) {}
    // Nothing is dropped while disabled (exact locates and steps need every picture).
    void setEnabled(bool on) { enabled_ = on; }
    void setThrowB(std::uint32_t n) { throwB_ = n; }
    // Takes effect at once when it drops more; a mode that drops less waits for a key frame.
    void setMode(Mode m);
    Mode mode() const { return mode_; }
    // Called at every key frame to choose the mode for its GOP.
    std::function<Mode()> atKeyFrame;

    UnitDrop skip(const AccessUnit &au);
    std::uint64_t skipped() const { return skipped_; }

private:
    Codec codec_;
    bool enabled_ = true;
    std::uint32_t throwB_ = 0;
    Mode mode_ = Mode::Everything;
    bool keyOnlyNow_ = false;
    std::uint32_t bRun_ = 0;
    std::uint64_t skipped_ = 0;
};

}  // namespace splay
