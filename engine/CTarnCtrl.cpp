/*
 * Wraps the native playback library for one port. GetPort stores a port in m_nPort; the other
 * methods pass it to the matching SPlay_ call and turn the library's nonzero success into true.
 * ProbeFileUtf8 takes a port of its own and frees it on every path once taken, so probing never
 * touches the playing port. Callbacks are registered as TarnCallbacks functions with the caller's
 * user pointer.
 */
#include "CTarnCtrl.h"

#include "CTarnCallbacks.h"
#include "korvex/DebugOutput.h"
#include "korvex/Utf8.h"

namespace {

// A null window stays null; otherwise the library's handle is the window's splay member.
SPLAY_HWND ToLibraryWindow(HWND window) { return window ? &window->splay : nullptr; }

// Opens a path in a port, or fails without calling the library when the path has no form on
// disk.
bool OpenInPort(std::int32_t port, const std::wstring &path) {
    auto utf8 = korvex::widePathToUtf8(path);
    return utf8 && SPlay_OpenFile(port, utf8->c_str()) != 0;
}

}  // namespace

CTarnCtrl::~CTarnCtrl() {
    // Stop comes before FreePort; m_nPort becomes -1 only when the library takes the port back.
    SPlay_Stop(m_nPort);
    if (SPlay_FreePort(m_nPort)) m_nPort = -1;
}

bool CTarnCtrl::ProbeFile(const std::wstring &path) {
    // A name that cannot exist on disk is not shortened into another file's name.
    const auto utf8 = korvex::widePathToUtf8(path);
    return utf8 && ProbeFileUtf8(*utf8);
}

bool CTarnCtrl::ProbeFileUtf8(const std::string &path) {
    // The library takes a C string: a name with a NUL inside would name another file.
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    std::int32_t port = -1;
    if (!SPlay_GetPort(&port)) return false;
    if (SPlay_OpenFile(port, path.c_str()) == 0) {
        // Give the port back: ports are few, and every refused file would otherwise cost one.
        SPlay_FreePort(port);
        return false;
    }
    // A file the library could open is closed again at once, since the probe only asks whether it
    // opens.
    SPlay_CloseFile(port);
    SPlay_FreePort(port);
    return true;
}

bool CTarnCtrl::GetPort() { return SPlay_GetPort(&m_nPort) != 0; }

bool CTarnCtrl::OpenFile(const std::wstring &path) { return OpenInPort(m_nPort, path); }

bool CTarnCtrl::CloseFile() { return SPlay_CloseFile(m_nPort) != 0; }

bool CTarnCtrl::Play(HWND window) {
    if (!SPlay_Play(m_nPort, ToLibraryWindow(window))) return false;
    // Play counts as failed if either the play call or the refresh right after it fails.
    return SPlay_RefreshPlay(m_nPort) != 0;
}

bool CTarnCtrl::ReversePlay() { return SPlay_ReversePlay(m_nPort) != 0; }

bool CTarnCtrl::Pause(bool pause) { return SPlay_Pause(m_nPort, pause ? 1 : 0) != 0; }

bool CTarnCtrl::Stop() {
    if (!SPlay_Stop(m_nPort)) return false;
    // Stopping also silences sound, and the result is that of StopSound.
    return PlaySound(false, 0);
}

bool CTarnCtrl::Fast() { return SPlay_Fast(m_nPort) != 0; }

bool CTarnCtrl::Slow() { return SPlay_Slow(m_nPort) != 0; }

bool CTarnCtrl::GotoStart() { return SPlay_SetCurrentFrameNum(m_nPort, 0) != 0; }

bool CTarnCtrl::GotoEnd(std::uint32_t totalFrames) {
    // Not every frame can be shown on its own (the index may still be growing, the last
    // frames may be incomplete): walk back until one can be set.
    for (std::uint32_t n = totalFrames;; --n) {
        // Example: with 100 frames it tries 100, 99 and so on down to 1, so frame 0 is not tried.
        // With 0 frames, only frame 0 is tried.
        if (SPlay_SetCurrentFrameNum(m_nPort, n)) return true;
        if (n <= 1) return false;
    }
}

bool CTarnCtrl::OneByOne() {
    bool ok = SPlay_OneByOne(m_nPort) != 0;
    // The result is also written to the debug output.
    korvex::debugOutput(ok ? "SPlay_OneByOne Succ" : "SPlay_OneByOne Fail");
    return ok;
}

bool CTarnCtrl::OneByOneBack() {
    bool ok = SPlay_OneByOneBack(m_nPort) != 0;
    korvex::debugOutput(ok ? "SPlay_OneByOneBack Succ" : "SPlay_OneByOneBack Fail");
    return ok;
}

bool CTarnCtrl::Reserved14() { return true; }

bool CTarnCtrl::PlaySound(bool on, std::int32_t volume) {
    // Turning sound off calls StopSound without a port; turning it on plays this port's sound,
    // then sets the volume.
    if (!on) return SPlay_StopSound() != 0;
    if (!SPlay_PlaySound(m_nPort)) return false;
    return SPlay_SetVolume(m_nPort, static_cast<std::uint32_t>(volume)) != 0;
}

bool CTarnCtrl::Reserved16(std::int32_t, std::int32_t, std::int32_t, std::int32_t) { return true; }

std::uint32_t CTarnCtrl::GetPlayedTime() { return SPlay_GetPlayedTime(m_nPort); }

std::uint32_t CTarnCtrl::GetCurrentFrameNum() { return SPlay_GetCurrentFrameNum(m_nPort); }

std::uint32_t CTarnCtrl::GetFileTime() { return SPlay_GetFileTime(m_nPort); }

std::uint32_t CTarnCtrl::GetFileTotalFrames() { return SPlay_GetFileTotalFrames(m_nPort); }

bool CTarnCtrl::SetCurrentFrameNum(std::uint32_t frame) {
    if (SPlay_SetCurrentFrameNum(m_nPort, frame)) return true;
    // The library's last error for this port is logged before returning false.
    korvex::debugOutputF("SPlay_SetCurrentFrameNum dwErr=%d",
                         static_cast<int>(SPlay_GetLastError(m_nPort)));
    return false;
}

bool CTarnCtrl::SetPlayedTime(std::uint32_t seconds) {
    // Whole seconds become milliseconds; times beyond what 32 bits of milliseconds hold
    // (49 days) are kept at the largest one instead of wrapping to an early position.
    const std::uint64_t ms = static_cast<std::uint64_t>(seconds) * 1000u;
    // Example: 3600 s becomes 3,600,000 ms; 5,000,000 s would be 5,000,000,000 ms and is held at
    // UINT32_MAX.
    return SetPlayedTimeMs(ms > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(ms));
}

bool CTarnCtrl::SetPlayedTimeMs(std::uint32_t ms) {
    if (SPlay_SetPlayedTimeEx(m_nPort, ms)) return true;
    korvex::debugOutputF("SPlay_SetPlayedTimeEx dwErr=%d",
                         static_cast<int>(SPlay_GetLastError(m_nPort)));
    return false;
}

bool CTarnCtrl::Reserved24(std::int32_t, std::int32_t) { return true; }

void CTarnCtrl::Reserved25() {}

void CTarnCtrl::SetDeflash(bool on) { SPlay_SetDeflash(m_nPort, on ? 1 : 0); }

void CTarnCtrl::SetPicQuality(bool high) { SPlay_SetPicQuality(m_nPort, high ? 1 : 0); }

void CTarnCtrl::SetDisplayType(std::int32_t type) { SPlay_SetDisplayType(m_nPort, type); }

void CTarnCtrl::SetTimerType(std::int32_t type) {
    SPlay_SetTimerType(m_nPort, static_cast<std::uint32_t>(type), 0);
}

void CTarnCtrl::ThrowBFrameNum(std::int32_t count) {
    SPlay_ThrowBFrameNum(m_nPort, static_cast<std::uint32_t>(count));
}

bool CTarnCtrl::GetBMP(std::uint8_t *buf, std::uint32_t size, std::uint32_t *written) {
    return SPlay_GetBMP(m_nPort, buf, size, written) != 0;
}

bool CTarnCtrl::GetJPEG(std::uint8_t *buf, std::uint32_t size, std::uint32_t *written) {
    return SPlay_GetJPEG(m_nPort, buf, size, written) != 0;
}

void CTarnCtrl::SetDisplayRegion(std::uint32_t region, SOURCE_RECT src, HWND window,
                                 std::int32_t enable) {
    SPlay_SetDisplayRegion(m_nPort, region, &src, ToLibraryWindow(window), enable);
}

void CTarnCtrl::RefreshPlay() { SPlay_RefreshPlay(m_nPort); }

void CTarnCtrl::RefreshPlayEx(std::uint32_t region) { SPlay_RefreshPlayEx(m_nPort, region); }

bool CTarnCtrl::GetPictureSize(std::int32_t *width, std::int32_t *height) {
    return SPlay_GetPictureSize(m_nPort, width, height) != 0;
}

bool CTarnCtrl::Reserved37(std::int32_t) { return true; }

void CTarnCtrl::SetPlayOptimization(std::int32_t) {}

void CTarnCtrl::SetEncChangeMsg(HWND window) {
    SPlay_SetEncChangeMsg(m_nPort, ToLibraryWindow(window), SPLAY_WM_ENC_CHANGE);
}

void CTarnCtrl::SetFileEndMsg(HWND window) {
    SPlay_SetFileEndMsg(m_nPort, ToLibraryWindow(window), SPLAY_WM_FILE_END);
}

void CTarnCtrl::SetFileRefCallBack(void *user) {
    SPlay_SetFileRefCallBack(m_nPort, TarnCallbacks::FileRef, user);
}

void CTarnCtrl::SetCheckWatermarkCallBack(void *user) {
    SPlay_SetCheckWatermarkCallBack(m_nPort, TarnCallbacks::Watermark, user);
}

void CTarnCtrl::SetDisplayCallBack() { SPlay_SetDisplayCallBack(m_nPort, TarnCallbacks::Display); }

void CTarnCtrl::SetDecCallBack() {
    // No user pointer is registered: DecodedFrame reaches the window through CPlayerOwner::Main.
    SPlay_SetDecCallBackEx(m_nPort, TarnCallbacks::DecodedFrame, nullptr, 0);
}

void CTarnCtrl::SetColor(std::int32_t brightness, std::int32_t contrast, std::int32_t saturation,
                         std::int32_t hue) {
    SPlay_SetColor(m_nPort, 0, brightness, contrast, saturation, hue);
}

bool CTarnCtrl::GetKeyFramePos(std::uint32_t value, std::uint32_t kind, KEYFRAME_POS *pos) {
    return SPlay_GetKeyFramePos(m_nPort, value, kind, pos) != 0;
}

bool CTarnCtrl::GetNextKeyFramePos(std::uint32_t value, std::uint32_t kind, KEYFRAME_POS *pos) {
    return SPlay_GetNextKeyFramePos(m_nPort, value, kind, pos) != 0;
}

void CTarnCtrl::RegisterDrawFun(void *user) {
    SPlay_RegisterDrawFun(m_nPort, TarnCallbacks::Draw, user);
}

std::uint32_t CTarnCtrl::GetSdkVersion() { return SPlay_GetSdkVersion(); }

bool CTarnCtrl::EnableIVS(bool on) { return SPlay_EnableIVS(m_nPort, on ? 1 : 0) != 0; }

bool CTarnCtrl::PrepareClose() { return true; }

bool CTarnCtrl::EnableMD(bool on) { return SPlay_EnableMD(m_nPort, on ? 1 : 0) != 0; }

void CTarnCtrl::SetSecretKey(const char *key) { SPlay_SetSecretKey(m_nPort, 1, key, 128); }

// Returns 1 with time filled, or 0 when time is null or the library fails; a library failure is
// logged.
std::int32_t CTarnCtrl::GetSystemTime(STREAM_TIME *time) {
    if (!time) return 0;
    if (SPlay_GetSystemTime(m_nPort, time)) return 1;
    korvex::debugOutput("SPlay_GetSystemTime Fail");
    return 0;
}
