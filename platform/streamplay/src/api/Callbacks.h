#pragma once
// What the caller registered on a port: callbacks, their user pointers and the windows that get
// the posted messages. Registered from API threads, read by the library's threads, so every
// reader takes a copy under the lock and calls outside it.
#include <cstdint>
#include <mutex>

#include "StreamPlay.h"

namespace splay {

struct Callbacks {
    SPLAY_FILEREF_CB fileRef = nullptr;
    void *fileRefUser = nullptr;
    SPLAY_WATERMARK_CB watermark = nullptr;
    void *watermarkUser = nullptr;
    SPLAY_DISPLAY_CB display = nullptr;
    SPLAY_DEC_CB decoded = nullptr;
    std::uint8_t *decodedBuf = nullptr;  // the caller's buffer for the picture, when it gave one
    std::int32_t decodedBufSize = 0;
    SPLAY_DRAW_CB draw = nullptr;
    void *drawUser = nullptr;
    SPLAY_HWND fileEndWnd = nullptr;
    std::uint32_t fileEndMsg = 0;
    SPLAY_HWND encChangeWnd = nullptr;
    std::uint32_t encChangeMsg = 0;
};

class CallbackSet {
public:
    Callbacks get() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return cb_;
    }
    template <typename Fn>
    void update(Fn &&fn) {
        std::lock_guard<std::mutex> lock(mutex_);
        fn(cb_);
    }

private:
    mutable std::mutex mutex_;
    Callbacks cb_;
};

// Posts a message through a window's sink (nothing when there is no window or no message).
inline void postTo(SPLAY_HWND wnd, std::uint32_t message) {
    if (wnd && wnd->post_message && message) wnd->post_message(wnd->user, message, 0, 0);
}

}  // namespace splay
