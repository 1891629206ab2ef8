#pragma once
// The main window's player core: owns the proxy and the engine chosen for the open file, runs
// the sequence that opens and starts a file, keeps the play state, the playback settings
// re-applied at every start and the speed level, and carries what the library callbacks report
// (index ready, watermark record).
//
// Threading: every operation is called on the main window's thread. The library's threads reach
// only Reports() (which guards its own fields) and the draw owner of OpenAndPlay.
#include <cstdint>
#include <memory>
#include <string>

#include "CLibraryReports.h"
#include "CPlayCtrlProxy.h"
#include "PlaybackSettings.h"

class CDxCtrl;
class CPlayerOwner;

enum PlayState : std::int32_t {
    PLAY_STATE_CLOSED = 0,
    PLAY_STATE_PLAYING = 1,
    PLAY_STATE_PAUSED = 2,
    PLAY_STATE_STOPPED = 3,
};

// Results of a snapshot (Capture).
enum CaptureResult : std::int32_t {
    CAPTURE_FAILED = 0,
    CAPTURE_SAVED = 1,
    CAPTURE_NO_SPACE = 2,
};

enum EngineType : std::int32_t {
    ENGINE_NONE = 0,
    ENGINE_NATIVE = 1,
    ENGINE_COMMON_FORMAT = 2,
};

// What the main window hands over to open a file and start it.
struct OpenRequest {
    std::wstring path;
    std::string streamKey;              // the key of encrypted streams
    HWND messageWindow = nullptr;       // receives the file-end and encoding-change messages
    CPlayerOwner *drawOwner = nullptr;  // draws over every picture shown
    PlaybackSettings settings;          // this file's settings, the volume included
    bool bShowIVS = false;              // the recorder's text overlay
    bool bShowMD = false;               // the motion-detection overlay
};

class CPlayerCore {
public:
    explicit CPlayerCore(CPlayerOwner *owner = nullptr);
    ~CPlayerCore();
    CPlayerCore(const CPlayerCore &) = delete;
    CPlayerCore &operator=(const CPlayerCore &) = delete;

    // The settings playback starts with. OpenAndPlay takes them from its request; the window
    // hands changed ones over between opens.
    void SetSettings(const PlaybackSettings &settings) { m_settings = settings; }
    const PlaybackSettings &Settings() const { return m_settings; }

    // Opens a file and starts it, the whole sequence the engines rely on: the settings taken,
    // the engine chosen by probing, the key, the window's messages, the library's callbacks and
    // the draw hook registered before the file opens, playback started with the settings and
    // the speed level, then the overlays. The path is put into the library's form once. False,
    // with nothing started, when neither engine takes the file.
    bool OpenAndPlay(const OpenRequest &request);

    // The steps of OpenAndPlay on their own. Open chooses the engine by probing (the native
    // library first, the common-format engine second; never by the name) and places it in a
    // proxy; StartPlayback opens the file in that engine and starts it with the stored settings.
    bool Open(const std::wstring &path);
    bool StartPlayback(const std::wstring &path);
    bool Resume();
    bool PauseCore();
    bool ReverseStart();
    bool GotoLastFrame();
    void Refresh();
    void Close();

    // The speed ladder (SpeedLadder.h). This object owns the level: what the next start steps to
    // and, with a file playing, what its steps have reached. Every start steps the engine to it
    // (stopping at the first refusal), a resume from stop steps again (trying every step), and
    // CloseAndResetSpeed takes the engine back to normal speed.
    std::int32_t SpeedLevel() const { return m_nSpeedLevel; }
    // One engine step (Fast or Slow) and the level with it; on success the state becomes
    // playing. False, with nothing changed, without a proxy, at the end of the ladder or when the
    // engine refuses.
    bool Faster();
    bool Slower();
    // The window's Faster and Slower commands: only while playing and short of the end of the
    // ladder; a step that lands above normal speed drops B frames, one that lands at or below it
    // drops none (the settings keep the count for the next file).
    bool SpeedUp();
    bool SpeedDown();
    // The settings dialog's choice: with a file open, steps of Faster or Slower from the level
    // now to `level` (kept to the ladder), stopping at the first refusal with the level the
    // engine reached; with none, only the level, for the next start. False when a step failed.
    bool ChangeSpeedTo(std::int32_t level);
    // The window's close of the file: PrepareClose, the speed undone a step at a time (while
    // below normal Fast, playing again on success; while above, Slow), the level 0 whatever the
    // engine answered, then Close.
    void CloseAndResetSpeed();

    void ShowMainRegion(SOURCE_RECT rect);
    void ShowZoomRegion(HWND window, SOURCE_RECT rect);
    // The picture settings of the stored settings, applied to the open file now (as at the
    // start of playback); nothing without a file.
    void ApplyPictureSettings();

    // The proxy of the open file, or null; callers check it before use.
    CPlayCtrlProxy *Proxy() const { return m_pProxy.get(); }
    std::int32_t EngineType() const { return m_nEngineType; }
    std::int32_t PlayState() const { return m_nPlayState; }
    // The main window's own transitions: stopped by its Stop command, paused by a frame step.
    void SetPlayState(std::int32_t state) { m_nPlayState = state; }
    CPlayerOwner *Owner() const { return m_pOwner; }
    void SetOwner(CPlayerOwner *owner) { m_pOwner = owner; }

    // What the engine reported when playback started: length in seconds and in frames.
    std::uint32_t FileTime() const { return m_nFileTime; }
    std::uint32_t TotalFrames() const { return m_nTotalFrames; }
    // The picture size, as last read (at start, and on ReadPictureSize).
    std::int32_t PictureWidth() const { return m_nPicWidth; }
    std::int32_t PictureHeight() const { return m_nPicHeight; }
    // Reads the picture size from the engine again (after the stream's encoding changed);
    // false, keeping the last size, without a proxy or when the engine cannot tell.
    bool ReadPictureSize();
    // The position the status timer last read, and where it keeps it.
    std::uint32_t PlayedTime() const { return m_nPlayedTime; }
    std::uint32_t CurrentFrame() const { return m_nCurrentFrame; }
    void StorePosition(std::uint32_t playedTime, std::uint32_t currentFrame);

    // Index ready and watermark record of the open file: the library's file-index and
    // watermark callbacks are registered with this object as their user pointer.
    CLibraryReports &Reports() { return m_reports; }
    const CLibraryReports &Reports() const { return m_reports; }

    // Saves the picture shown now in `folder` (UTF-8) as a BMP (type 0) or a JPEG (any other
    // type), named by the local time and the counter of its type. The file is written under a
    // temporary name in that folder and renamed when whole, so neither a full disk nor a crash
    // leaves part of a picture under the name. The folder is not created.
    CaptureResult Capture(std::int32_t type, const std::string &folder);
    // The path of the last saved picture (UTF-8).
    const std::string &LastCapturePath() const { return m_strLastCapture; }
    // Counters of the names of each type: they live as long as this object, so pictures taken
    // within one second, of any file, keep distinct names.
    std::int32_t BmpCounter() const { return m_nBmpCounter; }
    std::int32_t JpegCounter() const { return m_nJpegCounter; }

    // Capture buffer of the snapshot command: at least `size` bytes, kept between uses.
    std::uint8_t *CaptureBuffer(std::uint32_t size);
    std::uint32_t CaptureBufferSize() const { return m_nCaptureBufSize; }

private:
    // Open and StartPlayback with the path in both forms: the engines' (wide) and the library's
    // (UTF-8, empty when the path has no form on disk).
    bool OpenPath(const std::string &utf8);
    bool StartPath(const std::wstring &path, const std::string &utf8);
    bool ProbeCommonFormat(const std::string &utf8);
    void ApplySpeedSteps(bool stopAtFirstFailure);
    // The window's Faster (up) or Slower command, with the B-frame rule.
    bool SpeedStep(bool up);

    // Declared before the proxy, so it outlives the engine whose callbacks write into it.
    CLibraryReports m_reports;
    std::unique_ptr<CPlayCtrlProxy> m_pProxy;
    std::int32_t m_nEngineType = ENGINE_NONE;
    PlaybackSettings m_settings;
    std::uint32_t m_nFileTime = 0;
    std::uint32_t m_nTotalFrames = 0;
    std::uint32_t m_nPlayedTime = 0;
    std::uint32_t m_nCurrentFrame = 0;
    std::int32_t m_nPicWidth = 0;
    std::int32_t m_nPicHeight = 0;
    std::int32_t m_nPlayState = PLAY_STATE_CLOSED;
    std::int32_t m_nSpeedLevel = 0;  // on the ladder: kMinSpeedLevel..kMaxSpeedLevel
    std::unique_ptr<std::uint8_t[]> m_pCaptureBuf;
    std::uint32_t m_nCaptureBufSize = 0;
    std::int32_t m_nBmpCounter = 0;
    std::int32_t m_nJpegCounter = 0;
    std::string m_strLastCapture;
    std::string m_strOpenFile;  // UTF-8; what a capture must never replace
    // The common-format engine used only for probing; created on the first such probe.
    std::unique_ptr<CDxCtrl> m_pDxProbe;
    CPlayerOwner *m_pOwner = nullptr;
};
