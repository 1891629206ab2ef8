/*
 * Sends diagnostic lines to stderr and to a capture hook kept in a mutex-guarded global.
 * printf-style lines are formatted into a 1024-byte buffer first, so longer ones are cut.
 */
#include "korvex/DebugOutput.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace korvex {
namespace {
std::mutex g_mutex;
std::function<void(const std::string &)> g_hook;

// Read once and cached, so setting KORVEX_DEBUG later has no effect.
bool toStderr() {
    static const bool on = std::getenv("KORVEX_DEBUG") != nullptr;
    return on;
}
}  // namespace

void debugOutput(const std::string &line) {
    std::function<void(const std::string &)> hook;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Copied under the lock and called outside it, so a hook may itself call setDebugCapture
        // without deadlock.
        hook = g_hook;
    }
    if (toStderr()) std::fprintf(stderr, "%s\n", line.c_str());
    if (hook) hook(line);
}

void debugOutputF(const char *format, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    debugOutput(buf);
}

void setDebugCapture(std::function<void(const std::string &)> hook) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_hook = std::move(hook);
}

}  // namespace korvex
