/*
 * Stands in for the SPlay_ C functions at link time: each one passes its name and integer
 * arguments to Record, which appends a Call to one mutex-guarded State and picks the answer. The
 * test-side setters script that State, and Calls, CallsOf and LastRegistered read it back, all
 * under the same g_mutex. Functions with out parameters fill them only when their answer is
 * nonzero. Callback registrations are stored before the call is recorded, so they are kept even
 * when the call is scripted to fail.
 */
#include "FakeStreamPlay.h"

#include <cstring>
#include <deque>
#include <mutex>

namespace fakesplay {
namespace {

// Everything a test scripts or reads back. A value-initialised State holds the defaults that Reset
// restores.
struct State {
    std::vector<Call> calls;
    std::map<std::string, std::int64_t> results;
    // Per-name results, used one per call ahead of handlers and fixed results. Once a queue runs
    // empty, the name falls back to those.
    std::map<std::string, std::deque<std::int64_t>> queues;
    std::map<std::string, std::function<std::int64_t(const Call &)>> handlers;
    // Values written into the out parameters of GetPort, GetPictureSize and GetSystemTime until a
    // test sets others.
    std::int32_t nextPort = 7;
    std::int32_t width = 704, height = 576;
    SPLAY_TIME time{2026, 12, 1, 8, 30, 0, 0};
    Registered registered;
};

std::mutex g_mutex;
State g_state;

// A name counts as a getter when it starts with Get, and getters answer 0 by default while
// everything else answers 1. The listed Get functions are excluded, so they default to success and
// fill any out parameters. An unscripted GetPictureSize yields 704 by 576, while an unscripted
// GetFileTime yields 0.
bool IsGetter(const std::string &name) {
    return name.rfind("Get", 0) == 0 && name != "GetPort" && name != "GetBMP" &&
           name != "GetJPEG" && name != "GetPictureSize" && name != "GetSystemTime" &&
           name != "GetKeyFramePos" && name != "GetNextKeyFramePos";
}

// The answer comes from a non-empty queue first, then a handler, then a fixed result, then the
// getter default. For example, QueueResults("Fast", {0}) with SetResult("Fast", 2) makes the first
// Fast return 0 and later ones 2.
std::int64_t Record(Call call) {
    std::function<std::int64_t(const Call &)> handler;
    std::int64_t result;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_state.calls.push_back(call);
        auto q = g_state.queues.find(call.name);
        if (q != g_state.queues.end() && !q->second.empty()) {
            result = q->second.front();
            q->second.pop_front();
            return result;
        }
        auto h = g_state.handlers.find(call.name);
        if (h != g_state.handlers.end()) handler = h->second;
        auto r = g_state.results.find(call.name);
        result = r != g_state.results.end() ? r->second : (IsGetter(call.name) ? 0 : 1);
    }
    // The handler runs after the lock is released, so it may call SetResult, QueueResults or Calls
    // without deadlocking on the non-recursive mutex. Because it runs on a copy, replacing it
    // meanwhile does not affect this call.
    return handler ? handler(call) : result;
}

// Widens every argument to int64 in order and leaves the text empty. The callers below pass
// pointers and handles as intptr_t.
template <typename... A>
std::int64_t Rec(const char *name, A... args) {
    return Record(Call{name, {static_cast<std::int64_t>(args)...}, {}});
}

}  // namespace

// Replaces the whole State, including unused queued results, handlers and registered callbacks.
void Reset() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state = State{};
}

// Returns a copy taken under the lock, so CallNames and CallsOf filter a snapshot while other
// threads keep calling.
std::vector<Call> Calls() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.calls;
}

std::vector<std::string> CallNames() {
    std::vector<std::string> names;
    for (const auto &c : Calls()) names.push_back(c.name);
    return names;
}

std::vector<Call> CallsOf(const std::string &name) {
    std::vector<Call> out;
    for (const auto &c : Calls())
        if (c.name == name) out.push_back(c);
    return out;
}

void SetResult(const std::string &name, std::int64_t result) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.results[name] = result;
}

// Appends to any results still queued for the name instead of replacing them.
void QueueResults(const std::string &name, std::vector<std::int64_t> results) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto &q = g_state.queues[name];
    q.insert(q.end(), results.begin(), results.end());
}

void SetHandler(const std::string &name, std::function<std::int64_t(const Call &)> handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.handlers[name] = std::move(handler);
}

void SetNextPort(std::int32_t port) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.nextPort = port;
}

void SetPictureSize(std::int32_t width, std::int32_t height) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.width = width;
    g_state.height = height;
}

void SetSystemTime(const SPLAY_TIME &time) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.time = time;
}

Registered LastRegistered() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.registered;
}

namespace {
// Applies f to the registered callbacks under the lock. The SPlay_ functions call it before Rec,
// which takes the same lock in turn.
template <typename F>
void Register(F f) {
    std::lock_guard<std::mutex> lock(g_mutex);
    f(g_state.registered);
}
}  // namespace

}  // namespace fakesplay

using fakesplay::Rec;
using fakesplay::Record;

extern "C" {

// Recorded without arguments. The port is written only on a nonzero answer and a non-null pointer,
// read under the lock after Record has released it.
int SPlay_GetPort(int32_t *port) {
    int r = static_cast<int>(Rec("GetPort"));
    if (r && port) {
        std::lock_guard<std::mutex> lock(fakesplay::g_mutex);
        *port = fakesplay::g_state.nextPort;
    }
    return r;
}
int SPlay_FreePort(int32_t port) { return static_cast<int>(Rec("FreePort", port)); }
// A null path is recorded as empty text, which cannot be told apart from an empty path.
int SPlay_OpenFile(int32_t port, const char *path) {
    return static_cast<int>(Record({"OpenFile", {port}, path ? path : ""}));
}
int SPlay_CloseFile(int32_t port) { return static_cast<int>(Rec("CloseFile", port)); }
uint32_t SPlay_GetLastError(int32_t port) { return static_cast<uint32_t>(Rec("GetLastError", port)); }
uint32_t SPlay_GetSdkVersion(void) { return static_cast<uint32_t>(Rec("GetSdkVersion")); }
uint32_t SPlay_GetFileHeadLength(void) { return static_cast<uint32_t>(Rec("GetFileHeadLength")); }
int SPlay_SetSecretKey(int32_t port, int32_t keyType, const char *key, uint32_t keyLenBits) {
    return static_cast<int>(Record({"SetSecretKey", {port, keyType, keyLenBits}, key ? key : ""}));
}
uint32_t SPlay_GetFileTime(int32_t port) { return static_cast<uint32_t>(Rec("GetFileTime", port)); }
uint32_t SPlay_GetFileTotalFrames(int32_t port) {
    return static_cast<uint32_t>(Rec("GetFileTotalFrames", port));
}
uint32_t SPlay_GetPlayedTime(int32_t port) { return static_cast<uint32_t>(Rec("GetPlayedTime", port)); }
uint32_t SPlay_GetPlayedTimeEx(int32_t port) {
    return static_cast<uint32_t>(Rec("GetPlayedTimeEx", port));
}
uint32_t SPlay_GetCurrentFrameNum(int32_t port) {
    return static_cast<uint32_t>(Rec("GetCurrentFrameNum", port));
}
int SPlay_SetCurrentFrameNum(int32_t port, uint32_t frame) {
    return static_cast<int>(Rec("SetCurrentFrameNum", port, frame));
}
int SPlay_SetPlayedTimeEx(int32_t port, uint32_t ms) {
    return static_cast<int>(Rec("SetPlayedTimeEx", port, ms));
}
// The frame-position out parameter is never written, whatever the answer.
int SPlay_GetKeyFramePos(int32_t port, uint32_t value, uint32_t kind, SPLAY_FRAME_POS *) {
    return static_cast<int>(Rec("GetKeyFramePos", port, value, kind));
}
int SPlay_GetNextKeyFramePos(int32_t port, uint32_t value, uint32_t kind, SPLAY_FRAME_POS *) {
    return static_cast<int>(Rec("GetNextKeyFramePos", port, value, kind));
}
// Width and height are written only together: both pointers must be non-null and the answer
// nonzero.
int SPlay_GetPictureSize(int32_t port, int32_t *width, int32_t *height) {
    int r = static_cast<int>(Rec("GetPictureSize", port));
    if (r && width && height) {
        std::lock_guard<std::mutex> lock(fakesplay::g_mutex);
        *width = fakesplay::g_state.width;
        *height = fakesplay::g_state.height;
    }
    return r;
}
int SPlay_GetSystemTime(int32_t port, SPLAY_TIME *time) {
    int r = static_cast<int>(Rec("GetSystemTime", port));
    if (r && time) {
        std::lock_guard<std::mutex> lock(fakesplay::g_mutex);
        *time = fakesplay::g_state.time;
    }
    return r;
}
// The requested size is recorded. On success with room for two bytes, the buffer receives only the
// BMP signature and written becomes 2; a smaller buffer stays untouched.
int SPlay_GetBMP(int32_t port, uint8_t *buf, uint32_t size, uint32_t *written) {
    int r = static_cast<int>(Rec("GetBMP", port, size));
    if (r && buf && size >= 2 && written) {
        std::memcpy(buf, "BM", 2);
        *written = 2;
    }
    return r;
}
// Works like GetBMP, but the two bytes are the JPEG start-of-image marker.
int SPlay_GetJPEG(int32_t port, uint8_t *buf, uint32_t size, uint32_t *written) {
    int r = static_cast<int>(Rec("GetJPEG", port, size));
    if (r && buf && size >= 2 && written) {
        buf[0] = 0xFF;
        buf[1] = 0xD8;
        *written = 2;
    }
    return r;
}
// The window is stored before the call is recorded, so LastRegistered shows it even when Play is
// scripted to fail.
int SPlay_Play(int32_t port, SPLAY_HWND hwnd) {
    fakesplay::Register([&](fakesplay::Registered &r) { r.playWindow = hwnd; });
    return static_cast<int>(Rec("Play", port, reinterpret_cast<intptr_t>(hwnd)));
}
int SPlay_Stop(int32_t port) { return static_cast<int>(Rec("Stop", port)); }
int SPlay_Pause(int32_t port, uint32_t pause) { return static_cast<int>(Rec("Pause", port, pause)); }
int SPlay_ReversePlay(int32_t port) { return static_cast<int>(Rec("ReversePlay", port)); }
int SPlay_Fast(int32_t port) { return static_cast<int>(Rec("Fast", port)); }
int SPlay_Slow(int32_t port) { return static_cast<int>(Rec("Slow", port)); }
int SPlay_OneByOne(int32_t port) { return static_cast<int>(Rec("OneByOne", port)); }
int SPlay_OneByOneBack(int32_t port) { return static_cast<int>(Rec("OneByOneBack", port)); }
int SPlay_RefreshPlay(int32_t port) { return static_cast<int>(Rec("RefreshPlay", port)); }
int SPlay_RefreshPlayEx(int32_t port, uint32_t region) {
    return static_cast<int>(Rec("RefreshPlayEx", port, region));
}
int SPlay_ThrowBFrameNum(int32_t port, uint32_t num) {
    return static_cast<int>(Rec("ThrowBFrameNum", port, num));
}
int SPlay_PlaySound(int32_t port) { return static_cast<int>(Rec("PlaySound", port)); }
int SPlay_StopSound(void) { return static_cast<int>(Rec("StopSound")); }
int SPlay_SetVolume(int32_t port, uint32_t volume) {
    return static_cast<int>(Rec("SetVolume", port, volume));
}
// A null source rectangle is recorded as four -1 values, which keeps the argument positions fixed:
// port, region, left, top, right, bottom, window, enable.
int SPlay_SetDisplayRegion(int32_t port, uint32_t region, const SPLAY_RECT *src, SPLAY_HWND hwnd,
                           int32_t enable) {
    return static_cast<int>(Rec("SetDisplayRegion", port, region, src ? src->left : -1,
                                src ? src->top : -1, src ? src->right : -1, src ? src->bottom : -1,
                                reinterpret_cast<intptr_t>(hwnd), enable));
}
int SPlay_SetColor(int32_t port, uint32_t region, int32_t brightness, int32_t contrast,
                   int32_t saturation, int32_t hue) {
    return static_cast<int>(Rec("SetColor", port, region, brightness, contrast, saturation, hue));
}
int SPlay_SetPicQuality(int32_t port, int32_t high) {
    return static_cast<int>(Rec("SetPicQuality", port, high));
}
int SPlay_SetDeflash(int32_t port, int32_t on) { return static_cast<int>(Rec("SetDeflash", port, on)); }
int SPlay_SetDisplayType(int32_t port, int32_t type) {
    return static_cast<int>(Rec("SetDisplayType", port, type));
}
int SPlay_SetTimerType(int32_t port, uint32_t type, uint32_t reserved) {
    return static_cast<int>(Rec("SetTimerType", port, type, reserved));
}
int SPlay_EnableIVS(int32_t port, int32_t on) { return static_cast<int>(Rec("EnableIVS", port, on)); }
int SPlay_EnableMD(int32_t port, int32_t on) { return static_cast<int>(Rec("EnableMD", port, on)); }
int SPlay_SetFileEndMsg(int32_t port, SPLAY_HWND hwnd, uint32_t message) {
    fakesplay::Register([&](fakesplay::Registered &r) { r.fileEndWindow = hwnd; });
    return static_cast<int>(Rec("SetFileEndMsg", port, reinterpret_cast<intptr_t>(hwnd), message));
}
int SPlay_SetEncChangeMsg(int32_t port, SPLAY_HWND hwnd, uint32_t message) {
    return static_cast<int>(Rec("SetEncChangeMsg", port, reinterpret_cast<intptr_t>(hwnd), message));
}
// Only the port is recorded. The callback and its user pointer are reachable only through
// LastRegistered, where a test can invoke them itself.
int SPlay_SetFileRefCallBack(int32_t port, SPLAY_FILEREF_CB cb, void *user) {
    fakesplay::Register([&](fakesplay::Registered &r) { r.fileRef = cb; r.fileRefUser = user; });
    return static_cast<int>(Rec("SetFileRefCallBack", port));
}
int SPlay_SetCheckWatermarkCallBack(int32_t port, SPLAY_WATERMARK_CB cb, void *user) {
    fakesplay::Register([&](fakesplay::Registered &r) { r.watermark = cb; r.watermarkUser = user; });
    return static_cast<int>(Rec("SetCheckWatermarkCallBack", port));
}
int SPlay_SetDisplayCallBack(int32_t port, SPLAY_DISPLAY_CB cb) {
    fakesplay::Register([&](fakesplay::Registered &r) { r.display = cb; });
    return static_cast<int>(Rec("SetDisplayCallBack", port));
}
// The buffer's address and size are recorded, but the buffer itself is never written.
int SPlay_SetDecCallBackEx(int32_t port, SPLAY_DEC_CB cb, uint8_t *buf, int32_t size) {
    fakesplay::Register([&](fakesplay::Registered &r) { r.dec = cb; });
    return static_cast<int>(Rec("SetDecCallBackEx", port, reinterpret_cast<intptr_t>(buf), size));
}
int SPlay_RegisterDrawFun(int32_t port, SPLAY_DRAW_CB cb, void *user) {
    fakesplay::Register([&](fakesplay::Registered &r) { r.draw = cb; r.drawUser = user; });
    return static_cast<int>(Rec("RegisterDrawFun", port));
}

}  // extern "C"
