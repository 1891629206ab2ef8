#pragma once
// The size a decoded picture is shown at. Recorders write the half-height formats (704 x 288,
// 704 x 240: every other line of a PAL / NTSC frame) at their full height's shape, so they
// are shown at twice their height; every other picture at its own size. The player's video
// area and the thumbnails of file managers both follow it.
namespace korvex {

struct PictureSize {
    int width = 0;
    int height = 0;
};

constexpr PictureSize ShownPictureSize(PictureSize decoded) {
    if (decoded.width == 704 && (decoded.height == 288 || decoded.height == 240))
        return {decoded.width, decoded.height * 2};
    return decoded;
}

}  // namespace korvex
