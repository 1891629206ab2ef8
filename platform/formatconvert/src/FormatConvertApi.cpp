// The C entry points of libFormatConvert: handles, their conversion thread, progress and stop.
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AviConverter.h"
#include "FormatConvert.h"
#include "Siblings.h"

namespace fmtcvt {

// One conversion, shared by its thread and the handle that started it: a conversion held up by
// the disk past the wait of a stop is left to end on its own (its partial target is removed as
// it ends), and the handle can be released meanwhile.
struct Job {
    Job(const Siblings &l, FA_STREAM *s, const FA_MEDIA_INFO &i, std::string t, const Parameters &p)
        : lib(l), stream(s), info(i), target(std::move(t)), para(p) {}
    ~Job() { lib.close(stream); }

    const Siblings &lib;
    FA_STREAM *const stream;  // read by the thread only
    const FA_MEDIA_INFO info;
    const std::string target;
    const Parameters para;
    std::atomic<bool> stop{false};
    std::atomic<std::int32_t> percent{0};
    std::atomic<std::int32_t> state{FMTCVT_STATE_RUNNING};
    std::vector<LeftOut> leftOut;  // written by the thread before percent reaches 100

    std::mutex m;
    std::condition_variable cv;
    bool ended = false;  // guarded by m
    std::chrono::steady_clock::time_point stopDeadline{};  // guarded by m; set by the first stop

    // Asks the conversion to stop and waits for its end, at most kStopWaitMs after the first
    // request however often it is asked.
    void stopAndWait() {
        stop.store(true);
        std::unique_lock<std::mutex> lock(m);
        if (stopDeadline == std::chrono::steady_clock::time_point{})
            stopDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopWaitMs);
        cv.wait_until(lock, stopDeadline, [&] { return ended; });
    }

    // How long a stop waits: a disk that does not answer must not hold up the caller (a window).
    static constexpr int kStopWaitMs = 1000;
};

}  // namespace fmtcvt

// Touched by the thread that owns the handle; the conversion's own state lives in its Job.
struct FMTCVT_CONTEXT {
    const fmtcvt::Siblings *lib = nullptr;
    FA_STREAM *stream = nullptr;  // opened by Initial, handed to the Job by Start
    FA_MEDIA_INFO info{};
    std::string target;
    fmtcvt::Parameters para = fmtcvt::defaultParameters();
    std::shared_ptr<fmtcvt::Job> job;  // the last conversion started

    bool running() const { return job && job->state.load() == FMTCVT_STATE_RUNNING; }
    void stop() {
        if (job) job->stopAndWait();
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
    if (h->running()) return FMTCVT_ERR_STATE;
    h->job.reset();
    h->closeSource();
    if (sameFile(source, target)) return FMTCVT_ERR_SAME_FILE;
    switch (h->lib->open(source, &h->stream, &h->info)) {
    case FA_OK: break;
    case FA_ERR_OPEN: return FMTCVT_ERR_OPEN;
    case FA_ERR_ENCRYPTED: return FMTCVT_ERR_ENCRYPTED;
    default: return FMTCVT_ERR_FORMAT;
    }
    h->target = target;
    return FMTCVT_OK;
}

int32_t FMTCVT_SetPara(FMTCVT_HANDLE h, const int32_t *para) {
    if (!isLive(h) || !para) return FMTCVT_ERR_PARAM;
    if (h->running()) return FMTCVT_ERR_STATE;
    fmtcvt::Parameters p;
    std::copy(para, para + FMTCVT_PARA_COUNT, p.begin());
    if (!fmtcvt::validParameters(p)) return FMTCVT_ERR_PARAM;
    h->para = p;
    return FMTCVT_OK;
}

int32_t FMTCVT_Start(FMTCVT_HANDLE h) {
    if (!isLive(h)) return FMTCVT_ERR_PARAM;
    if (!h->stream || h->running()) return FMTCVT_ERR_STATE;
    std::shared_ptr<fmtcvt::Job> job;
    try {
        job = std::make_shared<fmtcvt::Job>(*h->lib, h->stream, h->info, h->target, h->para);
        h->stream = nullptr;  // one conversion per Initial; the Job closes it
        std::thread([job] {
            fmtcvt::AviConverter converter(job->lib, job->stream, job->info, job->target, job->para);
            job->state.store(converter.run(job->stop, job->percent, job->leftOut));
            std::lock_guard<std::mutex> lock(job->m);
            job->ended = true;
            job->cv.notify_all();
        }).detach();
    } catch (...) {
        if (!job) return FMTCVT_ERR_STATE;
        job->state.store(FMTCVT_STATE_FAILED);
        h->job = job;
        return FMTCVT_ERR_STATE;
    }
    h->job = job;
    return FMTCVT_OK;
}

int32_t FMTCVT_GetConvertPerc(FMTCVT_HANDLE h, int32_t *percent) {
    if (!isLive(h) || !percent) return FMTCVT_ERR_PARAM;
    *percent = h->job ? h->job->percent.load() : 0;
    return FMTCVT_OK;
}

int32_t FMTCVT_Stop(FMTCVT_HANDLE h) {
    if (!isLive(h)) return FMTCVT_ERR_PARAM;
    h->stop();
    return FMTCVT_OK;
}

int32_t FMTCVT_Release(FMTCVT_HANDLE h) {
    {
        std::lock_guard<std::mutex> lock(g_handlesMutex);
        if (!h || !g_handles.erase(h)) return FMTCVT_ERR_PARAM;
    }
    h->stop();
    h->closeSource();
    delete h;  // a conversion still held up keeps its Job
    return FMTCVT_OK;
}

int32_t FMTCVT_GetLeftOutCount(FMTCVT_HANDLE h, uint32_t *count) {
    if (!isLive(h) || !count) return FMTCVT_ERR_PARAM;
    if (!h->job || h->job->percent.load() != 100) return FMTCVT_ERR_STATE;
    *count = static_cast<uint32_t>(h->job->leftOut.size());
    return FMTCVT_OK;
}

int32_t FMTCVT_GetLeftOut(FMTCVT_HANDLE h, uint32_t index, FMTCVT_LEFT_OUT *stretch) {
    if (!isLive(h) || !stretch) return FMTCVT_ERR_PARAM;
    if (!h->job || h->job->percent.load() != 100) return FMTCVT_ERR_STATE;
    if (index >= h->job->leftOut.size()) return FMTCVT_ERR_PARAM;
    const fmtcvt::LeftOut &l = h->job->leftOut[index];
    *stretch = FMTCVT_LEFT_OUT{l.firstFrame, l.frameCount, l.fromByte, l.toByte};
    return FMTCVT_OK;
}

int32_t FMTCVT_GetState(FMTCVT_HANDLE h, int32_t *state) {
    if (!isLive(h) || !state) return FMTCVT_ERR_PARAM;
    *state = h->job ? h->job->state.load() : FMTCVT_STATE_IDLE;
    return FMTCVT_OK;
}

}  // extern "C"
