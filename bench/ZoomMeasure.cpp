// The partial zoom window's enlarged view: a paused 1080p picture redrawn into a 2560 x 1440
// window that tells its size, with the middle quarter of the picture's width and height
// enlarged to fill it, against the same redraw of the whole picture scaled to that window. The
// enlarged part is scaled once, from the decoded picture, so it costs no more than the whole
// picture shown at that size.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Measure.h"
#include "StreamPlay.h"

namespace {

constexpr int kRedraws = 30;

struct SizedWindow {
    std::vector<std::uint8_t> copy;
    SPLAY_WINDOW window{this, &present, nullptr, &size};
    static void present(void *user, const SPLAY_IMAGE *image) {
        auto &copy = static_cast<SizedWindow *>(user)->copy;
        copy.resize(std::size_t(image->stride) * image->height);
        std::memcpy(copy.data(), image->pixels, copy.size());
    }
    static void size(void *, std::int32_t *width, std::int32_t *height) {
        *width = 2560;
        *height = 1440;
    }
};

double medianRedrawSeconds(std::int32_t port, SizedWindow &w, const SPLAY_RECT &part) {
    if (!SPlay_SetDisplayRegion(port, 0, &part, &w.window, 1)) return -1;
    std::vector<double> s;
    for (int i = 0; i < kRedraws; ++i) {
        bool ok = false;
        s.push_back(bench::secondsOf([&] { ok = SPlay_RefreshPlayEx(port, 0) != 0; }));
        if (!ok) return -1;
    }
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
}

double zoomRedrawRatio() {
    const std::string path = bench::recording1080p();
    std::int32_t port = -1;
    if (path.empty() || !SPlay_GetPort(&port)) return -1;
    double ratio = -1;
    SizedWindow w;
    // Without Play the picture is decoded and redrawn on this thread.
    if (SPlay_OpenFile(port, path.c_str()) && SPlay_SetCurrentFrameNum(port, 100)) {
        const double whole = medianRedrawSeconds(port, w, SPLAY_RECT{0, 0, 1920, 1080});
        const double quarter = medianRedrawSeconds(port, w, SPLAY_RECT{720, 405, 1200, 675});
        if (whole > 0 && quarter > 0) ratio = quarter / whole;
    }
    SPlay_CloseFile(port);
    SPlay_FreePort(port);
    return ratio;
}

bench::Register r("zoom_redraw_ratio",
                  "redraw of a paused 1080p picture at 400 % zoom into a 2560x1440 window / of the whole picture; "
                  "target <= 1.2",
                  zoomRedrawRatio);

}  // namespace
