#pragma once
// A window for the engines without any toolkit: it keeps what it was given (the frame number
// read from each picture, its size, a copy of the last picture, the posted messages), and so
// counts the pictures and messages the library's threads hand to a window.
//
// Threading: the callbacks run on the library's threads; every reader may run on any thread.
// The records below the mutex are guarded by it.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "CWindowHandle.h"
#include "StreamPlay.h"

namespace rt {

struct Shot {
    int number = -1;  // read from the picture's frame-number pattern; -1 when unreadable
    int width = 0, height = 0;
};

struct Picture {
    std::vector<std::uint8_t> pixels;  // B, G, R, X
    int width = 0, height = 0, stride = 0;
    const std::uint8_t *at(int x, int y) const { return pixels.data() + std::size_t(y) * stride + std::size_t(x) * 4; }
    int number() const;
};

class HeadlessSurface {
public:
    HeadlessSurface();
    HeadlessSurface(const HeadlessSurface &) = delete;
    HeadlessSurface &operator=(const HeadlessSurface &) = delete;

    // The window as libStreamPlay takes it, and as the engines take it.
    SPLAY_HWND hwnd() { return &handle_.splay; }
    CWindowHandle *handle() { return &handle_; }
    std::vector<Shot> shots() const;
    std::size_t count() const;
    int lastNumber() const;
    Picture last() const;
    int messages(std::uint32_t message) const;
    int messages() const;  // of every kind
    // Waits (real time) until `pred` holds for the shots; false on timeout.
    bool waitUntil(const std::function<bool(const std::vector<Shot> &)> &pred, int ms = 10000) const;

private:
    static void present(void *user, const SPLAY_IMAGE *image);
    static void post(void *user, std::uint32_t message, std::uintptr_t, std::intptr_t);

    CWindowHandle handle_;
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    std::vector<Shot> shots_;
    Picture last_;
    std::vector<std::uint32_t> messages_;
};

}  // namespace rt
