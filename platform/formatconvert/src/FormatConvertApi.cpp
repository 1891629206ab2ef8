// The C entry points of libFormatConvert: handles, their conversion thread, progress and stop.
#include <sys/stat.h>

#include <atomic>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>

#include "AviConverter.h"
#include "FormatConvert.h"
#include "Siblings.h"

struct FMTCVT_CONTEXT {
    const fmtcvt::Siblings *lib = nullptr;
    FA_STREAM *stream = nullptr;  // opened by Initial, read by the thread
    FA_MEDIA_INFO info{};
    std::string target;
    fmtcvt::Parameters para = fmtcvt::defaultParameters();
    std::thread worker;
    std::atomic<bool> stop{false};
    std::atomic<std::int32_t> percent{0};
    std::atomic<std::int32_t> state{FMTCVT_STATE_IDLE};

    void join() {
        if (worker.joinable()) {
            stop.store(true);
            worker.join();
        }
    }
    void closeSource() {
        if (stream) lib->close(stream);
        stream = nullptr;
    }
};

namespace {

std::mutex g_handlesMutex;
std::set<FMTCVT_CONTEXT *> g_handles;  // guarded by g_handlesMutex

bool isLive(FMTCVT_HANDLE h) {
    std::lock_guard<std::mutex> lock(g_handlesMutex);
    return h && g_handles.count(h) > 0;
}

bool sameFile(const char *a, const char *b) {
    struct stat sa {}, sb {};
    return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

extern "C" {

int32_t FMTCVT_Create(FMTCVT_HANDLE *handle) {
    if (!handle) return FMTCVT_ERR_PARAM;
    const fmtcvt::Siblings *lib = fmtcvt::siblings();
    if (!lib) return FMTCVT_ERR_LIBRARY;
    auto *h = new (std::nothrow) FMTCVT_CONTEXT;
    if (!h) return FMTCVT_ERR_PARAM;
    h->lib = lib;
    {
        std::lock_guard<std::mutex> lock(g_handlesMutex);
        g_handles.insert(h);
    }
    *handle = h;
    return FMTCVT_OK;
}

int32_t FMTCVT_Initial(FMTCVT_HANDLE h, const char *source, const char *target) {
    if (!isLive(h) || !source || !*source || !target || !*target) return FMTCVT_ERR_PARAM;
    if (h->state.load() == FMTCVT_STATE_RUNNING) return FMTCVT_ERR_STATE;
    h->join();
    h->closeSource();
    if (sameFile(source, target)) return FMTCVT_ERR_SAME_FILE;
    switch (h->lib->open(source, &h->stream, &h->info)) {
    case FA_OK: break;
    case FA_ERR_OPEN: return FMTCVT_ERR_OPEN;
    case FA_ERR_ENCRYPTED: return FMTCVT_ERR_ENCRYPTED;
    default: return FMTCVT_ERR_FORMAT;
    }
    h->target = target;
    h->percent.store(0);
    h->state.store(FMTCVT_STATE_IDLE);
    return FMTCVT_OK;
}

int32_t FMTCVT_SetPara(FMTCVT_HANDLE h, const int32_t *para) {
    if (!isLive(h) || !para) return FMTCVT_ERR_PARAM;
    if (h->state.load() == FMTCVT_STATE_RUNNING) return FMTCVT_ERR_STATE;
    fmtcvt::Parameters p;
    std::copy(para, para + FMTCVT_PARA_COUNT, p.begin());
    if (!fmtcvt::validParameters(p)) return FMTCVT_ERR_PARAM;
    h->para = p;
    return FMTCVT_OK;
}

int32_t FMTCVT_Start(FMTCVT_HANDLE h) {
    if (!isLive(h)) return FMTCVT_ERR_PARAM;
    if (!h->stream || h->state.load() == FMTCVT_STATE_RUNNING) return FMTCVT_ERR_STATE;
    h->join();
    h->stop.store(false);
    h->percent.store(0);
    h->state.store(FMTCVT_STATE_RUNNING);
    try {
        h->worker = std::thread([h] {
            fmtcvt::AviConverter converter(*h->lib, h->stream, h->info, h->target, h->para);
            const std::int32_t end = converter.run(h->stop, h->percent);
            h->closeSource();  // one conversion per Initial
            h->state.store(end);
        });
    } catch (...) {
        h->state.store(FMTCVT_STATE_FAILED);
        return FMTCVT_ERR_STATE;
    }
    return FMTCVT_OK;
}

int32_t FMTCVT_GetConvertPerc(FMTCVT_HANDLE h, int32_t *percent) {
    if (!isLive(h) || !percent) return FMTCVT_ERR_PARAM;
    *percent = h->percent.load();
    return FMTCVT_OK;
}

int32_t FMTCVT_Stop(FMTCVT_HANDLE h) {
    if (!isLive(h)) return FMTCVT_ERR_PARAM;
    h->join();
    return FMTCVT_OK;
}

int32_t FMTCVT_Release(FMTCVT_HANDLE h) {
    {
        std::lock_guard<std::mutex> lock(g_handlesMutex);
        if (!h || !g_handles.erase(h)) return FMTCVT_ERR_PARAM;
    }
    h->join();
    h->closeSource();
    delete h;
    return FMTCVT_OK;
}

int32_t FMTCVT_GetState(FMTCVT_HANDLE h, int32_t *state) {
    if (!isLive(h) || !state) return FMTCVT_ERR_PARAM;
    *state = h->state.load();
    return FMTCVT_OK;
}

}  // extern "C"
