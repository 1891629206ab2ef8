/*
 * Turns each decoded picture into 32-bit pixels for up to two outputs: the main window with the
 * draw and display callbacks, and a second window. It also passes the raw picture to the decoded
 * callback. Setters change the windows and settings under settingsMutex_, first taking
 * renderMutex_ through quiesce so they wait for any render in progress; quiesce takes no lock when
 * onRenderThread reports the calling thread. render copies the settings once, computes an
 * anti-flicker gain, then crops, scales, colours, overlays and presents each region through that
 * region's own Output.
 */
#include "output/Renderer.h"

#include <algorithm>
#include <cmath>

#include "output/Overlay.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace splay {
namespace {

// The anti-flicker correction follows slow changes of the scene's brightness and evens out
// frame-to-frame jumps, within these bounds.
constexpr double kDeflashFollow = 0.1;
// The gain stays within 1 / 1.15 to 1.15, about 0.870 to 1.15.
constexpr double kDeflashMaxGain = 1.15;
// A mean more than 30% away from the running average counts as a new scene.
constexpr double kDeflashSceneChange = 0.3;

struct Crop {
    // Coordinates in the decoded picture's pixels.
    int left, top, width, height;
};

// The part of the picture a region shows: its rectangle clipped to the picture, on even
// coordinates so that subsampled colour planes stay aligned; the whole picture without one.
Crop cropOf(const RegionSettings &r, int w, int h) {
    if (!r.enabled || !r.hasRect) return {0, 0, w, h};
    int l = std::clamp(r.rect.left, 0, w), t = std::clamp(r.rect.top, 0, h);
    int rr = std::clamp(r.rect.right, 0, w), b = std::clamp(r.rect.bottom, 0, h);
    // Only left and top are rounded down to even; for example, left 5 becomes 4.
    l &= ~1;
    t &= ~1;
    // A crop under two pixels in either direction falls back to the whole picture.
    if (rr - l < 2 || b - t < 2) return {0, 0, w, h};
    return {l, t, rr - l, b - t};
}

// The size a window shows its pictures at, when it tells one that can be used.
bool windowPixelSize(SPLAY_HWND window, int &width, int &height) {
    constexpr std::int32_t kLargest = 16384;
    // The size callback is optional; without one the caller keeps its own size.
    if (!window || !window->pixel_size) return false;
    std::int32_t w = 0, h = 0;
    window->pixel_size(window->user, &w, &h);
    // Out-of-range sizes are rejected and width and height are left as they were.
    if (w <= 0 || h <= 0 || w > kLargest || h > kLargest) return false;
    width = w;
    height = h;
    return true;
}

bool isPlanar8BitYuv(const AVFrame *f) {
    const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(f->format));
    // The luma sampling in deflashGain reads plane 0 as one byte per pixel. It is used only for
    // non-RGB, non-palette, non-hardware formats with an 8-bit first component.
    return d && !(d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_PAL)) &&
           d->comp[0].depth == 8;
}

}  // namespace

SPLAY_FRAME_INFO frameInfoOf(const DecodedFrame &frame, int fps) {
    SPLAY_FRAME_INFO info{};
    if (frame.picture) {
        info.nWidth = frame.picture->width;
        info.nHeight = frame.picture->height;
        const AVPictureType t = frame.picture->pict_type;
        info.nType = (frame.key || t == AV_PICTURE_TYPE_I) ? SPLAY_FRAME_TYPE_VIDEO_I
                     : t == AV_PICTURE_TYPE_B            ? SPLAY_FRAME_TYPE_VIDEO_B
                                                         : SPLAY_FRAME_TYPE_VIDEO_P;
    }
    info.nStamp = static_cast<std::int32_t>(frame.timeMs);
    info.nFrameRate = fps;
    info.dwFrameNum = frame.number;
    // Without time metadata the date fields stay zero from the value initialisation.
    if (frame.meta && frame.meta->time) {
        const auto &a = *frame.meta->time;
        info.nYear = a.year;
        info.nMonth = a.month;
        info.nDay = a.day;
        info.nHour = a.hour;
        info.nMinute = a.minute;
        info.nSecond = a.second;
        info.nMillisecond = a.millisecond;
    }
    return info;
}

std::unique_lock<std::mutex> Renderer::quiesce() {
    // An empty lock owns nothing, so a setter called from within render's callbacks does not block
    // on the mutex render already holds.
    if (onRenderThread()) return {};
    return std::unique_lock<std::mutex>(renderMutex_);
}

void Renderer::setMainWindow(SPLAY_HWND window) {
    // renderMutex_ is taken before settingsMutex_, the same order render uses.
    auto q = quiesce();
    std::lock_guard<std::mutex> lock(settingsMutex_);
    main_ = window;
}

SPLAY_HWND Renderer::mainWindow() const {
    std::lock_guard<std::mutex> lock(settingsMutex_);
    return main_;
}

bool Renderer::setRegion(std::uint32_t region, const SPLAY_RECT *rect, SPLAY_HWND window, bool enable) {
    if (region > 1) return false;
    // An enabled rectangle must have positive width and height; a null rectangle is allowed and
    // means the whole picture.
    if (enable && rect && (rect->right <= rect->left || rect->bottom <= rect->top)) return false;
    if (region == 1 && enable && !window) return false;
    auto q = quiesce();
    std::lock_guard<std::mutex> lock(settingsMutex_);
    RegionSettings &r = regions_[region];
    r.enabled = enable;
    r.hasRect = enable && rect;
    if (rect) r.rect = *rect;
    if (region == 0) {
        // Disabling region 0 leaves the main window as it was.
        if (enable && window) main_ = window;
    } else {
        // The second window is cleared whenever its region is disabled.
        r.window = enable ? window : nullptr;
    }
    return true;
}

void Renderer::forgetWindows() {
    auto q = quiesce();
    std::lock_guard<std::mutex> lock(settingsMutex_);
    main_ = nullptr;
    regions_[0] = RegionSettings{};
    regions_[1] = RegionSettings{};
}

bool Renderer::hasOutput(unsigned mask) const {
    std::lock_guard<std::mutex> lock(settingsMutex_);
    return ((mask & kRegionMain) && main_) || ((mask & kRegionSecond) && regions_[1].enabled && regions_[1].window);
}

PictureSettings Renderer::settings() const {
    std::lock_guard<std::mutex> lock(settingsMutex_);
    return settings_;
}

void Renderer::restartSequence() { restart_ = true; }

double Renderer::deflashGain(const AVFrame *picture, bool newFrame) {
    // A redraw of the same picture reuses the last gain, so the running average moves only once
    // per frame.
    if (!newFrame) return lastGain_;
    // The restart flag is consumed once, and the average starts over from the next picture.
    if (restart_.exchange(false)) lumaAverage_ = -1;
    if (!isPlanar8BitYuv(picture)) return lastGain_ = 1.0;
    // Mean luma from a sparse grid: enough to see the whole picture brighten or darken.
    std::uint64_t sum = 0, n = 0;
    // Every eighth row and column: a 1920 x 1080 picture gives 240 x 135 = 32400 samples.
    for (int y = 0; y < picture->height; y += 8) {
        const std::uint8_t *row = picture->data[0] + static_cast<std::ptrdiff_t>(y) * picture->linesize[0];
        for (int x = 0; x < picture->width; x += 8, ++n) sum += row[x];
    }
    if (n == 0) return lastGain_ = 1.0;
    // The gain scales the full-range pixels shown, so the mean is taken on that scale.
    double mean = double(sum) / double(n);
    // Limited-range luma spans 16..235, so a mean of 126 becomes (126 - 16) * 255 / 219, about
    // 128.1.
    if (picture->color_range != AVCOL_RANGE_JPEG) mean = (mean - 16.0) * 255.0 / 219.0;
    // The floor of 1 keeps the later division by the mean away from zero.
    mean = std::max(1.0, mean);
    if (lumaAverage_ < 0 || std::fabs(mean - lumaAverage_) > kDeflashSceneChange * lumaAverage_) {
        lumaAverage_ = mean;  // first picture or a new scene: nothing to even out
        return lastGain_ = 1.0;
    }
    // The average moves 10% toward the new mean. Example: average 100 and mean 110 give average
    // 101 and gain 101 / 110, about 0.918, so a sudden 10% brightening is mostly evened out.
    lumaAverage_ += kDeflashFollow * (mean - lumaAverage_);
    return lastGain_ = std::clamp(lumaAverage_ / mean, 1.0 / kDeflashMaxGain, kDeflashMaxGain);
}

bool Renderer::renderRegion(int region, SPLAY_HWND window, const AVFrame *picture, const DecodedFrame &frame,
                            const PictureSettings &s, const RegionSettings &r, double gain, SPLAY_IMAGE &image) {
    const Crop c = cropOf(r, picture->width, picture->height);
    FramePtr view = makeFrame();
    // The view shares the decoded buffers, so cropping only moves its plane pointers and sizes.
    if (!view || av_frame_ref(view.get(), picture) < 0) return false;
    view->crop_left = static_cast<std::size_t>(c.left);
    view->crop_top = static_cast<std::size_t>(c.top);
    view->crop_right = static_cast<std::size_t>(picture->width - c.left - c.width);
    view->crop_bottom = static_cast<std::size_t>(picture->height - c.top - c.height);
    // Unaligned cropping lets the crop start at any even pixel instead of rounding to the buffer
    // alignment.
    if (av_frame_apply_cropping(view.get(), AV_FRAME_CROP_UNALIGNED) < 0) return false;

    // A window that tells its size gets the part at that size: one scaling, from the decoded
    // picture, so an enlarged part is as sharp as the scaler makes it. Otherwise the main
    // window keeps the picture's size whatever part of it is shown, so that what the caller
    // draws keeps its size, and the second window gets the part at its own size.
    int outW = region == 0 ? picture->width : c.width;
    int outH = region == 0 ? picture->height : c.height;
    // When the window reports no usable size, outW and outH keep the defaults above.
    windowPixelSize(window, outW, outH);
    if (s.displayType == 2) {
        // Halves the size, with at least 2 pixels: 704 x 576 becomes 352 x 288.
        outW = std::max(2, outW / 2);
        outH = std::max(2, outH / 2);
    }
    Output &o = outputs_[region];
    int w = 0, h = 0, stride = 0;
    // Each region has its own converter and buffer, so the second region does not overwrite the
    // main image.
    if (!o.converter.toRgb32(view.get(), o.pixels, w, h, stride, outW, outH, s.highQuality)) return false;

    // The second region uses its own colour values only when colourOwn1 is set.
    const ColorValues &cv = (region == 1 && s.colourOwn1) ? s.colour[1] : s.colour[0];
    o.colour.configure(cv, gain);
    o.colour.apply(o.pixels.data(), w, h, stride);

    if (frame.meta && (s.ivs || s.md)) {
        // The crop's offset and the output-to-crop scale let the overlay map picture coordinates.
        // For example, 640 cropped pixels shown at 320 give 0.5.
        OverlayTarget t{o.pixels.data(), w, h, stride, double(c.left), double(c.top), double(w) / c.width,
                        double(h) / c.height};
        if (s.md && frame.meta->motion) drawMotion(t, *frame.meta->motion, picture->width, picture->height);
        if (s.ivs) drawTargets(t, frame.meta->targets);
    }
    // The image points into the region's buffer and stays valid until that region is rendered
    // again.
    image = SPLAY_IMAGE{o.pixels.data(), w, h, stride};
    return true;
}

void Renderer::render(const DecodedFrame &frame, unsigned mask, bool newFrame, std::int32_t port, int fps,
                      const Callbacks &cb) {
    const AVFrame *picture = frame.picture.get();
    if (!picture || picture->width <= 0 || picture->height <= 0) return;
    std::lock_guard<std::mutex> lock(renderMutex_);
    // renderThread_ marks the thread holding renderMutex_, and Leave clears it on every way out.
    renderThread_ = std::this_thread::get_id();
    struct Leave {
        std::atomic<std::thread::id> &t;
        ~Leave() { t = std::thread::id{}; }
    } leave{renderThread_};
    PictureSettings s;
    RegionSettings regions[2];
    SPLAY_HWND mainWnd;
    {
        std::lock_guard<std::mutex> l(settingsMutex_);
        s = settings_;
        regions[0] = regions_[0];
        regions[1] = regions_[1];
        mainWnd = main_;
    }
    const double gain = s.deflash ? deflashGain(picture, newFrame) : 1.0;
    // With deflash off, the average is dropped so that switching it back on starts afresh.
    if (!s.deflash) lumaAverage_ = -1;

    // The main region is converted only when a window or callback will receive it. The display
    // callback counts only for new frames.
    const bool wantMain = (mask & kRegionMain) && (mainWnd || cb.draw || (newFrame && cb.display));
    SPLAY_IMAGE image{};
    if (wantMain && renderRegion(0, mainWnd, picture, frame, s, regions[0], gain, image)) {
        if (cb.draw) {
            SPLAY_DC dc = image;
            cb.draw(port, &dc, cb.drawUser);
        }
        if (mainWnd && mainWnd->present) mainWnd->present(mainWnd->user, &image);
        if (newFrame && cb.display) {
            const SPLAY_FRAME_INFO fi = frameInfoOf(frame, fps);
            // The byte count is stride times height, including any row padding.
            cb.display(port, image.pixels, image.stride * image.height, image.width, image.height, fi.nStamp, fi.nType,
                       0);
        }
    }
    const RegionSettings &second = regions[1];
    // The second region needs an enabled window with a present function.
    if ((mask & kRegionSecond) && second.enabled && second.window && second.window->present &&
        renderRegion(1, second.window, picture, frame, s, second, gain, image))
        second.window->present(second.window->user, &image);

    if (newFrame && cb.decoded) {
        SPLAY_FRAME_INFO info = frameInfoOf(frame, fps);
        std::uint8_t *buf = nullptr;
        std::int32_t size = 0;
        // The picture itself goes along only into a buffer the caller registered for it.
        const int need = av_image_get_buffer_size(static_cast<AVPixelFormat>(picture->format), picture->width,
                                                  picture->height, 1);
        // The picture is copied only when it fits the registered buffer. Otherwise the callback
        // still gets the frame info, with a null buffer and size 0.
        if (cb.decodedBuf && need > 0 && cb.decodedBufSize >= need &&
            av_image_copy_to_buffer(cb.decodedBuf, need, picture->data, picture->linesize,
                                    static_cast<AVPixelFormat>(picture->format), picture->width, picture->height,
                                    1) >= 0) {
            buf = cb.decodedBuf;
            size = need;
        }
        cb.decoded(port, buf, size, &info, nullptr, 0);
    }
}

}  // namespace splay
