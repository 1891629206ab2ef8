#pragma once
// The engine for files in common formats (avi, wmv, asf, rm, mp4, mkv, ...) that the
// native library refuses. Open, close, play, pause, stop, rate, frame step, seeking to the
// start or end, volume and file length are real; every other operation does nothing and
// reports success (or 0) so callers written for the native engine keep working.
#include <memory>
#include <string>

#include "CDXGraph.h"
#include "CPlayCtrl.h"

class CDxCtrl : public CPlayCtrl {
public:
    // Output::Fake (or KORVEX_GST_FAKESINKS=1 with the default) plays through clocked fake
    // sinks: nothing is shown or heard, everything else behaves as in real playback.
    explicit CDxCtrl(CDXGraph::Output output = CDXGraph::DefaultOutput());
    ~CDxCtrl() override;
    CDxCtrl(const CDxCtrl &) = delete;
    CDxCtrl &operator=(const CDxCtrl &) = delete;

    // The probe of the player core: whether a fresh graph can render the file. The graph
    // is released again; nothing of it stays open.
    bool ProbeRender(const std::wstring &path);
    // The same for a path already in UTF-8.
    bool ProbeRenderUtf8(const std::string &path);

    // Where the pictures go. A window with a native id receives them (set it before
    // OpenFile to keep the sink from ever opening a window of its own); otherwise the
    // video sink shows them in its own window. Play also takes the window it is given.
    void SetVideoWindow(HWND window);

    // The graph, for callers that need more than the engine interface (tests, tools).
    CDXGraph *Graph() const { return m_graph.get(); }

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
    bool Reserved16(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override;
    std::uint32_t GetPlayedTime() override;
    std::uint32_t GetCurrentFrameNum() override;
    std::uint32_t GetFileTime() override;
    std::uint32_t GetFileTotalFrames() override;
    bool SetCurrentFrameNum(std::uint32_t frame) override;
    bool SetPlayedTime(std::uint32_t seconds) override;
    bool SetPlayedTimeMs(std::uint32_t ms) override;
    bool Reserved24(std::int32_t, std::int32_t) override;
    void Reserved25() override;
    void SetDeflash(bool on) override;
    void SetPicQuality(bool high) override;
    void SetDisplayType(std::int32_t type) override;
    void SetTimerType(std::int32_t type) override;
    void ThrowBFrameNum(std::int32_t count) override;
    bool GetBMP(std::uint8_t *buf, std::uint32_t size, std::uint32_t *written) override;
    bool GetJPEG(std::uint8_t *buf, std::uint32_t size, std::uint32_t *written) override;
    void SetDisplayRegion(std::uint32_t region, SOURCE_RECT src, HWND window, std::int32_t enable) override;
    void RefreshPlay() override;
    void RefreshPlayEx(std::uint32_t region) override;
    bool GetPictureSize(std::int32_t *width, std::int32_t *height) override;
    bool Reserved37(std::int32_t) override;
    void SetPlayOptimization(std::int32_t value) override;
    void SetEncChangeMsg(HWND window) override;
    void SetFileEndMsg(HWND window) override;
    void SetFileRefCallBack(void *user) override;
    void SetCheckWatermarkCallBack(void *user) override;
    void SetDisplayCallBack() override;
    void SetDecCallBack() override;
    void SetColor(std::int32_t brightness, std::int32_t contrast, std::int32_t saturation, std::int32_t hue) override;
    bool GetKeyFramePos(std::uint32_t value, std::uint32_t kind, KEYFRAME_POS *pos) override;
    bool GetNextKeyFramePos(std::uint32_t value, std::uint32_t kind, KEYFRAME_POS *pos) override;
    void RegisterDrawFun(void *user) override;
    std::uint32_t GetSdkVersion() override;
    bool EnableIVS(bool on) override;
    bool PrepareClose() override;
    bool EnableMD(bool on) override;
    void SetSecretKey(const char *key) override;
    std::int32_t GetSystemTime(STREAM_TIME *time) override;

    // The path in the multibyte form the graph takes (UTF-8), written into a buffer of the
    // given size with its terminating zero; false when it does not fit or is not valid text,
    // so a cut-off path never names some other file.
    static bool ToMultibyte(const std::wstring &path, char *buf, std::size_t size);

private:
    void ReleaseGraph();
    std::int64_t Duration();  // 100 ns units, -1 when unknown

    CDXGraph::Output m_output;
    std::uintptr_t m_windowId = 0;
    std::unique_ptr<CDXGraph> m_graph;
};
