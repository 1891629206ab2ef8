// What presenting a picture costs the library against what decoding it costs, on the
// camera-like 1080p recording: each picture is decoded once (a step), then presented again into
// a 704 x 576 window that tells its size, with anti-flicker on and every colour value moved
// from its middle, as a player shows it. Both costs are processor time per picture, decoding on
// one thread so that neither side gains from the other's threads.
#include <time.h>

#include <algorithm>
#include <cstdio>

#include "Measure.h"
#include "StreamPlay.h"
#include "StreamPlayInternal.h"

namespace {

constexpr int kPictures = 100;
constexpr int kPresentsEach = 3;

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// A surface of a PAL-sized video area; the window's own copy is not the library's cost.
struct Surface {
    int presented = 0;
    SPLAY_WINDOW window{this, &present, nullptr, &size};
    static void present(void *user, const SPLAY_IMAGE *) { ++static_cast<Surface *>(user)->presented; }
    static void size(void *, std::int32_t *width, std::int32_t *height) {
        *width = 704;
        *height = 576;
    }
};

double decodeSecondsPerPicture(const std::string &path) {
    SPLAY_READER *reader = SPlayInternal_OpenReader(path.c_str(), 1, nullptr);
    if (!reader) return -1;
    int frames = 0;
    double cpu = 0;
    if (SPlayInternal_BuildIndex(reader, nullptr) && SPlayInternal_SeekFrame(reader, 0)) {
        const double t0 = cpuSeconds();
        for (; frames < kPictures && SPlayInternal_NextFrame(reader, nullptr); ++frames) {
        }
        cpu = cpuSeconds() - t0;
    }
    SPlayInternal_CloseReader(reader);
    return frames > 0 ? cpu / frames : -1;
}

double presentSecondsPerPicture(const std::string &path) {
    std::int32_t port = -1;
    if (!SPlay_GetPort(&port)) return -1;
    Surface surface;
    double perPicture = -1;
    if (SPlay_OpenFile(port, path.c_str())) {
        SPLAY_FRAME_POS pos{};
        SPlay_GetNextKeyFramePos(port, 0xFFFFFF00u, SPLAY_BY_FRAMENUM, &pos);  // waits for the whole index
    }
    if (SPlay_SetDisplayRegion(port, 0, nullptr, &surface.window, 1) && SPlay_SetDeflash(port, 1) &&
        SPlay_SetPicQuality(port, 1) && SPlay_SetColor(port, 0, 76, 72, 84, 60) && SPlay_SetCurrentFrameNum(port, 0)) {
        double cpu = 0;
        int presents = 0;
        for (int i = 0; i < kPictures && SPlay_OneByOne(port); ++i) {
            const double t0 = cpuSeconds();
            for (int k = 0; k < kPresentsEach; ++k) presents += SPlay_RefreshPlayEx(port, 0) ? 1 : 0;
            cpu += cpuSeconds() - t0;
        }
        if (presents > 0 && surface.presented >= presents) perPicture = cpu / presents;
    }
    SPlay_CloseFile(port);
    SPlay_FreePort(port);
    return perPicture;
}

double renderCost() {
    const std::string path = bench::recordingCamera1080p();
    if (path.empty()) return -1;
    const double decode = decodeSecondsPerPicture(path);
    const double present = presentSecondsPerPicture(path);
    if (decode <= 0 || present <= 0) {
        std::fprintf(stderr, "render_cost: %s could not be %s\n", path.c_str(), decode <= 0 ? "decoded" : "presented");
        return -1;
    }
    std::fprintf(stderr, "render_cost: presenting %.2f ms, decoding %.2f ms of processor time a picture\n",
                 present * 1e3, decode * 1e3);
    return present / decode;
}

bench::Register r("render_cost",
                  "processor time to present a 1080p picture into a 704x576 window (anti-flicker, colour changed) / "
                  "to decode it; target <= 0.33",
                  renderCost);

}  // namespace
