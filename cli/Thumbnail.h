#pragma once
// The picture file managers show for a recording: its first frame (a key frame), read as
// `korvex-cli snapshot --frame 0` reads it, at the shape the player shows it, scaled down to fit
// a square and written as PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace korvex::cli {

// An RGB picture, 3 bytes a pixel, rows top-down without padding.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// The size that fits a picture shown at `shownWidth` x `shownHeight` (korvex/ShownPictureSize.h)
// into a square of `box` pixels with its shape kept, never larger than the picture itself and
// at least 1 x 1.
void FitThumbnail(int shownWidth, int shownHeight, int box, int &width, int &height);

// Frame 0 of the recording at `path`, scaled to fit `box`; the exit status of korvex-cli
// (kExitOk, or kExitFile with the reason on stderr).
int ReadThumbnail(const char *path, int box, RgbPicture &out);

// `picture` as a PNG file at `path`, by the product's writing rules: never over `source` (the
// recording), nothing left behind when it cannot be written; false with the reason on stderr.
bool WritePng(const RgbPicture &picture, const std::string &source, const std::string &path);

}  // namespace korvex::cli
