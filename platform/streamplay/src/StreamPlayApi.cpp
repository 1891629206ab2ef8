// The C entry points: a table of ports, each call finding its port and running under the
// port's lock. Nothing here may throw across the C boundary.
#include <array>
#include <memory>
#include <mutex>

#include "Port.h"
#include "StreamPlay.h"

using splay::Port;

namespace {

constexpr std::uint32_t kSdkVersion = 0x01000000;  // 1.0.0.0, most significant byte first

// Guards g_ports and g_noPortError. No function here holds it while taking a port's mutex, so the
// two locks are never nested.
std::mutex g_tableMutex;
// Shared pointers let a call that has already found a port keep it alive after SPlay_FreePort
// empties the slot.
std::array<std::shared_ptr<Port>, SPLAY_MAX_PORT> g_ports;
// Error reported for calls naming no live port; in this file it is only ever set to
// SPLAY_PORT_ERROR.
std::uint32_t g_noPortError = SPLAY_NOERROR;

std::shared_ptr<Port> findPort(std::int32_t port) {
    // The range is checked before locking. An empty slot yields null, exactly as an out-of-range
    // number does.
    if (port < 0 || port >= SPLAY_MAX_PORT) return nullptr;
    std::lock_guard<std::mutex> lock(g_tableMutex);
    return g_ports[static_cast<std::size_t>(port)];
}

// Runs `fn` on the port under its lock; a missing port answers `fail`.
template <typename R, typename Fn>
R withPort(std::int32_t port, R fail, Fn &&fn) {
    std::shared_ptr<Port> p = findPort(port);
    // The error goes to the shared no-port slot, since there is no port to hold it.
    if (!p) {
        std::lock_guard<std::mutex> lock(g_tableMutex);
        g_noPortError = SPLAY_PORT_ERROR;
        return fail;
    }
    // Any exception from fn becomes SPLAY_ALLOC_MEMORY_ERROR with the fail value. The port lock
    // has already been released by the guard when the catch runs.
    try {
        std::lock_guard<std::mutex> lock(p->mutex);
        return fn(*p);
    } catch (...) {
        p->setError(SPLAY_ALLOC_MEMORY_ERROR);
        return fail;
    }
}

// Answers every playback call with SPLAY_NOT_SUPPORTED and 0.
int notYet(Port &p) {
    p.setError(SPLAY_NOT_SUPPORTED);
    return 0;
}

}  // namespace

extern "C" {

int SPlay_GetPort(int32_t *port) {
    if (!port) return 0;
    std::lock_guard<std::mutex> lock(g_tableMutex);
    // The lowest free slot is taken. Example: with ports 0 and 1 in use, the caller gets 2.
    for (std::size_t i = 0; i < g_ports.size(); ++i) {
        if (!g_ports[i]) {
            try {
                g_ports[i] = std::make_shared<Port>(static_cast<std::int32_t>(i));
            } catch (...) {
                // An allocation failure returns 0 without recording any error.
                return 0;
            }
            *port = static_cast<std::int32_t>(i);
            return 1;
        }
    }
    g_noPortError = SPLAY_PORT_ERROR;
    return 0;
}

int SPlay_FreePort(int32_t port) {
    std::shared_ptr<Port> p;
    {
        std::lock_guard<std::mutex> lock(g_tableMutex);
        if (port < 0 || port >= SPLAY_MAX_PORT || !g_ports[static_cast<std::size_t>(port)]) {
            g_noPortError = SPLAY_PORT_ERROR;
            return 0;
        }
        // The slot is emptied under the table lock, so it can be handed out again at once while
        // this call finishes.
        p = std::move(g_ports[static_cast<std::size_t>(port)]);
    }
    // Waits for any call in progress on the port to finish before closing the file. The Port is
    // destroyed when the last shared pointer to it is released.
    std::lock_guard<std::mutex> lock(p->mutex);
    if (p->isOpen()) p->closeFile();
    return 1;
}

uint32_t SPlay_GetLastError(int32_t port) {
    std::shared_ptr<Port> p = findPort(port);
    if (!p) {
        std::lock_guard<std::mutex> lock(g_tableMutex);
        // With no port, the shared no-port error is returned, and SPLAY_PORT_ERROR stands in when
        // it was never set.
        return g_noPortError ? g_noPortError : SPLAY_PORT_ERROR;
    }
    std::lock_guard<std::mutex> lock(p->mutex);
    return p->lastError();
}

uint32_t SPlay_GetSdkVersion(void) { return kSdkVersion; }
uint32_t SPlay_GetFileHeadLength(void) { return SPLAY_FILE_HEAD_LENGTH; }

int SPlay_OpenFile(int32_t port, const char *path) {
    return withPort(port, 0, [&](Port &p) { return p.openFile(path) ? 1 : 0; });
}
int SPlay_CloseFile(int32_t port) {
    return withPort(port, 0, [&](Port &p) { return p.closeFile() ? 1 : 0; });
}
int SPlay_SetSecretKey(int32_t port, int32_t keyType, const char *key, uint32_t keyLenBits) {
    return withPort(port, 0, [&](Port &p) { return p.setSecretKey(keyType, key, keyLenBits) ? 1 : 0; });
}

uint32_t SPlay_GetFileTime(int32_t port) {
    // Whole seconds, truncated. Example: 90,500 ms gives 90.
    return withPort(port, 0u, [&](Port &p) { return p.fileTimeMs() / 1000; });
}
uint32_t SPlay_GetFileTotalFrames(int32_t port) {
    return withPort(port, 0u, [&](Port &p) { return p.totalFrames(); });
}
uint32_t SPlay_GetPlayedTime(int32_t port) {
    return withPort(port, 0u, [&](Port &p) { return p.playedTimeMs() / 1000; });
}
uint32_t SPlay_GetPlayedTimeEx(int32_t port) {
    return withPort(port, 0u, [&](Port &p) { return p.playedTimeMs(); });
}
uint32_t SPlay_GetCurrentFrameNum(int32_t port) {
    return withPort(port, 0u, [&](Port &p) { return p.currentFrame(); });
}
int SPlay_SetCurrentFrameNum(int32_t port, uint32_t frame) {
    return withPort(port, 0, [&](Port &p) { return p.setCurrentFrame(frame) ? 1 : 0; });
}
int SPlay_SetPlayedTimeEx(int32_t port, uint32_t ms) {
    return withPort(port, 0, [&](Port &p) { return p.setPlayedTimeMs(ms) ? 1 : 0; });
}
int SPlay_GetKeyFramePos(int32_t port, uint32_t value, uint32_t kind, SPLAY_FRAME_POS *pos) {
    // The two key-frame calls differ only in the direction of the search: at-or-before here,
    // strictly after in the next call.
    return withPort(port, 0, [&](Port &p) { return p.keyFramePos(value, kind, false, pos) ? 1 : 0; });
}
int SPlay_GetNextKeyFramePos(int32_t port, uint32_t value, uint32_t kind, SPLAY_FRAME_POS *pos) {
    return withPort(port, 0, [&](Port &p) { return p.keyFramePos(value, kind, true, pos) ? 1 : 0; });
}
int SPlay_GetPictureSize(int32_t port, int32_t *width, int32_t *height) {
    return withPort(port, 0, [&](Port &p) { return p.pictureSize(width, height) ? 1 : 0; });
}
int SPlay_GetSystemTime(int32_t port, SPLAY_TIME *time) {
    return withPort(port, 0, [&](Port &p) { return p.systemTime(time) ? 1 : 0; });
}
int SPlay_GetBMP(int32_t port, uint8_t *buf, uint32_t size, uint32_t *written) {
    return withPort(port, 0, [&](Port &p) { return p.snapshot(false, buf, size, written) ? 1 : 0; });
}
int SPlay_GetJPEG(int32_t port, uint8_t *buf, uint32_t size, uint32_t *written) {
    return withPort(port, 0, [&](Port &p) { return p.snapshot(true, buf, size, written) ? 1 : 0; });
}

// Every playback and display call finds its port, then fails with SPLAY_NOT_SUPPORTED; an unknown
// port gives SPLAY_PORT_ERROR instead.
int SPlay_Play(int32_t port, SPLAY_HWND) { return withPort(port, 0, notYet); }
int SPlay_Stop(int32_t port) { return withPort(port, 0, notYet); }
int SPlay_Pause(int32_t port, uint32_t) { return withPort(port, 0, notYet); }
int SPlay_ReversePlay(int32_t port) { return withPort(port, 0, notYet); }
int SPlay_Fast(int32_t port) { return withPort(port, 0, notYet); }
int SPlay_Slow(int32_t port) { return withPort(port, 0, notYet); }
int SPlay_OneByOne(int32_t port) { return withPort(port, 0, notYet); }
int SPlay_OneByOneBack(int32_t port) { return withPort(port, 0, notYet); }
int SPlay_RefreshPlay(int32_t port) { return withPort(port, 0, notYet); }
int SPlay_RefreshPlayEx(int32_t port, uint32_t) { return withPort(port, 0, notYet); }
int SPlay_PlaySound(int32_t port) { return withPort(port, 0, notYet); }
// Takes no port, so it returns 0 without recording an error anywhere.
int SPlay_StopSound(void) { return 0; }
int SPlay_SetDisplayRegion(int32_t port, uint32_t, const SPLAY_RECT *, SPLAY_HWND, int32_t) {
    return withPort(port, 0, notYet);
}

int SPlay_ThrowBFrameNum(int32_t port, uint32_t num) {
    // Stored without any range check.
    return withPort(port, 0, [&](Port &p) { p.display.throwB = num; return 1; });
}
int SPlay_SetVolume(int32_t port, uint32_t volume) {
    return withPort(port, 0, [&](Port &p) {
        if (volume > 0xFFFF) { p.setError(SPLAY_PARA_OVER); return 0; }
        p.display.volume = volume;
        return 1;
    });
}
int SPlay_SetColor(int32_t port, uint32_t region, int32_t brightness, int32_t contrast, int32_t saturation,
                   int32_t hue) {
    return withPort(port, 0, [&](Port &p) {
        auto ok = [](int32_t v) { return v >= 0 && v <= 128; };
        // All four values are validated before any is stored, so a rejected call leaves the
        // earlier colours unchanged.
        if (region > 1 || !ok(brightness) || !ok(contrast) || !ok(saturation) || !ok(hue)) {
            p.setError(SPLAY_PARA_OVER);
            return 0;
        }
        p.display.brightness = brightness;
        p.display.contrast = contrast;
        p.display.saturation = saturation;
        p.display.hue = hue;
        return 1;
    });
}
int SPlay_SetPicQuality(int32_t port, int32_t high) {
    return withPort(port, 0, [&](Port &p) { p.display.highQuality = high != 0; return 1; });
}
int SPlay_SetDeflash(int32_t port, int32_t on) {
    return withPort(port, 0, [&](Port &p) { p.display.deflash = on != 0; return 1; });
}
int SPlay_SetDisplayType(int32_t port, int32_t type) {
    return withPort(port, 0, [&](Port &p) {
        if (type != 1 && type != 2) { p.setError(SPLAY_PARA_OVER); return 0; }
        p.display.displayType = type;
        return 1;
    });
}
int SPlay_SetTimerType(int32_t port, uint32_t type, uint32_t) {
    // The third argument is ignored.
    return withPort(port, 0, [&](Port &p) { p.display.timerType = type; return 1; });
}
int SPlay_EnableIVS(int32_t port, int32_t on) {
    return withPort(port, 0, [&](Port &p) { p.display.ivs = on != 0; return 1; });
}
int SPlay_EnableMD(int32_t port, int32_t on) {
    return withPort(port, 0, [&](Port &p) { p.display.md = on != 0; return 1; });
}

int SPlay_SetFileEndMsg(int32_t port, SPLAY_HWND hwnd, uint32_t message) {
    return withPort(port, 0, [&](Port &p) {
        p.callbacks.fileEndWnd = hwnd;
        p.callbacks.fileEndMsg = message;
        return 1;
    });
}
int SPlay_SetEncChangeMsg(int32_t port, SPLAY_HWND hwnd, uint32_t message) {
    return withPort(port, 0, [&](Port &p) {
        p.callbacks.encChangeWnd = hwnd;
        p.callbacks.encChangeMsg = message;
        return 1;
    });
}
int SPlay_SetFileRefCallBack(int32_t port, SPLAY_FILEREF_CB cb, void *user) {
    return withPort(port, 0, [&](Port &p) {
        // Only files opened after this call use the new callback, because openFile copies it into
        // the index's callback.
        p.callbacks.fileRef = cb;
        p.callbacks.fileRefUser = user;
        return 1;
    });
}
int SPlay_SetCheckWatermarkCallBack(int32_t port, SPLAY_WATERMARK_CB cb, void *user) {
    return withPort(port, 0, [&](Port &p) {
        p.callbacks.watermark = cb;
        p.callbacks.watermarkUser = user;
        return 1;
    });
}
int SPlay_SetDisplayCallBack(int32_t port, SPLAY_DISPLAY_CB cb) {
    return withPort(port, 0, [&](Port &p) { p.callbacks.display = cb; return 1; });
}
int SPlay_SetDecCallBackEx(int32_t port, SPLAY_DEC_CB cb, uint8_t *, int32_t) {
    // The buffer and size arguments are ignored; only the callback is stored.
    return withPort(port, 0, [&](Port &p) { p.callbacks.decoded = cb; return 1; });
}
int SPlay_RegisterDrawFun(int32_t port, SPLAY_DRAW_CB cb, void *user) {
    return withPort(port, 0, [&](Port &p) {
        p.callbacks.draw = cb;
        p.callbacks.drawUser = user;
        return 1;
    });
}

}  // extern "C"
