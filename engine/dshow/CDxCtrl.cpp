/*
 * Implements the common-format engine over one CDXGraph held in m_graph, which exists only from a
 * successful OpenFile until the next close, reopen or destruction. OpenFile releases any earlier
 * graph, then builds a fresh one with the stored output choice and window id, renders the file,
 * and keeps the graph only if the clip lasts longer than a second. Each method that uses the graph
 * returns false or 0 when there is none. Probing builds a separate fake-output graph, so it never
 * touches the open one. Times are converted between the graph's 100 ns units and the engine's
 * seconds or milliseconds.
 */
#include "CDxCtrl.h"

#include <cstring>
#include <string>

#include "korvex/Utf8.h"

namespace {

// The message number the engine clears its graph's event notification with (WM_USER + 20).
constexpr std::uint32_t kGraphNotifyMessage = 0x0400 + 20;
// The probe converts the path into a buffer of this size.
constexpr std::size_t kProbePathBuffer = 512;

}  // namespace

CDxCtrl::CDxCtrl(CDXGraph::Output output) : m_output(output), m_graph(std::make_unique<CDXGraph>(output)) {}

CDxCtrl::~CDxCtrl() { ReleaseGraph(); }

// The buffer must hold the UTF-8 bytes plus the terminator: a 511-byte path fits a size of 512, a
// 512-byte one does not. On failure buf is left untouched.
bool CDxCtrl::ToMultibyte(const std::wstring &path, char *buf, std::size_t size) {
    const auto utf8 = korvex::widePathToUtf8(path);
    if (!buf || size == 0 || !utf8 || utf8->size() + 1 > size) return false;
    std::memcpy(buf, utf8->c_str(), utf8->size() + 1);
    return true;
}

// An empty path is refused before conversion, and a path that does not convert also yields false.
bool CDxCtrl::ProbeRender(const std::wstring &path) {
    if (path.empty()) return false;
    const auto utf8 = korvex::widePathToUtf8(path);
    return utf8 && ProbeRenderUtf8(*utf8);
}

bool CDxCtrl::ProbeRenderUtf8(const std::string &path) {
    // The library takes a C string: a name with a NUL inside would name another file.
    if (path.empty() || path.size() + 1 > kProbePathBuffer || path.find('\0') != std::string::npos) return false;
    // A graph of its own, so a probe never disturbs a file this engine holds open.
    CDXGraph graph(CDXGraph::Output::Fake);
    graph.Create();
    // Only RenderFile's result decides the answer.
    const bool rendered = graph.RenderFile(path.c_str()) == CDXGraph::kOk;
    // The graph is released whatever the render returned, so the probe keeps no file or pipeline
    // open.
    graph.Release();
    return rendered;
}

// The id is kept in m_windowId so that OpenFile can hand it to every new graph. A null window
// stores 0, which lets the sink open its own window.
void CDxCtrl::SetVideoWindow(HWND window) {
    m_windowId = window ? window->nativeId : 0;
    if (m_graph) m_graph->SetVideoWindow(m_windowId);
}

// The graph is stopped before its notification target is cleared. The target is cleared only when
// the graph has a bus. After reset m_graph is null, so the graph-using methods answer false.
void CDxCtrl::ReleaseGraph() {
    if (!m_graph) return;
    m_graph->Stop();
    if (m_graph->MediaEvent()) m_graph->SetNotifyWindow(nullptr, kGraphNotifyMessage, 0);
    m_graph.reset();
}

// Gives -1 when there is no graph, no seeking role or the duration query fails, so callers test
// for a negative value.
std::int64_t CDxCtrl::Duration() {
    std::int64_t units = -1;
    if (!m_graph || !m_graph->MediaSeeking() || m_graph->GetDuration(&units) != CDXGraph::kOk) return -1;
    return units;
}

bool CDxCtrl::GetPort() { return true; }

// The previous graph is released before the path is converted, so even a path that cannot be
// converted closes the file opened before.
bool CDxCtrl::OpenFile(const std::wstring &path) {
    ReleaseGraph();
    const auto multibyte = korvex::widePathToUtf8(path);
    if (!multibyte) return false;
    m_graph = std::make_unique<CDXGraph>(m_output);
    // The window is set before Create and RenderFile, so the preroll already knows where pictures
    // go.
    m_graph->SetVideoWindow(m_windowId);
    m_graph->Create();
    bool ok = m_graph->RenderFile(multibyte->c_str()) == CDXGraph::kOk;
    if (ok) {
        // Clips of a second or less are refused.
        const std::int64_t units = Duration();
        // For example, 10,000,000 units is exactly 1.0 s and is refused, while 10,000,001 units
        // passes.
        ok = units >= 0 && static_cast<double>(units) / CDXGraph::kUnitsPerSecond > 1.0;
    }
    // A refused file leaves no graph behind (and holds neither the file nor a device).
    if (!ok) m_graph.reset();
    return ok;
}

// Always answers true, even when no file was open.
bool CDxCtrl::CloseFile() {
    Stop();
    ReleaseGraph();
    return true;
}

bool CDxCtrl::Play(HWND window) {
    if (!m_graph) return false;
    // A null window, or one with native id 0, keeps the window already stored.
    if (window && window->nativeId != 0) SetVideoWindow(window);
    m_graph->Run();
    // The rate goes back to 1.0 after Run, so Play ends any Fast or Slow.
    if (m_graph->MediaSeeking()) m_graph->SetRate(1.0);
    return true;
}

bool CDxCtrl::ReversePlay() { return true; }

bool CDxCtrl::Pause(bool) {
    if (!m_graph) return false;
    return m_graph->Pause() == CDXGraph::kOk;
}

bool CDxCtrl::Stop() {
    if (!m_graph) return false;
    return m_graph->Stop() == CDXGraph::kOk;
}

bool CDxCtrl::Fast() {
    if (!m_graph || !m_graph->MediaSeeking()) return false;
    // Success is tested as >= 0 because a rate change may answer kFalse (1) and still count.
    return m_graph->SetRate(2.0) >= 0;
}

bool CDxCtrl::Slow() {
    if (!m_graph || !m_graph->MediaSeeking()) return false;
    return m_graph->SetRate(0.5) >= 0;
}

bool CDxCtrl::GotoStart() {
    if (!m_graph) return false;
    return m_graph->SetCurrentPosition(0.0) == CDXGraph::kOk;
}

bool CDxCtrl::GotoEnd(std::uint32_t) {
    if (!m_graph || !m_graph->MediaSeeking()) return false;
    // The frame count is ignored. The position is the duration in seconds: 600,000,000 units seeks
    // to 60.0 s.
    const std::int64_t units = Duration();
    if (units < 0) return false;
    return m_graph->SetCurrentPosition(static_cast<double>(units) / CDXGraph::kUnitsPerSecond) == CDXGraph::kOk;
}

bool CDxCtrl::OneByOne() {
    if (!m_graph) return false;
    // Pausing comes first. A graph without a frame-step role counts the pause alone as success.
    if (m_graph->Pause() != CDXGraph::kOk) return false;
    if (m_graph->FrameStep()) {
        if (m_graph->CanStep(1) != CDXGraph::kOk || m_graph->Step(1) != CDXGraph::kOk) return false;
    }
    return true;
}

bool CDxCtrl::OneByOneBack() { return true; }
bool CDxCtrl::Reserved14() { return true; }

bool CDxCtrl::PlaySound(bool on, std::int32_t volume) {
    if (!on) {
        // Sound off answers false (no sound was started), yet really mutes: a mute that
        // keeps sounding would be plainly wrong.
        if (m_graph && m_graph->BasicAudio()) m_graph->SetMute(true);
        return false;
    }
    if (!m_graph || !m_graph->BasicAudio()) return false;
    // The graph is unmuted before the volume is set, and the volume goes to the graph unchanged.
    m_graph->SetMute(false);
    m_graph->SetVolume(volume);
    return true;
}

bool CDxCtrl::Reserved16(std::int32_t, std::int32_t, std::int32_t, std::int32_t) { return true; }
// The played time is where the pipeline is, so the status line and the progress slider follow a
// common-format file as they follow a recording.
std::uint32_t CDxCtrl::GetPlayedTime() {
    std::int64_t units = -1;
    if (!m_graph || m_graph->GetCurrentPosition(&units) != CDXGraph::kOk || units < 0) return 0;
    // The division truncates: 25,999,999 units reads as 2 s. No graph, a failed query or a
    // negative position all give 0.
    const std::int64_t seconds = units / CDXGraph::kUnitsPerSecond;
    return seconds > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(seconds);
}

std::uint32_t CDxCtrl::GetCurrentFrameNum() { return 0; }

std::uint32_t CDxCtrl::GetFileTime() {
    if (!m_graph || !m_graph->MediaSeeking()) return 0;
    const std::int64_t units = Duration();
    if (units < 0) return 0;
    // For example, 15,000,000 units is 1.5 s and is reported as 1. Anything under one second
    // reports 0.
    const double seconds = static_cast<double>(units) / CDXGraph::kUnitsPerSecond;
    if (seconds < 1.0) return 0;
    return seconds >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(seconds);
}

std::uint32_t CDxCtrl::GetFileTotalFrames() { return 0; }
bool CDxCtrl::SetCurrentFrameNum(std::uint32_t) { return true; }
bool CDxCtrl::SetPlayedTime(std::uint32_t seconds) {
    // Above 4,294,967 seconds the product would overflow 32 bits, so the value clamps to
    // UINT32_MAX ms. For example, 90 s becomes 90,000 ms.
    return SetPlayedTimeMs(seconds > UINT32_MAX / 1000 ? UINT32_MAX : seconds * 1000);
}

bool CDxCtrl::SetPlayedTimeMs(std::uint32_t ms) {
    if (!m_graph || !m_graph->MediaSeeking()) return false;
    // Milliseconds become fractional seconds: 1,500 ms seeks to 1.5 s.
    return m_graph->SetCurrentPosition(static_cast<double>(ms) / 1000.0) == CDXGraph::kOk;
}
// The remaining operations do nothing and report success, 0 or, for GetSystemTime, 1.
bool CDxCtrl::Reserved24(std::int32_t, std::int32_t) { return true; }
void CDxCtrl::Reserved25() {}
void CDxCtrl::SetDeflash(bool) {}
void CDxCtrl::SetPicQuality(bool) {}
void CDxCtrl::SetDisplayType(std::int32_t) {}
void CDxCtrl::SetTimerType(std::int32_t) {}
void CDxCtrl::ThrowBFrameNum(std::int32_t) {}
bool CDxCtrl::GetBMP(std::uint8_t *, std::uint32_t, std::uint32_t *) { return true; }
bool CDxCtrl::GetJPEG(std::uint8_t *, std::uint32_t, std::uint32_t *) { return true; }
void CDxCtrl::SetDisplayRegion(std::uint32_t, SOURCE_RECT, HWND, std::int32_t) {}
void CDxCtrl::RefreshPlay() {}
void CDxCtrl::RefreshPlayEx(std::uint32_t) {}
bool CDxCtrl::GetPictureSize(std::int32_t *, std::int32_t *) { return true; }
bool CDxCtrl::Reserved37(std::int32_t) { return true; }
void CDxCtrl::SetPlayOptimization(std::int32_t) {}
void CDxCtrl::SetEncChangeMsg(HWND) {}
void CDxCtrl::SetFileEndMsg(HWND) {}
void CDxCtrl::SetFileRefCallBack(void *) {}
void CDxCtrl::SetCheckWatermarkCallBack(void *) {}
void CDxCtrl::SetDisplayCallBack() {}
void CDxCtrl::SetDecCallBack() {}
void CDxCtrl::SetColor(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
bool CDxCtrl::GetKeyFramePos(std::uint32_t, std::uint32_t, KEYFRAME_POS *) { return true; }
bool CDxCtrl::GetNextKeyFramePos(std::uint32_t, std::uint32_t, KEYFRAME_POS *) { return true; }
void CDxCtrl::RegisterDrawFun(void *) {}
std::uint32_t CDxCtrl::GetSdkVersion() { return 0; }
bool CDxCtrl::EnableIVS(bool) { return true; }
bool CDxCtrl::PrepareClose() { return true; }
bool CDxCtrl::EnableMD(bool) { return true; }
void CDxCtrl::SetSecretKey(const char *) {}
std::int32_t CDxCtrl::GetSystemTime(STREAM_TIME *) { return 1; }
