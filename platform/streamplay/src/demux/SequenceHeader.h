#pragma once
// The picture size from a sequence parameter set (H.264 and H.265). Parameter sets are never
// encrypted, so the size of an encrypted recording is known without its key.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "demux/AccessUnit.h"

namespace splay {

struct PictureSize {
    int width = 0, height = 0;
};

// The size given by the first sequence parameter set in an Annex-B access unit (cropping
// applied); nullopt when there is none or it does not parse.
std::optional<PictureSize> pictureSizeInAccessUnit(Codec codec, const std::uint8_t *p, std::size_t n);

}  // namespace splay
