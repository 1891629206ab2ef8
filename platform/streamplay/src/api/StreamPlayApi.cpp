// The C entry points: a table of ports, each call finding its port and running under the
// port's lock. Nothing here may throw across the C boundary.
//
// Calls made from inside a callback (on one of the library's threads) never wait for the port:
// they try its lock and fail with SPLAY_ORDER_ERROR when it is taken, since the holder may be
// waiting for that very thread. Calls that end the library's threads (OpenFile, CloseFile,
// Stop, FreePort) cannot be made from a callback at all.
#include <array>
#include <memory>
#include <mutex>

#include "StreamPlay.h"
#include "StreamPlayInternal.h"
#include "api/LibraryThread.h"
#include "api/Port.h"
#include "api/PortTable.h"

using splay::Port;

namespace {

constexpr std::uint32_t kSdkVersion = 0x01000000;  // 1.0.0.0, most significant byte first

std::mutex g_tableMutex;
std::array<std::shared_ptr<Port>, SPLAY_MAX_PORT> g_ports;
std::uint32_t g_noPortError = SPLAY_NOERROR;

std::shared_ptr<Port> findPort(std::int32_t port) {
    if (port < 0 || port >= SPLAY_MAX_PORT) return nullptr;
    std::lock_guard<std::mutex> lock(g_tableMutex);
    return g_ports[static_cast<std::size_t>(port)];
}

template <typename R>
R noPort(R fail) {
    std::lock_guard<std::mutex> lock(g_tableMutex);
    g_noPortError = SPLAY_PORT_ERROR;
    return fail;
}

// Takes the port's lock for a call: on one of the library's threads (inside a callback) only
// when it is free, since the holder may be waiting for this very thread.
bool lockFor(Port &p, std::unique_lock<std::mutex> &lock) {
    if (!splay::t_onLibraryThread) {
        lock.lock();
        return true;
    }
    if (lock.try_lock()) return true;
    p.setError(SPLAY_ORDER_ERROR);
    return false;
}

// Runs `fn` on the port under its lock; a missing port answers `fail`.
template <typename R, typename Fn>
R withPort(std::int32_t port, R fail, Fn &&fn) {
    std::shared_ptr<Port> p = findPort(port);
    if (!p) return noPort(fail);
    try {
        std::unique_lock<std::mutex> lock(p->mutex, std::defer_lock);
        if (!lockFor(*p, lock)) return fail;
        // Callbacks the call makes on this thread (a redraw, a watermark met while locating)
        // must not wait for the lock it holds.
        splay::LibraryThreadScope inside;
        return fn(*p);
    } catch (...) {
        p->setError(SPLAY_ALLOC_MEMORY_ERROR);
        return fail;
    }
}

// Takes the port's lock for a call that ends the library's threads: a call holding it that
// waits for the index gives up, so that this one returns promptly.
void lockEnding(Port &p, std::unique_lock<std::mutex> &lock) {
    p.endingCallArrives();
    struct Entered {
        Port &p;
        ~Entered() { p.endingCallEntered(); }
    } entered{p};
    lock.lock();
}

// Calls that end the library's threads: never from a callback.
template <typename R, typename Fn>
R withPortEnding(std::int32_t port, R fail, Fn &&fn) {
    std::shared_ptr<Port> p = findPort(port);
    if (!p) return noPort(fail);
    if (splay::t_onLibraryThread) {
        p->setError(SPLAY_ORDER_ERROR);
        return fail;
    }
    try {
        std::unique_lock<std::mutex> lock(p->mutex, std::defer_lock);
        lockEnding(*p, lock);
        splay::LibraryThreadScope inside;
        return fn(*p);
    } catch (...) {
        p->setError(SPLAY_ALLOC_MEMORY_ERROR);
        return fail;
    }
}

// Reads of the shown picture: they never wait for the port, except to start a file that no
// call has needed yet (its first picture is what they report).
template <typename R, typename Fn>
R withShown(std::int32_t port, R fail, Fn &&fn) {
    std::shared_ptr<Port> p = findPort(port);
    if (!p) return noPort(fail);
    try {
        if (p->needsStart()) {
            std::unique_lock<std::mutex> lock(p->mutex, std::defer_lock);
            if (lockFor(*p, lock)) {
                splay::LibraryThreadScope inside;
                p->start();
            }
        }
        return fn(*p);
    } catch (...) {
        p->setError(SPLAY_ALLOC_MEMORY_ERROR);
        return fail;
    }
}

int result(bool ok) { return ok ? 1 : 0; }

}  // namespace

namespace splay {

std::shared_ptr<Port> portForTesting(std::int32_t port) { return findPort(port); }

}  // namespace splay

extern "C" {

int SPlay_GetPort(int32_t *port) {
    if (!port) return 0;
    std::lock_guard<std::mutex> lock(g_tableMutex);
    for (std::size_t i = 0; i < g_ports.size(); ++i) {
        if (!g_ports[i]) {
            try {
                g_ports[i] = std::make_shared<Port>(static_cast<std::int32_t>(i));
            } catch (...) {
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
    if (splay::t_onLibraryThread) return 0;
    std::shared_ptr<Port> p;
    {
        std::lock_guard<std::mutex> lock(g_tableMutex);
        if (port < 0 || port >= SPLAY_MAX_PORT || !g_ports[static_cast<std::size_t>(port)]) {
            g_noPortError = SPLAY_PORT_ERROR;
            return 0;
        }
        p = std::move(g_ports[static_cast<std::size_t>(port)]);
    }
    try {
        std::unique_lock<std::mutex> lock(p->mutex, std::defer_lock);
        lockEnding(*p, lock);
        splay::LibraryThreadScope inside;
        if (p->isOpen()) p->closeFile();
    } catch (...) {
        // The port is out of the table already; what is left of it goes with its last user.
    }
    return 1;
}

uint32_t SPlay_GetLastError(int32_t port) {
    std::shared_ptr<Port> p = findPort(port);
    if (!p) {
        std::lock_guard<std::mutex> lock(g_tableMutex);
        return g_noPortError ? g_noPortError : SPLAY_PORT_ERROR;
    }
    return p->lastError();
}

uint32_t SPlay_GetSdkVersion(void) { return kSdkVersion; }
uint32_t SPlay_GetFileHeadLength(void) { return SPLAY_FILE_HEAD_LENGTH; }

int SPlay_OpenFile(int32_t port, const char *path) {
    return withPortEnding(port, 0, [&](Port &p) { return result(p.openFile(path)); });
}
int SPlay_CloseFile(int32_t port) {
    return withPortEnding(port, 0, [&](Port &p) { return result(p.closeFile()); });
}
int SPlay_SetSecretKey(int32_t port, int32_t keyType, const char *key, uint32_t keyLenBits) {
    return withPort(port, 0, [&](Port &p) { return result(p.setSecretKey(keyType, key, keyLenBits)); });
}

uint32_t SPlay_GetFileTime(int32_t port) {
    return withPort(port, 0u, [&](Port &p) { return p.fileTimeMs() / 1000; });
}
uint32_t SPlay_GetFileTotalFrames(int32_t port) {
    return withPort(port, 0u, [&](Port &p) { return p.totalFrames(); });
}
uint32_t SPlay_GetPlayedTime(int32_t port) {
    return withShown(port, 0u, [&](Port &p) { return p.playedTimeMs() / 1000; });
}
uint32_t SPlay_GetPlayedTimeEx(int32_t port) {
    return withShown(port, 0u, [&](Port &p) { return p.playedTimeMs(); });
}
uint32_t SPlay_GetCurrentFrameNum(int32_t port) {
    return withShown(port, 0u, [&](Port &p) { return p.currentFrame(); });
}
int SPlay_SetCurrentFrameNum(int32_t port, uint32_t frame) {
    return withPort(port, 0, [&](Port &p) { return result(p.setCurrentFrame(frame)); });
}
int SPlay_SetPlayedTimeEx(int32_t port, uint32_t ms) {
    return withPort(port, 0, [&](Port &p) { return result(p.setPlayedTimeMs(ms)); });
}
int SPlayInternal_LocateFrame(int32_t port, uint32_t kind, uint32_t value, int32_t nearest, uint32_t *asked) {
    const auto match = nearest ? splay::FrameCursor::SeekMatch::NearestIntact : splay::FrameCursor::SeekMatch::Exact;
    return withPort(port, 0, [&](Port &p) { return result(p.locate(kind, value, match, asked)); });
}
int SPlay_GetKeyFramePos(int32_t port, uint32_t value, uint32_t kind, SPLAY_FRAME_POS *pos) {
    return withPort(port, 0, [&](Port &p) { return result(p.keyFramePos(value, kind, false, pos)); });
}
int SPlay_GetNextKeyFramePos(int32_t port, uint32_t value, uint32_t kind, SPLAY_FRAME_POS *pos) {
    return withPort(port, 0, [&](Port &p) { return result(p.keyFramePos(value, kind, true, pos)); });
}
int SPlay_GetPictureSize(int32_t port, int32_t *width, int32_t *height) {
    return withShown(port, 0, [&](Port &p) { return result(p.pictureSize(width, height)); });
}
int SPlay_GetSystemTime(int32_t port, SPLAY_TIME *time) {
    return withShown(port, 0, [&](Port &p) { return result(p.systemTime(time)); });
}
int SPlay_GetBMP(int32_t port, uint8_t *buf, uint32_t size, uint32_t *written) {
    return withPort(port, 0, [&](Port &p) { return result(p.snapshot(false, buf, size, written)); });
}
int SPlay_GetJPEG(int32_t port, uint8_t *buf, uint32_t size, uint32_t *written) {
    return withPort(port, 0, [&](Port &p) { return result(p.snapshot(true, buf, size, written)); });
}

int SPlay_Play(int32_t port, SPLAY_HWND hwnd) {
    return withPort(port, 0, [&](Port &p) { return result(p.play(hwnd)); });
}
int SPlay_Stop(int32_t port) {
    return withPortEnding(port, 0, [&](Port &p) { return result(p.stop()); });
}
int SPlay_Pause(int32_t port, uint32_t pause) {
    return withPort(port, 0, [&](Port &p) { return result(p.pause(pause != 0)); });
}
int SPlay_ReversePlay(int32_t port) {
    return withPort(port, 0, [&](Port &p) { return result(p.reversePlay()); });
}
int SPlay_Fast(int32_t port) {
    return withPort(port, 0, [&](Port &p) { return result(p.fast()); });
}
int SPlay_Slow(int32_t port) {
    return withPort(port, 0, [&](Port &p) { return result(p.slow()); });
}
int SPlay_OneByOne(int32_t port) {
    return withPort(port, 0, [&](Port &p) { return result(p.step(1)); });
}
int SPlay_OneByOneBack(int32_t port) {
    return withPort(port, 0, [&](Port &p) { return result(p.step(-1)); });
}
int SPlay_RefreshPlay(int32_t port) {
    return withPort(port, 0, [&](Port &p) { return result(p.refresh(-1)); });
}
int SPlay_RefreshPlayEx(int32_t port, uint32_t region) {
    return withPort(port, 0, [&](Port &p) { return result(p.refresh(region > 1 ? 2 : static_cast<int>(region))); });
}
int SPlay_ThrowBFrameNum(int32_t port, uint32_t num) {
    return withPort(port, 0, [&](Port &p) {
        p.setThrowB(num);
        return 1;
    });
}

int SPlay_PlaySound(int32_t port) {
    return withPort(port, 0, [&](Port &p) { return result(p.playSound()); });
}
int SPlay_StopSound(void) { return result(Port::stopSound()); }
int SPlay_SetVolume(int32_t port, uint32_t volume) {
    return withPort(port, 0, [&](Port &p) { return result(p.setVolume(volume)); });
}

int SPlay_SetDisplayRegion(int32_t port, uint32_t region, const SPLAY_RECT *src, SPLAY_HWND hwnd, int32_t enable) {
    return withPort(port, 0, [&](Port &p) { return result(p.setDisplayRegion(region, src, hwnd, enable != 0)); });
}
int SPlay_SetColor(int32_t port, uint32_t region, int32_t brightness, int32_t contrast, int32_t saturation,
                   int32_t hue) {
    return withPort(port, 0,
                    [&](Port &p) { return result(p.setColor(region, brightness, contrast, saturation, hue)); });
}
int SPlay_SetPicQuality(int32_t port, int32_t high) {
    return withPort(port, 0, [&](Port &p) {
        return result(p.updatePicture([&](splay::PictureSettings &s) { s.highQuality = high != 0; }));
    });
}
int SPlay_SetDeflash(int32_t port, int32_t on) {
    return withPort(port, 0, [&](Port &p) {
        return result(p.updatePicture([&](splay::PictureSettings &s) { s.deflash = on != 0; }));
    });
}
int SPlay_SetDisplayType(int32_t port, int32_t type) {
    return withPort(port, 0, [&](Port &p) {
        if (type != 1 && type != 2) {
            p.setError(SPLAY_PARA_OVER);
            return 0;
        }
        return result(p.updatePicture([&](splay::PictureSettings &s) { s.displayType = type; }));
    });
}
int SPlay_SetTimerType(int32_t port, uint32_t type, uint32_t) {
    return withPort(port, 0, [&](Port &p) {
        if (type != 1 && type != 2) {
            p.setError(SPLAY_PARA_OVER);
            return 0;
        }
        p.setTimerType(type);
        return 1;
    });
}
int SPlay_EnableIVS(int32_t port, int32_t on) {
    return withPort(port, 0, [&](Port &p) {
        return result(p.updatePicture([&](splay::PictureSettings &s) { s.ivs = on != 0; }));
    });
}
int SPlay_EnableMD(int32_t port, int32_t on) {
    return withPort(port, 0, [&](Port &p) {
        return result(p.updatePicture([&](splay::PictureSettings &s) { s.md = on != 0; }));
    });
}

int SPlay_SetFileEndMsg(int32_t port, SPLAY_HWND hwnd, uint32_t message) {
    return withPort(port, 0, [&](Port &p) {
        p.callbacks.update([&](splay::Callbacks &c) {
            c.fileEndWnd = hwnd;
            c.fileEndMsg = message;
        });
        return 1;
    });
}
int SPlay_SetEncChangeMsg(int32_t port, SPLAY_HWND hwnd, uint32_t message) {
    return withPort(port, 0, [&](Port &p) {
        p.callbacks.update([&](splay::Callbacks &c) {
            c.encChangeWnd = hwnd;
            c.encChangeMsg = message;
        });
        return 1;
    });
}
int SPlay_SetFileRefCallBack(int32_t port, SPLAY_FILEREF_CB cb, void *user) {
    return withPort(port, 0, [&](Port &p) {
        p.callbacks.update([&](splay::Callbacks &c) {
            c.fileRef = cb;
            c.fileRefUser = user;
        });
        // A caller waiting to hear that the index is complete wants it built now.
        if (cb) p.start();
        return 1;
    });
}
int SPlay_SetCheckWatermarkCallBack(int32_t port, SPLAY_WATERMARK_CB cb, void *user) {
    return withPort(port, 0, [&](Port &p) {
        p.callbacks.update([&](splay::Callbacks &c) {
            c.watermark = cb;
            c.watermarkUser = user;
        });
        return 1;
    });
}
int SPlay_SetDisplayCallBack(int32_t port, SPLAY_DISPLAY_CB cb) {
    return withPort(port, 0, [&](Port &p) {
        p.callbacks.update([&](splay::Callbacks &c) { c.display = cb; });
        return 1;
    });
}
int SPlay_SetDecCallBackEx(int32_t port, SPLAY_DEC_CB cb, uint8_t *buf, int32_t size) {
    return withPort(port, 0, [&](Port &p) {
        p.callbacks.update([&](splay::Callbacks &c) {
            c.decoded = cb;
            c.decodedBuf = buf;
            c.decodedBufSize = buf ? size : 0;
        });
        return 1;
    });
}
int SPlay_RegisterDrawFun(int32_t port, SPLAY_DRAW_CB cb, void *user) {
    return withPort(port, 0, [&](Port &p) {
        p.callbacks.update([&](splay::Callbacks &c) {
            c.draw = cb;
            c.drawUser = user;
        });
        return 1;
    });
}

}  // extern "C"
