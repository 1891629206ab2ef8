// Measures of the library's real-time side, on 1080p25 H.264 recordings with 50-frame GOPs
// (the synthetic scene, and the camera-like one with noise in every frame, or --file): reverse
// play against its nominal rate and the pictures it holds, back steps against decoding
// forwards, and 8x forward play against the rate asked for. Pictures go to a window that
// copies them, as a user interface does.
#include <algorithm>
#include <chrono>
#include <map>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "Measure.h"
#include "StreamPlay.h"
#include "StreamPlayInternal.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFps = 25.0;

// A window that copies each picture and notes which frame it was and when.
struct BenchWindow {
    struct Shown {
        std::uint32_t frame;
        Clock::time_point at;
    };
    SPLAY_WINDOW window{};
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<Shown> shown;
    std::vector<std::uint8_t> copy;

    BenchWindow() {
        window.user = this;
        window.present = [](void *user, const SPLAY_IMAGE *image) {
            auto *self = static_cast<BenchWindow *>(user);
            self->copy.resize(std::size_t(image->stride) * image->height);
            std::memcpy(self->copy.data(), image->pixels, self->copy.size());
        };
    }
    // The frame number comes with the decoded-frame callback, after the picture was presented.
    void attach(std::int32_t port) {
        static BenchWindow *current = nullptr;
        current = this;
        SPlay_SetDecCallBackEx(
            port,
            [](std::int32_t, const std::uint8_t *, std::int32_t, SPLAY_FRAME_INFO *info, void *, std::int32_t) {
                std::lock_guard<std::mutex> lock(current->mutex);
                current->shown.push_back({info->dwFrameNum, Clock::now()});
                current->cv.notify_all();
            },
            nullptr, 0);
    }
    bool waitFor(std::uint32_t frame, int ms = 20000) {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::milliseconds(ms),
                           [&] { return !shown.empty() && shown.back().frame == frame; });
    }
    std::size_t count() {
        std::lock_guard<std::mutex> lock(mutex);
        return shown.size();
    }
    std::vector<Shown> since(std::size_t i) {
        std::lock_guard<std::mutex> lock(mutex);
        return std::vector<Shown>(shown.begin() + std::ptrdiff_t(std::min(i, shown.size())), shown.end());
    }
};

// A port of the library with a recording open and its index complete.
class BenchPort {
public:
    explicit BenchPort(const std::string &path) {
        if (!SPlay_GetPort(&id_)) return;
        if (path.empty() || !SPlay_OpenFile(id_, path.c_str())) return;
        SPLAY_FRAME_POS pos{};
        SPlay_GetNextKeyFramePos(id_, 0xFFFFFF00u, SPLAY_BY_FRAMENUM, &pos);  // waits for the whole index
        total_ = SPlay_GetFileTotalFrames(id_);
    }
    ~BenchPort() {
        if (id_ < 0) return;
        SPlay_Stop(id_);
        SPlay_CloseFile(id_);
        SPlay_FreePort(id_);
    }
    BenchPort(const BenchPort &) = delete;
    BenchPort &operator=(const BenchPort &) = delete;
    std::int32_t id() const { return id_; }
    std::uint32_t total() const { return total_; }

private:
    std::int32_t id_ = -1;
    std::uint32_t total_ = 0;
};

struct ReverseResult {
    double fpsRatio = -1;
    double peakFrames = -1;
};

// Reverse play from the end for 8 s: pictures shown per second over 25, and the decoded
// pictures held at the peak.
ReverseResult reverseRun(const std::string &path) {
    static std::map<std::string, ReverseResult> done;
    if (auto it = done.find(path); it != done.end()) return it->second;
    ReverseResult r;
    BenchWindow w;  // outlives the port that draws into it
    BenchPort port(path);
    const std::uint32_t total = port.total();
    if (total < 300) return r;
    w.attach(port.id());
    SPlay_SetCurrentFrameNum(port.id(), total - 1);
    SPlay_Play(port.id(), &w.window);
    SPlay_ReversePlay(port.id());
    if (!w.waitFor(total - 2)) return r;
    const std::size_t from = w.count() - 1;
    std::this_thread::sleep_for(std::chrono::seconds(8));
    const auto shown = w.since(from);
    SPLAY_PLAYER_STATS stats{};
    const bool haveStats = SPlayInternal_GetPlayerStats(port.id(), &stats);
    SPlay_Stop(port.id());
    if (shown.size() < 2 || !haveStats) return r;
    const double seconds = std::chrono::duration<double>(shown.back().at - shown.front().at).count();
    r.fpsRatio = double(shown.size() - 1) / seconds / kFps;
    r.peakFrames = double(stats.peakHeld);
    done[path] = r;
    return r;
}

// Fifty back steps from frame 149 (across the key frame at 100): the median time from the call
// until the picture is shown, over the time one frame takes to decode forwards.
double backstepVsForward(const std::string &path) {
    double median = 0;
    {
        BenchWindow w;
        BenchPort port(path);
        if (port.total() < 300) return -1;
        w.attach(port.id());
        SPlay_SetCurrentFrameNum(port.id(), 149);
        SPlay_Play(port.id(), &w.window);
        SPlay_Pause(port.id(), 1);
        if (!w.waitFor(149)) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::vector<double> costs;
        for (std::uint32_t target = 148; target >= 99; --target) {
            const auto t0 = Clock::now();
            if (!SPlay_OneByOneBack(port.id()) || !w.waitFor(target)) return -1;
            costs.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
            // The user looks at each picture a moment before the next step.
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        std::sort(costs.begin(), costs.end());
        median = costs[costs.size() / 2];
    }

    SPLAY_READER *reader = SPlayInternal_OpenReader(path.c_str(), 0, nullptr);
    if (!reader) return -1;
    int frames = 0;
    double forward = 0;
    if (SPlayInternal_BuildIndex(reader, nullptr) && SPlayInternal_SeekFrame(reader, 0)) {
        forward = bench::secondsOf([&] {
            for (; frames < 250 && SPlayInternal_NextFrame(reader, nullptr); ++frames) {
            }
        });
    }
    SPlayInternal_CloseReader(reader);
    if (frames == 0) return -1;
    return median / (forward / frames);
}

// 8x forwards for 6 s after a second of warming up: stream time shown per wall time over 8.
double fast8xRatio(const std::string &path) {
    BenchWindow w;
    BenchPort port(path);
    // A second of warming up and six of measuring at 8x: 56 s of stream.
    if (port.total() < 1400) return -1;
    w.attach(port.id());
    SPlay_Play(port.id(), &w.window);
    for (int i = 0; i < 3; ++i) SPlay_Fast(port.id());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::size_t from = w.count();
    std::this_thread::sleep_for(std::chrono::seconds(6));
    const auto shown = w.since(from);
    SPlay_Stop(port.id());
    if (shown.size() < 2) return -1;
    const double stream = double(shown.back().frame - shown.front().frame) / kFps;
    const double wall = std::chrono::duration<double>(shown.back().at - shown.front().at).count();
    return stream / wall / 8.0;
}

bench::Register r1("reverse_fps_ratio",
                   "reverse play of 1080p25 H.264, GOP 50: pictures shown per second / 25; target >= 1.0",
                   [] { return reverseRun(bench::recording1080p()).fpsRatio; });
bench::Register r2("reverse_peak_frames",
                   "decoded pictures held at the peak during that reverse play; target <= 100 (2 GOPs)",
                   [] { return reverseRun(bench::recording1080p()).peakFrames; });
bench::Register r3("backstep_vs_forward",
                   "median cost of one back step in a run of 50 / decoding one frame forwards; target <= 2.0",
                   [] { return backstepVsForward(bench::recording1080p()); });
bench::Register r4("fast8x_ratio", "8x forward play of 1080p25: stream time shown per second / 8; target >= 1.0",
                   [] { return fast8xRatio(bench::recording1080p()); });
bench::Register r5("reverse_fps_ratio_camera",
                   "reverse_fps_ratio on the camera-like 1080p25 4 Mbit/s recording; target >= 1.0",
                   [] { return reverseRun(bench::recordingCamera1080p()).fpsRatio; });
bench::Register r6("reverse_peak_frames_camera", "reverse_peak_frames on the camera-like recording; target <= 100",
                   [] { return reverseRun(bench::recordingCamera1080p()).peakFrames; });
bench::Register r7("backstep_vs_forward_camera", "backstep_vs_forward on the camera-like recording; target <= 2.0",
                   [] { return backstepVsForward(bench::recordingCamera1080p()); });
bench::Register r8("fast8x_ratio_camera", "fast8x_ratio on the camera-like recording; target >= 1.0",
                   [] { return fast8xRatio(bench::recordingCamera1080p()); });

}  // namespace
