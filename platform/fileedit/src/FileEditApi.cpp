// The C entry points of libFileEdit: handles, the merge list and the merge.
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "FileEdit.h"
#include "MergeSource.h"
#include "RecordingMerger.h"

// The list and leftOut belong to the owning thread. merging, cancel and percent are atomics
// because CancelMerge and GetMergeProgress read or set them from other threads during a merge.
struct FILE_EDIT_CONTEXT {
    std::vector<fileedit::MergeSource> list;  // touched by the thread that owns the handle
    std::vector<fileedit::LeftOut> leftOut;   // of the last merge; likewise
    std::atomic<bool> merging{false};
    std::atomic<bool> cancel{false};
    std::atomic<std::int32_t> percent{0};
};

namespace {

// Live handles, so that a stale or foreign one is refused instead of followed.
std::mutex g_handlesMutex;
// Holds every handle from CreateHandle until DestroyHandle. isLive looks a pointer up here before
// it is dereferenced.
std::set<FILE_EDIT_CONTEXT *> g_handles;  // guarded by g_handlesMutex

bool isLive(FILE_EDIT_HANDLE h) {
    std::lock_guard<std::mutex> lock(g_handlesMutex);
    return h && g_handles.count(h) > 0;
}

}  // namespace

extern "C" {

FILE_EDIT_HANDLE FILE_EDIT_CreateHandle(void) {
    // nothrow new keeps allocation failure inside the C interface as a null handle.
    auto *h = new (std::nothrow) FILE_EDIT_CONTEXT;
    if (!h) return nullptr;
    std::lock_guard<std::mutex> lock(g_handlesMutex);
    g_handles.insert(h);
    return h;
}

int32_t FILE_EDIT_ClearMergeList(FILE_EDIT_HANDLE h) {
    if (!isLive(h)) return FILE_EDIT_ERR_PARAM;
    // merging is the busy flag: calls that change the list or read leftOut refuse with ERR_BUSY
    // while a merge runs.
    if (h->merging.load()) return FILE_EDIT_ERR_BUSY;
    h->list.clear();
    return FILE_EDIT_OK;
}

int32_t FILE_EDIT_AddToMergeList(FILE_EDIT_HANDLE h, const char *path, int32_t, uint32_t) {
    if (!isLive(h) || !path || !*path) return FILE_EDIT_ERR_PARAM;
    if (h->merging.load()) return FILE_EDIT_ERR_BUSY;
    // At most FILE_EDIT_MAX_FILES entries. The 1001st add fails with ERR_LIST and leaves the list
    // unchanged.
    if (h->list.size() >= FILE_EDIT_MAX_FILES) return FILE_EDIT_ERR_LIST;
    fileedit::MergeSource src;
    // Each file is inspected and, after the first, checked against the list's first file. A
    // refused file is not appended.
    if (const int32_t e = fileedit::inspectSource(path, src)) return e;
    if (!h->list.empty())
        if (const int32_t e = fileedit::compatible(h->list.front(), src)) return e;
    h->list.push_back(std::move(src));
    return FILE_EDIT_OK;
}

int32_t FILE_EDIT_MergeFileInList(FILE_EDIT_HANDLE h, const char *outPath) {
    if (!isLive(h) || !outPath || !*outPath) return FILE_EDIT_ERR_PARAM;
    // exchange sets the busy flag and returns its old value in one step, so two merges on one
    // handle cannot both start.
    if (h->merging.exchange(true)) return FILE_EDIT_ERR_BUSY;
    // A cancel left over from an earlier merge is cleared here before the merger sees the flag.
    h->cancel.store(false);
    fileedit::RecordingMerger merger(h->list, h->cancel, h->percent);
    const int32_t result = merger.run(outPath);
    // A merge that wrote nothing left nothing out of an output.
    if (result == FILE_EDIT_OK) h->leftOut = merger.leftOut();
    else h->leftOut.clear();
    // Cleared last, after leftOut has been replaced, so a caller that sees merging false reads the
    // new list.
    h->merging.store(false);
    return result;
}

int32_t FILE_EDIT_DestroyHandle(FILE_EDIT_HANDLE h) {
    {
        std::lock_guard<std::mutex> lock(g_handlesMutex);
        // The check and the erase happen under one lock, so the handle leaves the live set before
        // it is freed.
        if (!h || !g_handles.count(h)) return FILE_EDIT_ERR_PARAM;
        if (h->merging.load()) return FILE_EDIT_ERR_BUSY;
        g_handles.erase(h);
    }
    delete h;
    return FILE_EDIT_OK;
}

int32_t FILE_EDIT_CancelMerge(FILE_EDIT_HANDLE h) {
    if (!isLive(h)) return FILE_EDIT_ERR_PARAM;
    if (h->merging.load()) h->cancel.store(true);
    return FILE_EDIT_OK;
}

int32_t FILE_EDIT_GetMergeProgress(FILE_EDIT_HANDLE h, int32_t *percent) {
    if (!isLive(h) || !percent) return FILE_EDIT_ERR_PARAM;
    *percent = h->percent.load();
    return FILE_EDIT_OK;
}

int32_t FILE_EDIT_GetLeftOutCount(FILE_EDIT_HANDLE h, uint32_t *count) {
    if (!isLive(h) || !count) return FILE_EDIT_ERR_PARAM;
    if (h->merging.load()) return FILE_EDIT_ERR_BUSY;
    *count = static_cast<uint32_t>(h->leftOut.size());
    return FILE_EDIT_OK;
}

int32_t FILE_EDIT_GetLeftOut(FILE_EDIT_HANDLE h, uint32_t index, FILE_EDIT_LEFT_OUT *stretch) {
    if (!isLive(h) || !stretch) return FILE_EDIT_ERR_PARAM;
    if (h->merging.load()) return FILE_EDIT_ERR_BUSY;
    if (index >= h->leftOut.size()) return FILE_EDIT_ERR_PARAM;
    const fileedit::LeftOut &l = h->leftOut[index];
    *stretch = FILE_EDIT_LEFT_OUT{static_cast<uint32_t>(l.source), l.firstFrame, l.frameCount, 0, l.fromByte, l.toByte};
    return FILE_EDIT_OK;
}

}  // extern "C"
