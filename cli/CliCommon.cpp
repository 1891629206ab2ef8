/*
 * Keeps the key accepted from the command line in one file-local string, which streamKey() prefers
 * over the environment and the settings store. Session takes a port of its own, registers its
 * index callback before opening the file, and can block until the library reports the whole index.
 * Every output goes through the temporary-file writer, and its failures are reported in one
 * format. The remaining helpers turn library error numbers, times and byte ranges into text and
 * read arguments.
 */
#include "CliCommon.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "StreamPlayInternal.h"
#include "korvex/StreamKey.h"

namespace korvex::cli {

namespace {
// Empty means no key option was accepted; only 16-character values are ever stored here.
std::string gKeyOption;
}  // namespace

bool setKeyOption(const char *key) {
    // A null or wrong-length key leaves any key accepted earlier in place.
    if (!key || std::strlen(key) != 16) return false;
    gKeyOption = key;
    return true;
}

int setKeyFileOption(const char *path) {
    // A key file is a line of 16 characters; reading a little more than that is enough to tell
    // a longer file apart, whatever it holds.
    constexpr std::size_t kMost = 64;
    // "-" reads standard input, which is left open afterwards because this code did not open it.
    const bool fromStdin = std::strcmp(path, "-") == 0;
    std::FILE *f = fromStdin ? stdin : std::fopen(path, "rb");
    if (!f) {
        std::fprintf(stderr, "korvex-cli: --key-file %s: %s\n", path, std::strerror(errno));
        return kExitFile;
    }
    char buf[kMost + 1];
    // Reading up to kMost + 1 bytes lets a 17-character key, or a key followed by more text, reach
    // the length check instead of being cut down to 16.
    const std::size_t n = std::fread(buf, 1, sizeof buf, f);
    const bool failed = std::ferror(f) != 0;
    // errno is saved before fclose, which may change it.
    const int readErrno = errno;
    if (!fromStdin) std::fclose(f);
    if (failed) {
        std::fprintf(stderr, "korvex-cli: --key-file %s: %s\n", path, std::strerror(readErrno));
        return kExitFile;
    }
    std::string key(buf, n);
    // At most one "\n" and then one "\r" are stripped, so a key ending in "\r\n" gives 16
    // characters, while a key followed by "\n\n" keeps a newline and is refused.
    if (key.size() >= 1 && key.back() == '\n') key.pop_back();
    if (key.size() >= 1 && key.back() == '\r') key.pop_back();
    // Only bytes from space to '~' count; any control byte or non-ASCII byte fails.
    const bool printable = std::all_of(key.begin(), key.end(), [](char c) { return c >= ' ' && c < 0x7F; });
    if (key.size() != 16 || !printable) {
        std::fprintf(stderr,
                     "korvex-cli: --key-file %s must hold a key of exactly 16 characters (a line end after it "
                     "allowed) and nothing else\n",
                     path);
        return kExitUsage;
    }
    gKeyOption = key;
    return kExitOk;
}

// An empty or wrong-length environment variable is skipped rather than treated as an error.
std::string streamKey() {
    if (!gKeyOption.empty()) return gKeyOption;
    // The library reads exactly 16 bytes of key; a variable of another length is not a key.
    if (const char *key = std::getenv("KORVEX_STREAM_KEY"); key && std::strlen(key) == 16) return key;
    return korvex::readStreamKey();
}

std::string streamKeyFor(const char *path) {
    SPLAY_PROBE_INFO info{};
    // A failed probe and an unencrypted file both give an empty key, so Session::open sets no key.
    if (SPlayInternal_Probe(path, &info) != SPLAY_NOERROR || !info.encrypted) return {};
    return streamKey();
}

void reportWriteError(const std::string &out, WriteError e) {
    std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, out.c_str(), korvex::WriteErrorText(e));
}

bool outputAllowed(const std::string &out, const WriteRules &rules) {
    const WriteError e = korvex::CheckWriteTarget(out, rules);
    if (e == WriteError::None) return true;
    reportWriteError(out, e);
    return false;
}

// The chain stops at the first of open, write and commit that fails, and file.Error() says which.
bool writeOutput(const std::string &out, const void *data, std::size_t size, const WriteRules &rules) {
    korvex::CTemporaryFile file(out, rules);
    if (file.IsOpen() && file.Write(data, size) && file.Commit()) return true;
    reportWriteError(out, file.Error());
    return false;
}

const char *errorText(std::uint32_t e) {
    switch (e) {
    case SPLAY_OPEN_FILE_ERROR: return "cannot open the file";
    case SPLAY_FILE_FORMAT_ERROR: return "not a recording (or damaged beyond use)";
    case SPLAY_KEY_ERROR: return "encrypted, and the key is missing or wrong";
    case SPLAY_SEEK_ERROR: return "no such frame or time in the recording";
    case SPLAY_DEC_VIDEO_ERROR: return "the picture cannot be decoded";
    case SPLAY_NO_PICTURE: return "no picture decoded";
    default: return "failed";
    }
}

// Setting done under the mutex keeps the wait in open() from missing the notification when the
// callback runs on another thread.
void Session::onIndexReady(int32_t, void *user) {
    auto *w = static_cast<IndexWait *>(user);
    std::lock_guard<std::mutex> lock(w->m);
    w->done = true;
    w->cv.notify_all();
}

// port_ stays -1 when no port was taken, so nothing is closed or freed then; after a failed open
// the port is still freed here.
Session::~Session() {
    if (port_ >= 0) {
        SPlay_CloseFile(port_);
        SPlay_FreePort(port_);
    }
}

int Session::open(const char *path, bool wholeIndex) {
    if (!SPlay_GetPort(&port_)) {
        std::fprintf(stderr, "korvex-cli: no free port\n");
        return kExitFile;
    }
    // Registered before OpenFile so that an index finished during opening still sets done.
    SPlay_SetFileRefCallBack(port_, onIndexReady, &wait_);
    const std::string key = streamKeyFor(path);
    // A key of any other length, including the empty one for an unencrypted file, sets no key.
    if (key.size() == 16) SPlay_SetSecretKey(port_, 1, key.c_str(), 128);
    if (!SPlay_OpenFile(port_, path)) {
        std::fprintf(stderr, "korvex-cli: %s: %s\n", path, errorText(SPlay_GetLastError(port_)));
        return kExitFile;
    }
    if (wholeIndex) {
        std::unique_lock<std::mutex> lock(wait_.m);
        // The predicate returns at once if the callback already ran and guards against spurious
        // wakeups; with wholeIndex false, open returns while indexing may still go on.
        wait_.cv.wait(lock, [&] { return wait_.done; });
    }
    return kExitOk;
}

std::string timeText(int32_t port) {
    SPLAY_TIME t{};
    if (!SPlay_GetSystemTime(port, &t)) return "none";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, t.millisecond);
    return buf;
}

std::string leftOutText(std::uint64_t from, std::uint64_t to, std::uint32_t firstFrame, std::uint32_t frameCount) {
    char text[128];
    // Turns the half-open range [from, to) into inclusive bounds: from 1000 and to 4000 print
    // "bytes 1000-3999"; when to is not above from, from is printed twice.
    const unsigned long long first = from, last = to > from ? to - 1 : from;
    if (frameCount == 0)
        std::snprintf(text, sizeof text, "bytes %llu-%llu frames none", first, last);
    else
        std::snprintf(text, sizeof text, "bytes %llu-%llu frames %u-%u", first, last, firstFrame,
                      firstFrame + frameCount - 1);
    return text;
}

// Every occurrence of flag is removed, argv[0] included; present is only ever set, never cleared,
// so the caller has to initialise it.
std::vector<char *> takeFlag(int argc, char **argv, const char *flag, bool &present) {
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], flag) == 0) present = true;
        else rest.push_back(argv[i]);
    }
    return rest;
}

bool parseNumber(const char *s, uint32_t &out) {
    if (!s || !*s) return false;
    char *end = nullptr;
    unsigned long long v = std::strtoull(s, &end, 10);
    // Trailing text as in "12x" and values above 4294967295 are refused; strtoull would turn "-1"
    // into a huge value, so a leading '-' is refused outright.
    if (*end || v > 0xFFFFFFFFull || s[0] == '-') return false;
    out = static_cast<uint32_t>(v);
    return true;
}

}  // namespace korvex::cli
