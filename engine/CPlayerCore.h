#pragma once
// The main window's player core: owns the proxy and the engine chosen for the open file, keeps
// the play state and the playback settings re-applied at every start, and carries what the
// library callbacks report (index ready, watermark record).
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "CPlayCtrlProxy.h"

class CDxCtrl;
class CPlayerOwner;

enum PlayState : std::int32_t {
    PLAY_STATE_CLOSED = 0,
    PLAY_STATE_PLAYING = 1,
    PLAY_STATE_PAUSED = 2,
    PLAY_STATE_STOPPED = 3,
};

enum EngineType : std::int32_t {
    ENGINE_NONE = 0,
    ENGINE_NATIVE = 1,
    ENGINE_COMMON_FORMAT = 2,
};

class CPlayerCore {
public:
    static constexpr std::size_t kWatermarkSize = 64;
    using WatermarkRecord = std::array<std::uint8_t, kWatermarkSize>;

    explicit CPlayerCore(CPlayerOwner *owner = nullptr);
    ~CPlayerCore();
    CPlayerCore(const CPlayerCore &) = delete;
    CPlayerCore &operator=(const CPlayerCore &) = delete;

    // Chooses the engine by probing (the native library first, the common-format engine
    // second; never by the name) and places it in a proxy.
    bool Open(const std::wstring &path);
    // Opens the file in the engine and starts it with the stored settings.
    bool StartPlayback(const std::wstring &path);
    bool Resume();
    bool PauseCore();
    bool ReverseStart();
    bool GotoLastFrame();
    bool Faster();
    bool Slower();
    void Refresh();
    void Close();
    void ShowMainRegion(SOURCE_RECT rect);
    void ShowZoomRegion(HWND window, SOURCE_RECT rect);

    // The proxy of the open file, or null; callers check it before use.
    CPlayCtrlProxy *Proxy() const { return m_pProxy.get(); }
    std::int32_t EngineType() const { return m_nEngineType; }
    std::int32_t PlayState() const { return m_nPlayState; }
    void SetPlayState(std::int32_t state) { m_nPlayState = state; }
    CPlayerOwner *Owner() const { return m_pOwner; }
    void SetOwner(CPlayerOwner *owner) { m_pOwner = owner; }

    // Written by the library's file-index callback on a library thread.
    bool IsIndexReady() const { return m_bIndexReady.load(std::memory_order_acquire); }
    void SetIndexReady() { m_bIndexReady.store(true, std::memory_order_release); }
    void ClearIndexReady() { m_bIndexReady.store(false, std::memory_order_release); }

    // Written by the library's watermark callback on a library thread: the first 17 bytes of
    // the record are the recorder's data (two 32-bit fields, then 9 bytes), the rest is zero.
    void StoreWatermark(const std::uint8_t *data, std::uint32_t size);
    WatermarkRecord Watermark() const;
    void ClearWatermark();

    // Capture buffer of the snapshot command: at least `size` bytes, kept between uses.
    std::uint8_t *CaptureBuffer(std::uint32_t size);
    std::uint32_t CaptureBufferSize() const { return m_nCaptureBufSize; }

    // Settings the main window copies in before every open.
    HWND m_hVideoWnd = nullptr;
    bool m_bPicQuality = true;
    bool m_bDeflash = true;
    std::int32_t m_nPlayOptimization = 0;
    std::int32_t m_nThrowBFrames = 0;
    std::int32_t m_nTimerType = 1;
    std::int32_t m_nDisplayType = 1;
    bool m_bSoundOn = true;
    std::int32_t m_nSpeedLevel = 0;  // -3..+3: that many Slow (negative) or Fast steps
    std::int32_t m_nVolume = 0x7FFF;
    bool m_bReverse = false;

    // What the engine reported for the open file, and what the status timer last read.
    std::uint32_t m_nFileTime = 0;
    std::uint32_t m_nTotalFrames = 0;
    std::uint32_t m_nPlayedTime = 0;
    std::uint32_t m_nCurrentFrame = 0;
    std::int32_t m_nPicWidth = 0;
    std::int32_t m_nPicHeight = 0;

private:
    bool ProbeCommonFormat(const std::wstring &path);
    void ApplySpeedSteps(bool stopAtFirstFailure);

    std::unique_ptr<CPlayCtrlProxy> m_pProxy;
    std::int32_t m_nEngineType = ENGINE_NONE;
    std::int32_t m_nPlayState = PLAY_STATE_CLOSED;
    std::unique_ptr<std::uint8_t[]> m_pCaptureBuf;
    std::uint32_t m_nCaptureBufSize = 0;
    // The common-format engine used only for probing; created on the first such probe.
    std::unique_ptr<CDxCtrl> m_pDxProbe;
    std::atomic<bool> m_bIndexReady{false};
    mutable std::mutex m_watermarkMutex;
    WatermarkRecord m_watermark{};
    CPlayerOwner *m_pOwner = nullptr;
};
