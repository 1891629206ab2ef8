/*
 * Holds the state of one port. Callbacks and DisplaySettings are plain records that the API layer
 * writes directly. Port owns the open recording, the last decoded picture and the key. Calls are
 * made under the member `mutex`, which StreamPlayApi's withPort locks before each entry point
 * runs.
 */
#pragma once
// One library channel: an opened recording with its index, its reading cursor, the picture
// shown last, and the settings and callbacks the caller registered.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "DecodedFrame.h"
#include "FrameCursor.h"
#include "FrameIndex.h"
#include "MediaFile.h"
#include "PictureConverter.h"
#include "StreamPlay.h"

namespace splay {

// Registered by the SPlay_Set… calls; a null function means none is registered. Each user pointer
// is passed back to its callback unchanged.
struct Callbacks {
    SPLAY_FILEREF_CB fileRef = nullptr;
    void *fileRefUser = nullptr;
    SPLAY_WATERMARK_CB watermark = nullptr;
    void *watermarkUser = nullptr;
    SPLAY_DISPLAY_CB display = nullptr;
    SPLAY_DEC_CB decoded = nullptr;
    SPLAY_DRAW_CB draw = nullptr;
    void *drawUser = nullptr;
    SPLAY_HWND fileEndWnd = nullptr;
    std::uint32_t fileEndMsg = 0;
    SPLAY_HWND encChangeWnd = nullptr;
    std::uint32_t encChangeMsg = 0;
};

struct DisplaySettings {
    // 64 is the middle of the 0..128 range that SPlay_SetColor accepts.
    int brightness = 64, contrast = 64, saturation = 64, hue = 64;
    bool highQuality = true;
    bool deflash = false;
    int displayType = 1;
    std::uint32_t timerType = 1;
    std::uint32_t throwB = 0;
    bool ivs = false;
    bool md = false;
    // Midway in the 0..0xFFFF range that SPlay_SetVolume accepts.
    std::uint32_t volume = 0x7FFF;
};

class Port {
public:
    explicit Port(std::int32_t id) : id_(id) {}
    ~Port();

    std::int32_t id() const { return id_; }
    std::uint32_t lastError() const { return lastError_; }
    // Lets the API layer record errors it detects outside Port's own methods, such as an exception
    // or an invalid setting.
    void setError(std::uint32_t e) { lastError_ = e; }

    bool openFile(const char *path);
    bool closeFile();
    // Tests only the cursor; closeFile also treats a lingering index as open.
    bool isOpen() const { return cursor_ != nullptr; }
    bool setSecretKey(std::int32_t type, const char *key, std::uint32_t bits);

    std::uint32_t totalFrames();
    std::uint32_t fileTimeMs();
    std::uint32_t playedTimeMs();
    std::uint32_t currentFrame();
    bool setCurrentFrame(std::uint32_t frame);
    bool setPlayedTimeMs(std::uint32_t ms);
    bool keyFramePos(std::uint32_t value, std::uint32_t kind, bool next, SPLAY_FRAME_POS *pos);
    bool pictureSize(std::int32_t *w, std::int32_t *h);
    bool systemTime(SPLAY_TIME *t);
    bool snapshot(bool jpeg, std::uint8_t *buf, std::uint32_t size, std::uint32_t *written);

    Callbacks callbacks;
    DisplaySettings display;
    std::mutex mutex;  // serialises the API calls on this port

private:
    std::uint32_t frameForTime(std::uint32_t ms);
    void deliverMetadata(const korvex::fmt::FrameMetadata &m);

    // The port's slot in the API's port table, passed to every callback.
    const std::int32_t id_;
    std::uint32_t lastError_ = SPLAY_NOERROR;
    MediaInfo info_;
    std::unique_ptr<FrameIndex> index_;
    std::unique_ptr<FrameCursor> cursor_;
    // Last decoded picture; an empty picture means none is available.
    DecodedFrame current_;
    std::optional<std::array<std::uint8_t, 16>> key_;
    PictureConverter converter_;
};

}  // namespace splay
