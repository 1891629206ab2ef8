/*
 * Drives playback of one file for the main window through a CPlayCtrlProxy. OpenPath probes the
 * file with the native library, then with the common-format engine, puts the engine that accepts
 * it into the proxy and takes a port. StartPath then opens the file, plays it and re-applies the
 * stored settings and speed level. m_nPlayState and m_nSpeedLevel are shared by every command.
 * Close destroys the proxy, so a new OpenPath must come before any later command. Capture reads
 * the shown picture into a reusable buffer and writes it through a temporary file.
 */
#include "CPlayerCore.h"

#include <algorithm>
#include <ctime>
#include <new>

#include "CDxCtrl.h"
#include "CTarnCtrl.h"
#include "PlaybackRules.h"
#include "SpeedLadder.h"
#include "korvex/FreeSpace.h"
#include "korvex/TemporaryFile.h"
#include "korvex/Utf8.h"

// The proxy exists from construction; after Close destroys it, OpenPath builds a new one.
CPlayerCore::CPlayerCore(CPlayerOwner *owner)
    : m_pProxy(std::make_unique<CPlayCtrlProxy>()), m_pOwner(owner) {}

// The proxy goes first: closing the engine may still deliver callbacks into the reports.
CPlayerCore::~CPlayerCore() {
    Close();
    m_pDxProbe.reset();
}

bool CPlayerCore::ProbeCommonFormat(const std::string &utf8) {
    // A path with no UTF-8 form arrives empty and is refused before any engine is created.
    if (utf8.empty()) return false;
    // Created on the first probe and kept, so later probes reuse the same probing engine.
    if (!m_pDxProbe) m_pDxProbe = std::make_unique<CDxCtrl>();
    return m_pDxProbe->ProbeRenderUtf8(utf8);
}

namespace {
// The library's form of a path; empty when it has none (no file on disk can carry the name).
std::string LibraryPath(const std::wstring &path) { return korvex::widePathToUtf8(path).value_or(std::string()); }
}  // namespace

bool CPlayerCore::OpenAndPlay(const OpenRequest &request) {
    // The settings are stored before probing, so they replace the old ones even when the file is
    // then refused.
    m_settings = request.settings;
    const std::string utf8 = LibraryPath(request.path);
    // A refused file returns here, before the key, messages or callbacks are touched.
    if (!OpenPath(utf8)) return false;
    // Every message and callback is registered before the file opens in the engine.
    m_pProxy->SetSecretKey(request.streamKey.c_str());
    m_pProxy->SetEncChangeMsg(request.messageWindow);
    m_pProxy->SetFileEndMsg(request.messageWindow);
    // The flag is cleared before the callback is registered, so a flag left by the previous file
    // is not read as this one's.
    m_reports.ClearIndexReady();
    m_pProxy->SetFileRefCallBack(&m_reports);
    m_reports.ClearWatermark();
    m_pProxy->SetCheckWatermarkCallBack(&m_reports);
    m_pProxy->SetDisplayCallBack();
    m_pProxy->RegisterDrawFun(request.drawOwner);
    m_pProxy->SetDecCallBack();
    // StartPath fails only without a proxy, which OpenPath has just ensured.
    StartPath(request.path, utf8);
    m_pProxy->EnableIVS(request.bShowIVS);
    m_pProxy->EnableMD(request.bShowMD);
    return true;
}

bool CPlayerCore::Open(const std::wstring &path) { return OpenPath(LibraryPath(path)); }

bool CPlayerCore::OpenPath(const std::string &utf8) {
    if (!m_pProxy) {
        // With nothrow, an allocation failure becomes a false return instead of an exception.
        m_pProxy.reset(new (std::nothrow) CPlayCtrlProxy);
        if (!m_pProxy) return false;
    }
    // The native library is asked first; the common-format engine only when the native library
    // refuses.
    if (CTarnCtrl::ProbeFileUtf8(utf8)) {
        m_nEngineType = ENGINE_NATIVE;
    } else if (ProbeCommonFormat(utf8)) {
        m_nEngineType = ENGINE_COMMON_FORMAT;
    } else {
        // SetEngine is not called for a refused file, and the engine type reads ENGINE_NONE.
        m_nEngineType = ENGINE_NONE;
        return false;
    }
    // A fresh engine is made for playback; the probes above used their own port or their own
    // probing engine.
    if (m_nEngineType == ENGINE_NATIVE) m_pProxy->SetEngine(std::make_unique<CTarnCtrl>());
    else m_pProxy->SetEngine(std::make_unique<CDxCtrl>());
    m_pProxy->GetPort();
    return true;
}

// Every value comes from m_settings, so SetSettings followed by this call applies new settings to
// the open file.
void CPlayerCore::ApplyPictureSettings() {
    if (!m_pProxy) return;
    m_pProxy->SetPlayOptimization(m_settings.nPlayOptimization);
    m_pProxy->SetTimerType(m_settings.nTimerType);
    m_pProxy->SetDeflash(m_settings.bDeflash);
    m_pProxy->SetDisplayType(m_settings.nDisplayType);
    m_pProxy->SetPicQuality(m_settings.bHighQuality);
    m_pProxy->ThrowBFrameNum(m_settings.nThrowBFrames);
}

// m_nSpeedLevel counts steps from normal speed: level 3 makes three Fast calls, level -2 makes two
// Slow calls, level 0 makes none. The level itself is not changed here. With stopAtFirstFailure, a
// refusal ends the loop; otherwise every remaining step is still tried.
void CPlayerCore::ApplySpeedSteps(bool stopAtFirstFailure) {
    const std::int32_t level = m_nSpeedLevel;
    const std::int32_t steps = level < 0 ? -level : level;
    for (std::int32_t i = 0; i < steps; ++i) {
        const bool ok = level > 0 ? m_pProxy->Fast() : m_pProxy->Slow();
        if (ok) m_nPlayState = PLAY_STATE_PLAYING;
        else if (stopAtFirstFailure) break;
    }
}

bool CPlayerCore::StartPlayback(const std::wstring &path) { return StartPath(path, LibraryPath(path)); }

bool CPlayerCore::StartPath(const std::wstring &path, const std::string &utf8) {
    if (!m_pProxy) return false;
    // Kept as the file that a capture must never replace.
    m_strOpenFile = utf8;
    m_pProxy->OpenFile(path);
    // Length and frame count are read once, right after opening; later seeks to the end use
    // m_nTotalFrames.
    m_nFileTime = m_pProxy->GetFileTime();
    m_nTotalFrames = m_pProxy->GetFileTotalFrames();
    m_pProxy->Play(m_settings.hVideoWnd);
    // Reverse play starts from the last frame that GotoEnd can set.
    if (m_settings.bBackPlay) {
        m_pProxy->GotoEnd(m_nTotalFrames);
        if (m_pProxy->ReversePlay()) m_nPlayState = PLAY_STATE_PLAYING;
    }
    m_pProxy->PlaySound(m_settings.bSoundOn, m_settings.nVolume);
    ApplyPictureSettings();
    ApplySpeedSteps(true);
    ReadPictureSize();
    // The state is playing whatever the reverse-play and speed calls above returned.
    m_nPlayState = PLAY_STATE_PLAYING;
    return true;
}

bool CPlayerCore::Resume() {
    if (!m_pProxy || m_nPlayState == PLAY_STATE_CLOSED) return false;
    // Paused: forward play resumes with Play, and reverse play fails if ReversePlay is refused.
    // Stopped: Play, a seek to the end for reverse play, sound, then the speed steps. Playing: the
    // current direction is issued again.
    switch (m_nPlayState) {
    case PLAY_STATE_PAUSED:
        if (!m_settings.bBackPlay) {
            m_pProxy->Play(m_settings.hVideoWnd);
            m_nPlayState = PLAY_STATE_PLAYING;
            return true;
        }
        if (!m_pProxy->ReversePlay()) return false;
        m_nPlayState = PLAY_STATE_PLAYING;
        return true;
    case PLAY_STATE_STOPPED:
        m_pProxy->Play(m_settings.hVideoWnd);
        // ReversePlay is asked for only when some frame near the end could be set.
        if (m_settings.bBackPlay && m_pProxy->GotoEnd(m_nTotalFrames)) m_pProxy->ReversePlay();
        m_pProxy->PlaySound(m_settings.bSoundOn, m_settings.nVolume);
        // Unlike a start, every step is tried even after a refusal.
        ApplySpeedSteps(false);
        break;
    case PLAY_STATE_PLAYING:
        if (m_settings.bBackPlay) m_pProxy->ReversePlay();
        else m_pProxy->Play(m_settings.hVideoWnd);
        break;
    default:
        break;
    }
    // Every case that reaches this line, the default included, leaves the state playing.
    m_nPlayState = PLAY_STATE_PLAYING;
    return true;
}

bool CPlayerCore::PauseCore() {
    // A second pause while already paused returns false without calling the engine.
    if (!m_pProxy || m_nPlayState != PLAY_STATE_PLAYING) return false;
    m_pProxy->Pause(true);
    m_nPlayState = PLAY_STATE_PAUSED;
    return true;
}

bool CPlayerCore::ReverseStart() {
    // The state changes only when the engine accepts reverse play.
    if (!m_pProxy || !m_pProxy->ReversePlay()) return false;
    m_nPlayState = PLAY_STATE_PLAYING;
    return true;
}

bool CPlayerCore::GotoLastFrame() { return m_pProxy && m_pProxy->GotoEnd(m_nTotalFrames); }

bool CPlayerCore::Faster() {
    // The ladder bound is checked before the engine is asked, so Fast is never called at
    // kMaxSpeedLevel. The level moves only when the engine accepts the step.
    if (!m_pProxy || m_nSpeedLevel >= korvex::playback::kMaxSpeedLevel || !m_pProxy->Fast()) return false;
    ++m_nSpeedLevel;
    m_nPlayState = PLAY_STATE_PLAYING;
    return true;
}

bool CPlayerCore::Slower() {
    if (!m_pProxy || m_nSpeedLevel <= korvex::playback::kMinSpeedLevel || !m_pProxy->Slow()) return false;
    --m_nSpeedLevel;
    m_nPlayState = PLAY_STATE_PLAYING;
    return true;
}

bool CPlayerCore::SpeedUp() { return SpeedStep(true); }

bool CPlayerCore::SpeedDown() { return SpeedStep(false); }

bool CPlayerCore::SpeedStep(bool up) {
    namespace rules = korvex::playback;
    if (!rules::CanChangeSpeed(m_nPlayState, m_nSpeedLevel, up) || !(up ? Faster() : Slower())) return false;
    // The rule sees the level after the step. When it gives a count, the settings keep the same
    // count, so ApplyPictureSettings at the next start applies it again.
    if (const auto drop = rules::BFramesAfterSpeedStep(m_nSpeedLevel, up)) {
        m_settings.nThrowBFrames = *drop;
        m_pProxy->ThrowBFrameNum(*drop);
    }
    return true;
}

// Example: from level 2 to -1 takes three Slower calls, 2 to 1 to 0 to -1. If the second call is
// refused, the level stays at 1 and false is returned.
bool CPlayerCore::ChangeSpeedTo(std::int32_t level) {
    namespace rules = korvex::playback;
    const std::int32_t wanted = std::clamp(level, rules::kMinSpeedLevel, rules::kMaxSpeedLevel);
    // With no file, no engine can step; the level is stored for the next start's ApplySpeedSteps.
    if (m_nPlayState == PLAY_STATE_CLOSED) {
        m_nSpeedLevel = wanted;
        return true;
    }
    // Each successful step moves the level by one, so the loop ends at wanted or at the first
    // refusal.
    while (m_nSpeedLevel != wanted)
        if (!(m_nSpeedLevel < wanted ? Faster() : Slower())) return false;
    return true;
}

void CPlayerCore::CloseAndResetSpeed() {
    if (m_pProxy) {
        m_pProxy->PrepareClose();
        // Example: level -2 makes two Fast calls and level 3 makes three Slow calls. The counter
        // reaches 0 whatever the engine answered.
        for (; m_nSpeedLevel < 0; ++m_nSpeedLevel)
            if (m_pProxy->Fast()) m_nPlayState = PLAY_STATE_PLAYING;
        for (; m_nSpeedLevel > 0; --m_nSpeedLevel) m_pProxy->Slow();
    }
    // Also covers the case without a proxy, where no steps were made.
    m_nSpeedLevel = 0;
    Close();
}

void CPlayerCore::Refresh() {
    // Nothing is redrawn for a closed or stopped file.
    if (m_pProxy && m_nPlayState != PLAY_STATE_CLOSED && m_nPlayState != PLAY_STATE_STOPPED)
        m_pProxy->RefreshPlay();
}

void CPlayerCore::Close() {
    if (m_pProxy) {
        // Stop is sent only to a port that is playing or paused.
        if (m_nPlayState != PLAY_STATE_STOPPED && m_nPlayState != PLAY_STATE_CLOSED) {
            m_pProxy->Stop();
            m_nPlayState = PLAY_STATE_STOPPED;
        }
        // The file is closed and then the proxy destroyed. Until the next OpenPath, every command
        // that checks m_pProxy does nothing.
        m_pProxy->CloseFile();
        m_pProxy.reset();
        m_strOpenFile.clear();
        m_nPlayState = PLAY_STATE_CLOSED;
    }
    // A closed file has no picture: an engine that cannot tell the next file's size must not
    // leave this one's behind.
    m_nPicWidth = m_nPicHeight = 0;
    // Cleared even without a proxy.
    m_reports.ClearIndexReady();
}

void CPlayerCore::ShowMainRegion(SOURCE_RECT rect) {
    if (!m_pProxy) return;
    // Region 0 is the main picture in the video window; ShowZoomRegion uses region 1 in another
    // window. Each is refreshed right after its rectangle is set.
    m_pProxy->SetDisplayRegion(0, rect, m_settings.hVideoWnd, 1);
    m_pProxy->RefreshPlayEx(0);
}

void CPlayerCore::ShowZoomRegion(HWND window, SOURCE_RECT rect) {
    if (!m_pProxy) return;
    m_pProxy->SetDisplayRegion(1, rect, window, 1);
    m_pProxy->RefreshPlayEx(1);
}

bool CPlayerCore::ReadPictureSize() {
    return m_pProxy && m_pProxy->GetPictureSize(&m_nPicWidth, &m_nPicHeight);
}

void CPlayerCore::StorePosition(std::uint32_t playedTime, std::uint32_t currentFrame) {
    m_nPlayedTime = playedTime;
    m_nCurrentFrame = currentFrame;
}

std::uint8_t *CPlayerCore::CaptureBuffer(std::uint32_t size) {
    // The buffer only grows: a request for 4000 bytes after an 8000-byte allocation returns the
    // same 8000-byte buffer.
    if (size > m_nCaptureBufSize || !m_pCaptureBuf) {
        m_pCaptureBuf.reset(new (std::nothrow) std::uint8_t[size]);
        // When allocation fails, the size drops to 0 and the next call tries again.
        m_nCaptureBufSize = m_pCaptureBuf ? size : 0;
    }
    return m_pCaptureBuf.get();
}

CaptureResult CPlayerCore::Capture(std::int32_t type, const std::string &folder) {
    using namespace korvex::playback;
    // Read again, so a stream whose encoding changed is captured at its current size.
    if (m_pProxy) ReadPictureSize();
    const std::uint32_t size = korvex::playback::CaptureBufferSize(m_nPicWidth, m_nPicHeight);
    // A size of 0 fails before any disk or engine call.
    if (size == 0) return CAPTURE_FAILED;
    const std::uint64_t freeBytes = korvex::FreeDiskBytes(folder);
    // A disk reporting no free bytes gives CAPTURE_FAILED; CAPTURE_NO_SPACE comes only from
    // HasRoomForCapture.
    if (freeBytes == 0) return CAPTURE_FAILED;
    if (!HasRoomForCapture(freeBytes, size)) return CAPTURE_NO_SPACE;

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return CAPTURE_FAILED;
    std::uint8_t *buffer = CaptureBuffer(size);
    if (!buffer || !m_pProxy) return CAPTURE_FAILED;

    const CaptureKind kind = CaptureKindOf(type);
    std::uint32_t written = 0;
    const bool got = kind == CaptureKind::Bmp ? m_pProxy->GetBMP(buffer, size, &written)
                                              : m_pProxy->GetJPEG(buffer, size, &written);
    // An engine that answers without a picture has not given one.
    if (!got || written == 0 || written > size) return CAPTURE_FAILED;
    // The counter of the chosen type names the file and is incremented before the write, so a
    // failed write does not leave its name to be reused.
    std::int32_t &counter = kind == CaptureKind::Bmp ? m_nBmpCounter : m_nJpegCounter;
    const std::string path = CaptureFileName(folder, local, counter, kind);
    ++counter;

    // A capture folder may hold the recording itself: a capture never takes its place.
    korvex::CTemporaryFile file(path, korvex::WriteRules().Input(m_strOpenFile));
    // On any failure the path is not recorded as the last capture.
    if (!file.IsOpen() || !file.Write(buffer, written) || !file.Commit()) return CAPTURE_FAILED;
    m_strLastCapture = path;
    return CAPTURE_SAVED;
}
