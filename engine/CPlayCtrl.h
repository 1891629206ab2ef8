/*
 * Declares CPlayCtrl, an abstract engine interface whose 54 operations are numbered in the
 * trailing comments, plus aliases that give the playback library's position, time and rectangle
 * types the player's names. Every operation is pure virtual, so an engine implements all of them,
 * the reserved slots included. An engine is held through a std::unique_ptr<CPlayCtrl>, as
 * CPlayCtrlProxy::SetEngine takes it.
 */
#pragma once
// The one interface through which the player drives an engine. Operations report failure
// by their result and never throw; the order of the operations is fixed.
#include <cstdint>
#include <string>

#include "CWindowHandle.h"
#include "StreamPlay.h"

using KEYFRAME_POS = SPLAY_FRAME_POS;  // seven 32-bit fields, byte offset first, time in ms third
using STREAM_TIME = SPLAY_TIME;        // year, month, day, hour, minute, second, millisecond
using SOURCE_RECT = SPLAY_RECT;

// A bool result is the only failure report; the void operations return nothing, so a failed setter
// is invisible to the caller.
class CPlayCtrl {
public:
    // Virtual so that deleting an engine through a CPlayCtrl pointer, as
    // std::unique_ptr<CPlayCtrl> does, runs the engine's own destructor.
    virtual ~CPlayCtrl() = default;

    virtual bool GetPort() = 0;                                     // 1
    virtual bool OpenFile(const std::wstring &path) = 0;            // 2
    virtual bool CloseFile() = 0;                                   // 3
    virtual bool Play(HWND window) = 0;                             // 4
    virtual bool ReversePlay() = 0;                                 // 5
    virtual bool Pause(bool pause) = 0;                             // 6
    virtual bool Stop() = 0;                                        // 7
    virtual bool Fast() = 0;                                        // 8
    virtual bool Slow() = 0;                                        // 9
    virtual bool GotoStart() = 0;                                   // 10
    // The caller supplies the file's total frame count.
    virtual bool GotoEnd(std::uint32_t totalFrames) = 0;            // 11
    virtual bool OneByOne() = 0;                                    // 12
    virtual bool OneByOneBack() = 0;                                // 13
    // Reserved slots keep the numbering of the operations after them; their parameters carry no
    // names.
    virtual bool Reserved14() = 0;                                  // 14
    virtual bool PlaySound(bool on, std::int32_t volume) = 0;       // 15
    virtual bool Reserved16(std::int32_t, std::int32_t, std::int32_t, std::int32_t) = 0;  // 16
    virtual std::uint32_t GetPlayedTime() = 0;                      // 17
    virtual std::uint32_t GetCurrentFrameNum() = 0;                 // 18
    virtual std::uint32_t GetFileTime() = 0;                        // 19
    virtual std::uint32_t GetFileTotalFrames() = 0;                 // 20
    virtual bool SetCurrentFrameNum(std::uint32_t frame) = 0;       // 21
    // SetPlayedTime takes whole seconds and SetPlayedTimeMs milliseconds, so 90 s is 90 for the
    // first and 90000 for the second.
    virtual bool SetPlayedTime(std::uint32_t seconds) = 0;          // 22
    virtual bool SetPlayedTimeMs(std::uint32_t ms) = 0;             // 23
    virtual bool Reserved24(std::int32_t, std::int32_t) = 0;        // 24
    virtual void Reserved25() = 0;                                  // 25
    virtual void SetDeflash(bool on) = 0;                           // 26
    virtual void SetPicQuality(bool high) = 0;                      // 27
    virtual void SetDisplayType(std::int32_t type) = 0;             // 28
    virtual void SetTimerType(std::int32_t type) = 0;               // 29
    virtual void ThrowBFrameNum(std::int32_t count) = 0;            // 30
    // The caller owns buf of size bytes, and the picture's length comes back through written.
    virtual bool GetBMP(std::uint8_t *buf, std::uint32_t size, std::uint32_t *written) = 0;   // 31
    virtual bool GetJPEG(std::uint8_t *buf, std::uint32_t size, std::uint32_t *written) = 0;  // 32
    // src is passed by value, and region is the same kind of number RefreshPlayEx takes.
    virtual void SetDisplayRegion(std::uint32_t region, SOURCE_RECT src, HWND window,
                                  std::int32_t enable) = 0;         // 33
    virtual void RefreshPlay() = 0;                                 // 34
    virtual void RefreshPlayEx(std::uint32_t region) = 0;           // 35
    virtual bool GetPictureSize(std::int32_t *width, std::int32_t *height) = 0;  // 36
    virtual bool Reserved37(std::int32_t) = 0;                      // 37
    virtual void SetPlayOptimization(std::int32_t value) = 0;       // 38
    virtual void SetEncChangeMsg(HWND window) = 0;                  // 39
    virtual void SetFileEndMsg(HWND window) = 0;                    // 40
    // user: the CLibraryReports the file-index and watermark callbacks store into.
    virtual void SetFileRefCallBack(void *user) = 0;                // 41
    virtual void SetCheckWatermarkCallBack(void *user) = 0;         // 42
    virtual void SetDisplayCallBack() = 0;                          // 43
    virtual void SetDecCallBack() = 0;                              // 44
    virtual void SetColor(std::int32_t brightness, std::int32_t contrast, std::int32_t saturation,
                          std::int32_t hue) = 0;                    // 45
    virtual bool GetKeyFramePos(std::uint32_t value, std::uint32_t kind, KEYFRAME_POS *pos) = 0;      // 46
    virtual bool GetNextKeyFramePos(std::uint32_t value, std::uint32_t kind, KEYFRAME_POS *pos) = 0;  // 47
    // user: the CPlayerOwner that draws on the picture.
    virtual void RegisterDrawFun(void *user) = 0;                   // 48
    virtual std::uint32_t GetSdkVersion() = 0;                      // 49
    virtual bool EnableIVS(bool on) = 0;                            // 50
    virtual bool PrepareClose() = 0;                                // 51
    virtual bool EnableMD(bool on) = 0;                             // 52
    // The key is a plain C string, and no length travels with it.
    virtual void SetSecretKey(const char *key) = 0;                 // 53
    // Unlike the other getters it returns a signed 32-bit value and writes its result into *time.
    virtual std::int32_t GetSystemTime(STREAM_TIME *time) = 0;      // 54
};
