#pragma once
// The filter graph of the common-format engine: one GStreamer playbin pipeline and the
// roles the engine drives it through. Results are COM-style codes (0 success, 1 "done but
// not completely", negative failure), so the engine tests success as "== kOk" and rate
// changes as ">= 0".
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include <gst/gst.h>
#include <gst/audio/streamvolume.h>
#include <gst/video/videooverlay.h>

class CDXGraph {
public:
    using Result = std::int32_t;
    static constexpr Result kOk = 0;
    static constexpr Result kFalse = 1;
    static constexpr Result kFail = static_cast<Result>(0x80004005u);
    // One second in the graph's time unit (100 ns).
    static constexpr std::int64_t kUnitsPerSecond = 10'000'000;

    // Where pictures and sound finally go once the graph runs. Rendering a file (the
    // preroll that proves it can be played) always uses discarding sinks, so that probing
    // never opens a window or an audio device.
    enum class Output {
        Devices,  // the platform's video and audio sinks (or the window given by SetVideoWindow)
        Fake,     // clocked fake sinks: behaves like playback, shows and sounds nothing
    };

    // Devices, unless KORVEX_GST_FAKESINKS=1 is set in the environment.
    static Output DefaultOutput();
    // GStreamer is initialised once per process, on first use, from any thread.
    static void EnsureGstInitialised();
    // How long RenderFile waits for the pipeline to preroll before giving up.
    static constexpr int kPrerollTimeoutMs = 15000;
    // A preroll with no streaming thread left running for this long has stalled.
    static constexpr int kStalledPrerollMs = 500;
    // How long run / pause / seek wait for an asynchronous state change to settle.
    static constexpr int kSettleTimeoutMs = 5000;

    explicit CDXGraph(Output output = DefaultOutput());
    CDXGraph(const CDXGraph &) = delete;
    CDXGraph &operator=(const CDXGraph &) = delete;

    virtual ~CDXGraph();
    virtual Result Create();
    virtual void Release();
    virtual Result Attach(GstElement *builder);

    Result Run();
    Result Stop();
    Result Pause();
    Result SetCurrentPosition(double seconds);
    Result RenderFile(const char *path);

    // The remaining calls of the seeking, audio, video and frame-step roles.
    Result GetDuration(std::int64_t *units);
    Result GetCurrentPosition(std::int64_t *units);
    Result SetRate(double rate);
    Result GetRate(double *rate);
    Result CanStep(std::uint32_t frames);
    Result Step(std::uint32_t frames);
    Result SetVolume(std::int32_t volume);
    Result SetMute(bool mute);
    // Clears (window null) or sets the event notification target. The graph posts nothing
    // to it (the player learns of a common-format file's end from no message); the engine
    // clears it on release, and the result says whether the pipeline has a bus.
    Result SetNotifyWindow(void *window, std::uint32_t message, std::intptr_t param);
    // The X11 window that receives the pictures; 0 lets the video sink open its own.
    void SetVideoWindow(std::uintptr_t nativeId);
    // Waits (bounded) until no asynchronous state change is pending.
    bool WaitSettled(int timeoutMs);

    // The roles; null when the graph is empty.
    GstElement *GraphBuilder() const { return m_builder; }
    GstElement *MediaControl() const { return m_control; }
    GstBus *MediaEvent() const { return m_event; }
    GstStreamVolume *BasicAudio() const { return m_audio; }
    GstElement *BasicVideo() const { return m_video; }
    GstVideoOverlay *VideoWindow() const { return m_videoWindow; }
    GstElement *MediaSeeking() const { return m_seeking; }
    GstElement *FrameStep() const { return m_frameStep; }
    std::uint32_t Cookie() const { return m_cookie; }

    // Number of graph pipelines alive in the process (created and not yet finalised).
    static int LivePipelines();

private:
    struct BusState;

    Result Register();
    void Revoke();
    Result QueryInterfaces();
    Result ChangeState(GstState wanted);
    bool IsPrerolled();
    bool WaitPreroll(std::uint64_t asyncBase, std::uint64_t errorBase);
    bool InstallOutputSinks();
    void ApplyPending();
    Result SeekTo(std::int64_t units, double rate, GstSeekFlags flags);

    Output m_output;
    // The roles the pipeline plays for the engine, each a reference of its own that
    // Release() gives up: builder, control, event, audio, video, video window, seeking,
    // frame step; then the registration cookie.
    GstElement *m_builder = nullptr;          // the playbin itself
    GstElement *m_control = nullptr;          // playbin: state changes
    GstBus *m_event = nullptr;                // the pipeline's bus
    GstStreamVolume *m_audio = nullptr;       // playbin's stream-volume interface
    GstElement *m_video = nullptr;            // the video sink (picture properties)
    GstVideoOverlay *m_videoWindow = nullptr; // playbin's overlay interface
    GstElement *m_seeking = nullptr;          // playbin: position, duration, seeks
    GstElement *m_frameStep = nullptr;        // the video sink: step events
    std::uint32_t m_cookie = 0;

    std::shared_ptr<BusState> m_bus;
    bool m_outputInstalled = false;
    bool m_attached = false;  // the pipeline came from Attach
    std::uintptr_t m_windowId = 0;
    double m_rate = 1.0;
    bool m_ratePending = false;
    std::int64_t m_pendingPos = -1;  // 100 ns units, applied at the next preroll
    std::int64_t m_duration = -1;    // last known duration, kept while stopped
};
