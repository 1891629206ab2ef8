#pragma once
// A link-time test double of libStreamPlay: every SPlay_ call is recorded with its arguments
// and answers with a scripted result. Linked instead of the real library by the unit tests
// of the engine's translation layer.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "StreamPlay.h"

namespace fakesplay {

struct Call {
    std::string name;                // without the SPlay_ prefix
    std::vector<std::int64_t> args;  // integer arguments in order (the port first)
    std::string text;                // the path or key of OpenFile / SetSecretKey
};

// Everything a test scripted and everything recorded is forgotten.
void Reset();

std::vector<Call> Calls();
std::vector<std::string> CallNames();
// Calls of one function, in order.
std::vector<Call> CallsOf(const std::string &name);

// The result of a function: a queue of results used one per call, then the default (1 for
// calls that do something, 0 for getters), or a handler that decides from the call.
void SetResult(const std::string &name, std::int64_t result);
void QueueResults(const std::string &name, std::vector<std::int64_t> results);
void SetHandler(const std::string &name, std::function<std::int64_t(const Call &)> handler);

// What the out parameters receive on success.
void SetNextPort(std::int32_t port);
void SetPictureSize(std::int32_t width, std::int32_t height);
void SetSystemTime(const SPLAY_TIME &time);

// The callbacks and user pointers the engine registered last.
struct Registered {
    SPLAY_FILEREF_CB fileRef = nullptr;
    void *fileRefUser = nullptr;
    SPLAY_WATERMARK_CB watermark = nullptr;
    void *watermarkUser = nullptr;
    SPLAY_DISPLAY_CB display = nullptr;
    SPLAY_DEC_CB dec = nullptr;
    SPLAY_DRAW_CB draw = nullptr;
    void *drawUser = nullptr;
    SPLAY_HWND playWindow = nullptr;
    SPLAY_HWND fileEndWindow = nullptr;
};
Registered LastRegistered();

}  // namespace fakesplay
