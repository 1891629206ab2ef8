#pragma once
// The functions the native engine registers with the playback library. All of them run on
// library threads and only store values: the index-ready flag and watermark record of the
// open file (user = the player core's CLibraryReports), the main window's frame data (through
// the process-wide main-window pointer) and the on-picture text drawn by the main window
// (user = the window, a CPlayerOwner).
#include "StreamPlay.h"

namespace TarnCallbacks {

void FileRef(int32_t port, void *user);
void Watermark(int32_t port, SPLAY_WATERMARK_INFO *info, void *user);
void Display(int32_t port, const uint8_t *buf, int32_t size, int32_t width, int32_t height,
             int32_t stamp, int32_t type, int32_t reserved);
void DecodedFrame(int32_t port, const uint8_t *buf, int32_t size, SPLAY_FRAME_INFO *info,
                  void *reserved1, int32_t reserved2);
void Draw(int32_t port, SPLAY_DC *dc, void *user);

}  // namespace TarnCallbacks
