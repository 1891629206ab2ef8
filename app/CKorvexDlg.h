#pragma once
// The player's main window. This file declares the whole window; its parts live in their own
// files: start-up, persisted values and teardown (CKorvexDlg.cpp), opening and driving playback
// (CKorvexDlgPlayback.cpp), what the library's threads hand to the window (CKorvexDlgPicture.cpp),
// keys, commands and posted messages (CKorvexDlgCommands.cpp), the four menus and their states
// (CKorvexDlgMenus.cpp), the texts of the current language (CKorvexDlgLanguage.cpp) and the
// partial zoom window's side (CKorvexDlgZoom.cpp).
#include <QDialog>
#include <QPoint>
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
#include "CWindowTimers.h"
#include "CommandIds.h"
#include "MainWndTexts.h"
#include "PlaybackSettings.h"

class CEvidenceTools;
class QLabel;
class QMenu;
class QMenuBar;
class VideoSurfaceWidget;

class CRangeDlg;

class CKorvexDlg : public QDialog, public CPlayerOwner {
    Q_OBJECT
public:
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
    // Switches the language and relabels everything the window owns.
    void ApplyLanguage(std::int32_t language);
    std::int32_t Language() const { return m_persisted.Language(); }

    // Playback. The path of the current file, which is also the file OpenPlayFile opens.
    const std::wstring &FilePath() const { return m_strFilePath; }
    void SetFilePath(const std::wstring &path) { m_strFilePath = path; }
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

    // Commands: every menu item and button of the window arrives here with its id
    // (CommandIds.h).
    void OnCommand(int id);
    void OnOpenFile();
    void OnAbout();
    // Opens the partial zoom window over the video area (playing or paused only).
    void OnPartialZoom();

    // Menus. `Menu` gives the pop-up of a menu resource (cmd::IDR_MAIN_MENU, IDR_TOOLBOX_MENU,
    // IDR_PLAYMODE_MENU or IDR_CONTEXT_MENU; null before start-up has loaded them).
    QMenu *Menu(int resourceId) const;
    // Enabled states and check marks of every menu, from the play state and the window's flags.
    void UpdateMenuState();
    // Opens the main menu, or another menu resource, as a pop-up at a screen point.
    void PopupMainMenu(const QPoint &globalPos);
    void PopupMenu(int resourceId, const QPoint &globalPos);

    // The texts of the current language, as ApplyLanguage and UpdatePlayState last filled them.
    const QString &ButtonTip(int index) const;
    const QString &StatusText(int index) const;
    const QString &MenuText(int slot) const;
    // The status texts in the current language with status entry 1 for speed level `speedLevel`.
    static std::array<QString, korvex::lang::kStatusTextCount> BuildStatusTexts(std::int32_t speedLevel);

    // Library-thread entry points (CPlayerOwner).
    void OnVideoFrameInfo(const SPLAY_FRAME_INFO &info) override;
    void DrawOnPicture(SPLAY_DC *dc) override;

    // The text drawn over the picture until TIMER_PIC_TEXT clears it.
    void SetPicText(const QString &text);
    QString PicText() const;

    CPlayerCore *Player() const { return m_pPlayer.get(); }
    // File information, the watermark window and the clip-cut panel (created on first use).
    CEvidenceTools &EvidenceTools();
    // The window's playback settings, copied whole into the player core before every open.
    const PlaybackSettings &Playback() const { return m_playback; }
    VideoSurfaceWidget *VideoArea() const { return m_pVideo; }
    // The partial zoom window, once the command has created it.
    CRangeDlg *RangeDlg() const { return m_pRangeDlg.get(); }
    const korvex::CPersistedValues &Persisted() const { return m_persisted; }
    korvex::CPersistedValues &Persisted() { return m_persisted; }
    std::int32_t FrameRate() const { return m_nFrameRate.load(); }
    // The absolute time (year, month, day, hour, minute, second, millisecond) of the first
    // decoded video frame of the open file; all 0 until one is decoded.
    std::array<std::int32_t, 7> FirstFrameTime() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void CreateControls();
    // Loads the four menus, trims them and puts the main menu's pop-ups on the menu bar.
    void LoadMenus();
    void RelabelMenus();
    void FillButtonTips();
    void ApplyButtonTips();
    void FillStatusTexts();
    void FillMenuTexts();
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
    // The partial zoom window follows playback: its frame is active while paused, a still
    // picture that changed is drawn in it again, stopping closes it, closing the file resets it.
    void ZoomFollowsPlayState(bool pictureChanged);
    void StopZoom();
    void ResetZoom();

    // Persisted values: language, played files, clear flag.
    korvex::CPersistedValues m_persisted;
    bool m_bInitialised = false;
    bool m_bDestroyed = false;

    // Companions.
    std::unique_ptr<CPlayerCore> m_pPlayer;
    std::unique_ptr<CRangeDlg> m_pRangeDlg;
    std::unique_ptr<CEvidenceTools> m_pEvidenceTools;

    std::wstring m_strFilePath;
    // Playback settings of the window (they live for the run): the speed level, the reverse
    // flag, sound and volume, and the picture settings, with the video area to draw into.
    PlaybackSettings m_playback;
    bool m_bShowIVS = false;
    bool m_bShowMD = false;

    // View state the tips and check marks follow: on-top mode 0 never, 1 when playing, 2 always.
    std::int32_t m_nOnTopMode = 0;
    bool m_bPlaylistShown = true;

    // Texts of the current language.
    std::array<QString, korvex::lang::kButtonTipCount> m_strButtonTips;
    std::array<QString, korvex::lang::kStatusTextCount> m_strStatusTexts;
    std::array<QString, korvex::lang::kMenuTextSlotCount> m_strMenuTexts;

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
    QMenuBar *m_pMenuBar = nullptr;

    // The four menus (owned by the window as its children).
    QMenu *m_pMainMenu = nullptr;
    QMenu *m_pToolboxMenu = nullptr;
    QMenu *m_pPlayModeMenu = nullptr;
    QMenu *m_pContextMenu = nullptr;

    korvex::CWindowTimers m_timers{this};
};
