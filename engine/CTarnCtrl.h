#pragma once
// The engine for recordings in the recorders' own stream format: each operation is one or two
// calls of libStreamPlay on this engine's port, with a fixed translation of arguments and
// results. No buffering, threads or state of its own besides the port.
#include <cstdint>
#include <string>

#include "CPlayCtrl.h"

class CTarnCtrl final : public CPlayCtrl {
public:
    CTarnCtrl() = default;
    // Stops playback and returns the port; the file must have been closed before.
    ~CTarnCtrl() override;
    CTarnCtrl(const CTarnCtrl &) = delete;
    CTarnCtrl &operator=(const CTarnCtrl &) = delete;

    // Whether the playback library opens this file: the one test that makes a file native,
    // whatever its name. Uses a port of its own and gives it back.
    static bool ProbeFile(const std::wstring &path);
    // The same for a path already in the library's own form (UTF-8).
    static bool ProbeFileUtf8(const std::string &path);

    std::int32_t Port() const { return m_nPort; }

    bool GetPort() override;
    bool OpenFile(const std::wstring &path) override;
    bool CloseFile() override;
    bool Play(HWND window) override;
    bool ReversePlay() override;
    bool Pause(bool pause) override;
    bool Stop() override;
    bool Fast() override;
    bool Slow() override;
    bool GotoStart() override;
    bool GotoEnd(std::uint32_t totalFrames) override;
    bool OneByOne() override;
    bool OneByOneBack() override;
    bool Reserved14() override;
    bool PlaySound(bool on, std::int32_t volume) override;
    bool Reserved16(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) override;
    std::uint32_t GetPlayedTime() override;
    std::uint32_t GetCurrentFrameNum() override;
    std::uint32_t GetFileTime() override;
    std::uint32_t GetFileTotalFrames() override;
    bool SetCurrentFrameNum(std::uint32_t frame) override;
    bool SetPlayedTime(std::uint32_t seconds) override;
    bool SetPlayedTimeMs(std::uint32_t ms) override;
    bool Reserved24(std::int32_t a, std::int32_t b) override;
    void Reserved25() override;
    void SetDeflash(bool on) override;
    void SetPicQuality(bool high) override;
    void SetDisplayType(std::int32_t type) override;
    void SetTimerType(std::int32_t type) override;
    void ThrowBFrameNum(std::int32_t count) override;
    bool GetBMP(std::uint8_t *buf, std::uint32_t size, std::uint32_t *written) override;
    bool GetJPEG(std::uint8_t *buf, std::uint32_t size, std::uint32_t *written) override;
    void SetDisplayRegion(std::uint32_t region, SOURCE_RECT src, HWND window,
                          std::int32_t enable) override;
    void RefreshPlay() override;
    void RefreshPlayEx(std::uint32_t region) override;
    bool GetPictureSize(std::int32_t *width, std::int32_t *height) override;
    bool Reserved37(std::int32_t a) override;
    void SetPlayOptimization(std::int32_t value) override;
    void SetEncChangeMsg(HWND window) override;
    void SetFileEndMsg(HWND window) override;
    void SetFileRefCallBack(void *user) override;
    void SetCheckWatermarkCallBack(void *user) override;
    void SetDisplayCallBack() override;
    void SetDecCallBack() override;
    void SetColor(std::int32_t brightness, std::int32_t contrast, std::int32_t saturation,
                  std::int32_t hue) override;
    bool GetKeyFramePos(std::uint32_t value, std::uint32_t kind, KEYFRAME_POS *pos) override;
    bool GetNextKeyFramePos(std::uint32_t value, std::uint32_t kind, KEYFRAME_POS *pos) override;
    void RegisterDrawFun(void *user) override;
    std::uint32_t GetSdkVersion() override;
    bool EnableIVS(bool on) override;
    bool PrepareClose() override;
    bool EnableMD(bool on) override;
    void SetSecretKey(const char *key) override;
    std::int32_t GetSystemTime(STREAM_TIME *time) override;

private:
    std::int32_t m_nPort = -1;
};
