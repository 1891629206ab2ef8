#pragma once
// The player's main window. This file declares the whole window; its parts live in their own
// files: start-up, persisted values and teardown (CKorvexDlg.cpp), opening and driving playback
// (CKorvexDlgPlayback.cpp), what the library's threads hand to the window (CKorvexDlgPicture.cpp),
// and keys, menus and posted messages (CKorvexDlgCommands.cpp).
#include <QBasicTimer>
#include <QDialog>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "CPersistedValues.h"
#include "CPlayerCore.h"
#include "CPlayerOwner.h"
#include "CWindowHandle.h"

class QLabel;
class QMenuBar;
class VideoSurfaceWidget;

class CKorvexDlg : public QDialog, public CPlayerOwner {
    Q_OBJECT
public:
    enum ControlId {
        IDC_VIDEO = 1062,
        IDC_STATE_TEXT = 1092,
        IDC_FILE_NAME = 1095,
        IDC_FRAME_TIME = 1096,
    };
    enum CommandId {
        ID_FILE_OPEN = 32780,
        ID_FILE_CLOSE = 32784,
        ID_FILE_EXIT = 32785,
        ID_PLAY_PAUSE = 32786,
        ID_PLAY_STOP = 32787,
        ID_HELP_ABOUT = 32819,
    };
    enum TimerId { TIMER_STATUS = 2, TIMER_PIC_TEXT = 15 };

    // settingsFolder: where the persisted values live (the per-user default when empty).
    explicit CKorvexDlg(QWidget *parent = nullptr, std::filesystem::path settingsFolder = {});
    ~CKorvexDlg() override;

    // The process-wide main-window pointer (null before construction and after teardown).
    static CKorvexDlg *MainWindow();

    // Dialog initialisation; runs once, before the window is first shown.
    void InitDialog();
    int exec() override;

    // Start-up and persisted values.
    void InitMainWindow();
    void ChooseStartLanguage();
    void ReadRegistryValue(int selector) { m_persisted.ReadRegistryValue(selector); }
    void LoadPlayedFiles() { m_persisted.LoadPlayedFiles(); }
    void SavePlayedFiles() { m_persisted.SavePlayedFiles(); }
    void ApplyLanguage(std::int32_t language);

    // Playback (the path to open is m_strFilePath).
    bool OpenPlayFile();
    void PlayOrPause();
    void StopPlay();
    void ClosePlayFile();
    void StepForward();
    void StepBackward();
    void JumpToStart(bool showText);
    void JumpToEnd(bool showText);
    void UpdatePlayState();
    void DrawStatus();
    // Opens a file given from outside (command line, file manager).
    void OpenFromCommandLine(const QString &path);

    // Commands.
    void OnCommand(int id);
    void OnOpenFile();
    void OnAbout();

    // Library-thread entry points (CPlayerOwner).
    void OnVideoFrameInfo(const SPLAY_FRAME_INFO &info) override;
    void DrawOnPicture(SPLAY_DC *dc) override;

    // The text drawn over the picture until TIMER_PIC_TEXT clears it.
    void SetPicText(const QString &text);
    QString PicText() const;

    CPlayerCore *Player() const { return m_pPlayer.get(); }
    VideoSurfaceWidget *VideoArea() const { return m_pVideo; }
    const korvex::CPersistedValues &Persisted() const { return m_persisted; }
    korvex::CPersistedValues &Persisted() { return m_persisted; }
    std::int32_t FrameRate() const { return m_nFrameRate.load(); }
    // The absolute time (year, month, day, hour, minute, second, millisecond) of the first
    // decoded video frame of the open file; all 0 until one is decoded.
    std::array<std::int32_t, 7> FirstFrameTime() const;

    std::wstring m_strFilePath;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void CreateControls();
    void CreateMenus(QMenuBar *menuBar);
    bool HandleKey(int key, bool ctrl);
    void Jump(bool toEnd, bool showText);
    void Step(bool forward);
    // The proxy when a file is playing or paused (the states that allow locating), else null.
    CPlayCtrlProxy *ProxyWhilePlayingOrPaused() const;
    void OnFileEnd();
    void OnEncChange();
    void OnDestroy();
    void ShowStatusTexts();
    void ResetFrameInfo();

    // Persisted values: language, played files, clear flag.
    korvex::CPersistedValues m_persisted;
    bool m_bInitialised = false;
    bool m_bDestroyed = false;

    // Companions.
    std::unique_ptr<CPlayerCore> m_pPlayer;

    // Playback settings of the window, copied into the player core before each open.
    std::int32_t m_nSpeedLevel = 0;
    bool m_bBackPlay = false;
    bool m_bSoundOn = true;
    std::uint32_t m_nVolume = 0x7FFF;
    std::int32_t m_nThrowBFrames = 0;
    bool m_bPicQuality = true;
    bool m_bDeflash = true;
    std::int32_t m_nPlayOptimization = 0;
    std::int32_t m_nTimerType = 1;
    std::int32_t m_nDisplayType = 1;
    bool m_bShowIVS = false;
    bool m_bShowMD = false;

    // The main window's own handle: the library posts its file-end and encoding-change
    // messages through it.
    CWindowHandle m_hMsgWnd;

    // Written by library threads.
    std::atomic<std::int32_t> m_nFrameRate{0};
    std::atomic<bool> m_bFrameTimeTaken{false};
    mutable std::mutex m_frameInfoMutex;
    std::array<std::int32_t, 7> m_frameTime{};
    mutable std::mutex m_picTextMutex;
    QString m_strPicText;

    // Controls.
    VideoSurfaceWidget *m_pVideo = nullptr;
    QLabel *m_pStateText = nullptr;
    QLabel *m_pFileName = nullptr;
    QLabel *m_pFrameTime = nullptr;

    QBasicTimer m_statusTimer;
    QBasicTimer m_picTextTimer;
};
