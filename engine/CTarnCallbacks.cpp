/*
 * Adapts the native library's callbacks to the player. Each user pointer is cast back to
 * CLibraryReports or CPlayerOwner, and decoded video frames go to the process-wide main owner.
 */
#include "CTarnCallbacks.h"

#include "CLibraryReports.h"
#include "CPlayerOwner.h"

namespace TarnCallbacks {

void FileRef(int32_t, void *user) {
    if (user) static_cast<CLibraryReports *>(user)->SetIndexReady();
}

void Watermark(int32_t, SPLAY_WATERMARK_INFO *info, void *user) {
    if (user && info) static_cast<CLibraryReports *>(user)->StoreWatermark(info->pData, info->nSize);
}

void Display(int32_t, const uint8_t *, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

void DecodedFrame(int32_t, const uint8_t *, int32_t, SPLAY_FRAME_INFO *info, void *, int32_t) {
    if (!info) return;
    // Frames of any other type are dropped; only I, P and B video frames reach the window.
    if (info->nType != SPLAY_FRAME_TYPE_VIDEO_I && info->nType != SPLAY_FRAME_TYPE_VIDEO_P &&
        info->nType != SPLAY_FRAME_TYPE_VIDEO_B)
        return;
    // While no main owner is set, the frame is dropped.
    if (CPlayerOwner *owner = CPlayerOwner::Main()) owner->OnVideoFrameInfo(*info);
}

void Draw(int32_t, SPLAY_DC *dc, void *user) {
    if (user && dc) static_cast<CPlayerOwner *>(user)->DrawOnPicture(dc);
}

}  // namespace TarnCallbacks
