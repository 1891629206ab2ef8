#pragma once
// Turns a decoded picture into what the caller's windows show: the main window (display
// region 0, optionally a zoomed part of the picture) and a second window (display region 1,
// the whole picture or a part), in RGB32, with colour adjustment, anti-flicker, analysis
// overlays and the caller's draw callback, and calls the per-frame callbacks.
//
// Settings may change from any thread at any time; a render takes a copy of them first.
// Changing or removing a window waits for a render that is using it, so once the call has
// returned the library no longer touches the old window.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "StreamPlay.h"
#include "api/Callbacks.h"
#include "decode/DecodedFrame.h"
#include "output/ColorAdjust.h"
#include "output/PictureConverter.h"

namespace splay {

struct PictureSettings {
    ColorValues colour[2];
    bool colourOwn1 = false;  // region 1 follows region 0 until it is given its own
    bool highQuality = true;
    bool deflash = false;
    int displayType = 1;  // 2: half size
    bool ivs = false;
    bool md = false;
};

struct RegionSettings {
    bool enabled = false;
    bool hasRect = false;
    SPLAY_RECT rect{};
    SPLAY_HWND window = nullptr;
};

enum RegionMask : unsigned { kRegionMain = 1, kRegionSecond = 2, kRegionsAll = 3 };

class Renderer {
public:
    Renderer() = default;
    Renderer(const Renderer &) = delete;
    Renderer &operator=(const Renderer &) = delete;

    void setMainWindow(SPLAY_HWND window);
    SPLAY_HWND mainWindow() const;
    // False when the region number or the arguments are not usable.
    bool setRegion(std::uint32_t region, const SPLAY_RECT *rect, SPLAY_HWND window, bool enable);
    void forgetWindows();
    bool hasOutput(unsigned mask) const;

    PictureSettings settings() const;
    template <typename Fn>
    void updateSettings(Fn &&fn) {
        std::lock_guard<std::mutex> lock(settingsMutex_);
        fn(settings_);
    }
    // A new run of pictures begins (after a locate or a change of direction): the
    // anti-flicker average starts again.
    void restartSequence();

    // Shows `frame` in the regions of `mask`. A new frame also goes to the display and
    // decoded-frame callbacks; a refresh only redraws (the draw callback runs in both).
    void render(const DecodedFrame &frame, unsigned mask, bool newFrame, std::int32_t port, int fps,
                const Callbacks &cb);

    // The thread inside render(), if any (callbacks run there).
    bool onRenderThread() const { return renderThread_.load() == std::this_thread::get_id(); }

private:
    struct Output {
        PictureConverter converter;
        std::vector<std::uint8_t> pixels;
        ColorAdjust colour;
    };
    // `window` is where the picture goes (null: only the callbacks see it).
    bool renderRegion(int region, SPLAY_HWND window, const AVFrame *picture, const DecodedFrame &frame,
                      const PictureSettings &s, const RegionSettings &r, double gain, SPLAY_IMAGE &image);
    double deflashGain(const AVFrame *picture, bool newFrame);
    // Takes the render lock unless the caller is the render thread itself (a callback).
    std::unique_lock<std::mutex> quiesce();

    mutable std::mutex settingsMutex_;  // guards settings_, regions_, main_
    PictureSettings settings_;
    RegionSettings regions_[2];
    SPLAY_HWND main_ = nullptr;

    std::mutex renderMutex_;  // held for a whole render, window calls included
    std::atomic<std::thread::id> renderThread_{};
    // Render thread only (under renderMutex_):
    Output outputs_[2];
    double lumaAverage_ = -1;
    double lastGain_ = 1.0;
    std::atomic<bool> restart_{false};
};

// The frame-information record of the decoded-frame callback.
SPLAY_FRAME_INFO frameInfoOf(const DecodedFrame &frame, int fps);

}  // namespace splay
