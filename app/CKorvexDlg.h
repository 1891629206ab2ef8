#pragma once
// The player's main window: a frameless window that paints its own title band and borders
// from the skin around a client area holding the controls of its template. This file declares
// the whole window; its parts live in their own files: start-up, persisted values and teardown
// (CKorvexDlg.cpp), the controls and their layout, the playlist divider and the client area's
// mouse (CKorvexDlgLayout.cpp), the frame, its title buttons, moving and resizing
// (CKorvexDlgFrame.cpp), full screen, view sizes, on-top modes and the floating bar
// (CKorvexDlgView.cpp), opening and driving playback (CKorvexDlgPlayback.cpp), the speed
// ladder, reverse and high-speed play (CKorvexDlgSpeed.cpp), volume and sound
// (CKorvexDlgSound.cpp), the play-state display and the status line (CKorvexDlgStatus.cpp),
// snapshots (CKorvexDlgCapture.cpp), what the library's threads hand to the window
// (CKorvexDlgPicture.cpp), every command with its menu items' states (the command table,
// CKorvexDlgCommandTable.cpp), keys, the wheel and posted messages (CKorvexDlgCommands.cpp),
// the four menus (CKorvexDlgMenus.cpp), the settings dialog's side (CKorvexDlgSettings.cpp), the
// texts of the current language (CKorvexDlgLanguage.cpp), the partial zoom window's side
// (CKorvexDlgZoom.cpp), the playlist, drops and recent files (CKorvexDlgPlaylist.cpp) and what
// follows the end of a file by the play mode (CKorvexDlgPlayMode.cpp).
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CClientArea.h"
#include "CIHListBox.h"
#include "korvex/CPersistedValues.h"
#include "CPlayerCore.h"
#include "CPlayerOwner.h"
#include "CPlayerSetOwner.h"
#include "PlayerSetTexts.h"
#include "CPlaylist.h"
#include "CWindowHandle.h"
#include "CWindowTimers.h"
#include "CommandIds.h"
#include "MainWindowGeometry.h"
#include "MainWindowTemplate.h"
#include "MainWndTexts.h"
#include "PlaybackSettings.h"

class CEvidenceTools;
class CLibraryTools;
class CBitmapSlider;
class CFloatDlg;
class CMyStatic;
class QFontMetrics;
class CPlaylistFeeder;
class CSkinButton;
class QMenu;
class QWheelEvent;
class VideoSurfaceWidget;

class CRangeDlg;

class CKorvexDlg : public QDialog,
                   public CPlayerOwner,
                   private CClientAreaOwner,
                   private CIHListBoxOwner,
                   public CPlayerSetOwner {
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

    // Layout and skin. Places every control for the current client size (and the picture
    // area for the playlist shown or hidden, or over everything in full screen).
    void Layout();
    // The control of the window's template with id `id` (its object name), or null.
    QWidget *Control(int id) const;
    template <typename T>
    T *ControlAs(int id) const { return qobject_cast<T *>(Control(id)); }
    // The client area: the part inside the frame, parent of the controls.
    QWidget *ClientArea() const { return m_pClient; }
    bool PlaylistShown() const { return m_bPlaylistShown; }
    void ShowPlaylist(bool shown);
    int PlaylistWidth() const { return m_nPlaylistWidth; }
    bool DraggingDivider() const { return m_bDividerDrag; }

    // View modes. Full screen only while a file plays or is paused; view sizes (VIEW_NORMAL
    // to VIEW_QUARTER, or VIEW_FULL_SCREEN) only with a file open; on-top modes ON_TOP_NEVER,
    // ON_TOP_WHEN_PLAYING, ON_TOP_ALWAYS.
    void ToggleFullScreen();
    void SetViewSize(int code);
    void ApplyOnTop(std::int32_t mode);
    bool IsFullScreen() const { return m_bFullScreen; }
    std::int32_t ViewSize() const { return m_nViewSize; }
    std::int32_t OnTopMode() const { return m_nOnTopMode; }
    // The picture size as the engine last reported it to a view-size change (or a change of
    // the stream's picture size), before the 704-wide corrections.
    QSize PictureSize() const { return m_szPicture; }
    // The window's screen rectangle once start-up has finished.
    QRect NormalSizeRect() const { return m_rcNormalSize; }

    // The floating control bar, and what a mouse move over the client area does to it:
    // placed over the top of the picture area, shown while `globalPos` is on that band.
    CFloatDlg *FloatBar() const { return m_pFloatDlg; }
    void UpdateFloatBar(QPoint globalPos);
    void HideFloatBar();

    // The main menu as a pop-up at a screen point; from the keyboard (Alt, F10) under the
    // title band's menu button, with its first entry active.
    void OpenMainMenuFromKeyboard();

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
    // The speed ladder (-3..+3, playing only), reverse play and high-speed viewing by timed
    // jumps of `seconds` (32, 100 or 300; choosing the running one again switches it off).
    void SpeedUp();
    void SpeedDown();
    void SwitchBackPlay();
    void SetHighSpeed(std::int32_t seconds);
    // Seeks to progress position `pos` (0..200) with its on-picture text.
    void SeekByProgress(int pos);
    // Volume (0..65535) and sound.
    void SetVolumeFromSlider(std::uint32_t volume);
    void VolumeUp();
    void VolumeDown();
    void SwitchSound();
    // The speed level as the player core keeps it (0 before the core exists).
    std::int32_t SpeedLevel() const { return m_pPlayer ? m_pPlayer->SpeedLevel() : 0; }
    std::int32_t ThrowBFrames() const { return m_playback.nThrowBFrames; }
    bool BackPlay() const { return m_playback.bBackPlay; }
    bool SoundOn() const { return m_playback.bSoundOn; }
    std::uint32_t Volume() const { return static_cast<std::uint32_t>(m_playback.nVolume); }
    std::int32_t MultiTimes() const { return m_nMultiTimes; }
    bool IsTimerActive(unsigned id) const { return m_timers.IsActive(id); }

    // Snapshots: one picture now (Capture) or once a second (Continuous Capture), into the
    // capture folders with their image types (0 BMP, else JPEG). The folders start as the
    // user's Pictures folder.
    void OnCapture();
    void OnContinuousCapture();
    bool ContinuousCapture() const { return m_bContinuousCapture; }
    // The folders and types, as the settings dialog chooses them.
    using CaptureSettings = CaptureChoice;
    const CaptureSettings &Capture() const { return m_capture; }
    void SetCaptureSettings(const CaptureSettings &settings) { m_capture = settings; }
    // The folder pictures go to when nothing else was chosen.
    static QString DefaultCaptureFolder();
    // Opens a file given from outside (command line, file manager) as Open File does.
    void OpenFromCommandLine(const QString &path);
    // Several files given from outside: the playlist takes them in order and the first plays.
    void OpenFromCommandLine(const QStringList &paths);

    // The playlist (CKorvexDlgPlaylist.cpp). The model, shown entry for entry in the list box.
    const korvex::CPlaylist &Playlist() const { return m_playlist; }
    CIHListBox *PlaylistBox() const { return m_pPlaylistBox; }
    // The duplicate and capacity rule; true when a new entry was appended. A full list shows
    // "The File Number is the Largest in Playlist!".
    bool AddToPlayList(const std::wstring &path);
    // AddToPlayList, and the new entry's name in the list box.
    void AddToPlayListBox(const std::wstring &path);
    // Open File's steps after the dialog: opens `path` and makes its entry current, appending
    // it first when the list does not hold it. False when it did not open.
    bool OpenAndList(const std::wstring &path);
    // Makes entry `index` current and opens it.
    bool OpenPlaylistEntry(int index);
    // Opens the selected entry (Play in the closed and stopped states); false when none is
    // selected.
    bool OpenSelectedEntry();
    // Whether the last open was refused because the playlist is full.
    bool PlayListRefused() const { return m_bPlayListRefused; }
    // The capacity check of an open: false (with the message) when a full list does not hold
    // `path`.
    bool PlaylistAdmitsOpen(const std::wstring &path);
    // Queues files for the list, checked by the playback library a few at a time; those it
    // refuses are skipped and nothing is played (the add button and drops on the list).
    void FeedPlaylist(const QStringList &paths);
    CPlaylistFeeder *Feeder() const { return m_pFeeder; }
    void DeletePlaylistEntry(int index);
    void ClearPlaylist();
    void SetPlayMode(std::int32_t mode);
    // A file dropped on the window at `clientPos` (client-area coordinates): on the picture it
    // opens, on the list it joins the list.
    void OnFilesDropped(const QStringList &paths, QPoint clientPos);

    // Recent files.
    void AddRecentFile(const std::wstring &path);
    void OpenRecentFile(int slot);
    void ClearRecentFiles();
    void RebuildRecentMenu();
    // What a recent-file item shows for `path`: shortened in the middle to `maxWidth` pixels
    // of the menu's font.
    static QString RecentItemText(const QString &path, const QFontMetrics &metrics, int maxWidth);

    // The end of the played file, by the play mode: true when another entry was opened or the
    // file plays again, false when playback should stop (CKorvexDlgPlayMode.cpp).
    bool ContinueAfterFileEnd();

    // Commands: every menu item, button, hot key and gesture of the window arrives here with
    // its id (CommandIds.h) and runs what the command table (CKorvexDlgCommandTable.cpp) gives
    // it; an id the table does not hold does nothing.
    void OnCommand(int id);
    // The pages of the player settings dialog the commands open it on.
    enum SettingsPage : int {
        SETTINGS_PAGE_BASIC = korvex::playerset::PAGE_BASIC,
        SETTINGS_PAGE_HOT_KEYS = korvex::playerset::PAGE_HOT_KEYS,
        SETTINGS_PAGE_LOCATE = korvex::playerset::PAGE_LOCATE,
        SETTINGS_PAGE_IMAGE_CONTROL = korvex::playerset::PAGE_IMAGE_CONTROL,
        SETTINGS_PAGE_COLOR_ADJUST = korvex::playerset::PAGE_COLOUR,
    };
    void OnOpenFile();
    // The add button: a multiple-selection dialog, its files fed to the list.
    void OnPlaylistAdd();
    void OnAbout();
    // Opens the partial zoom window over the video area (playing or paused only).
    void OnPartialZoom();
    // The modal player settings dialog, opened on page `page` (1..8) (CKorvexDlgSettings.cpp).
    void OpenPlayerSettings(int page);
    // The picture colours of the open file (64 each when none is open).
    const PictureColour &Colour() const { return m_colour; }
    // The settings dialog's side (CPlayerSetOwner).
    PlayerOptions PlayerSetOptions() const override;
    PictureColour PlayerSetColour() const override { return m_colour; }
    CaptureChoice PlayerSetCapture() const override { return m_capture; }
    CPlayerCore *PlayerSetCore() const override { return m_pPlayer.get(); }
    void StorePlayerSetColour(const PictureColour &colour) override { m_colour = colour; }
    void StorePlayerSetOptions(const PlayerOptions &options) override;
    // The next snapshot, and the next tick of a continuous capture, go to the new folders.
    void StorePlayerSetCapture(const CaptureChoice &capture) override { m_capture = capture; }
    void ApplyPlayerSetToCore() override;
    void RefreshPlayerSetStatus() override { UpdatePlayState(); }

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
    // Merge and Convert with the libraries they load (created on first use).
    CLibraryTools &LibraryTools();
    // The window's playback settings, handed whole to the player core with every open.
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

signals:
    // Every command, as it reaches the dispatcher and before it acts.
    void commandReceived(int id);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The frame: painted from the skin, with the title buttons, moving and resizing.
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Controls of the template, created once.
    void CreateControls();
    QWidget *CreateControl(const korvex::mainwnd::ControlTemplate &t);
    void ApplyControlColours();
    void SetButtonPictures(int id, const korvex::mainwnd::ButtonPictures &pictures);
    // The frame.
    QMargins FrameMargins() const;
    void PlaceClientArea();
    void UpdateMinimumSize();
    korvex::mainwnd::TitleButton TitleButtonUnder(QPoint windowPos) const;
    void SetTitleButtonHover(korvex::mainwnd::TitleButton button);
    void ClearTitleButtonMarks();
    void ToggleMaximized();
    void SetStaysOnTop(bool onTop);
    void LeaveFullScreen();
    void PlaceNormal(const QRect &rect);
    // The client area (CClientAreaOwner).
    void OnClientPaint(QPainter &painter, const QRect &dirty) override;
    void OnClientMouseMove(QMouseEvent *event) override;
    void OnClientMousePress(QMouseEvent *event) override;
    void OnClientMouseRelease(QMouseEvent *event) override;
    void OnClientDoubleClick(QMouseEvent *event) override;
    void OnClientContextMenu(QContextMenuEvent *event) override;
    QRect PictureAreaOnScreen() const;
    // Menus.
    // Loads the four menus and trims them.
    void LoadMenus();
    void RelabelMenus();
    // Texts.
    void FillButtonTips();
    void ApplyButtonTips();
    void FillStatusTexts();
    void FillMenuTexts();
    // The command table: what each command id runs, and its menu items' states.
    struct CommandRow;
    static const CommandRow *FindCommandRow(int id);
    // The play mode command `id` sets.
    static std::int32_t PlayModeOf(int id);
    // High Quality Display: the flag, into the player core and applied to the open file now.
    void SwitchHighQuality();
    // Text In and Move Detect: with a file open, the flag switched and handed to the engine.
    void SwitchOverlay(bool &shown, bool (CPlayCtrlProxy::*enable)(bool));
    // The playlist's control and its feeder.
    void SetUpPlaylist();
    void DeleteSelectedEntry();
    bool HandlePlaylistKey(int key);
    void OnPlaylistDrop();
    void SelectCurrentEntry();
    // CIHListBoxOwner: the playback library's own open test, and the list's drops.
    bool IsNativeFile(const QString &path) override;
    void AddDroppedFile(const QString &path) override;
    bool TakeDroppedFiles(const QStringList &paths) override;
    int PendingFiles() const override;
    // Keys.
    // A key pressed in `target`, a widget of the window: the playlist's own keys, then the hot
    // keys (HotKeyTable.h); true when the key stops at the window.
    bool HandleKey(const QObject *target, int key, Qt::KeyboardModifiers modifiers);
    bool HandleMenuKey(QEvent *event);
    // The mouse wheel over the picture; true when it was the window's.
    bool HandlePictureWheel(const QWheelEvent *wheel);
    // Playback.
    void Jump(bool toEnd, bool showText);
    void Step(bool forward);
    // The proxy when a file is playing or paused (the states that allow locating), else null.
    CPlayCtrlProxy *ProxyWhilePlayingOrPaused() const;
    bool PlayingOrPaused() const;
    void OnFileEnd();
    void OnEncChange();
    void OnSliderMoved(int control, int pos, bool settled);
    void OnHighSpeedTick();
    void EndHighSpeed();
    void OnPicTextTick();
    void OnContinuousCaptureTick();
    // One snapshot into `folder` as `type`; makes the default folder when it is missing.
    CaptureResult CaptureTo(const QString &folder, std::int32_t type);
    void ShowSoundButton();
    // The volume percentage as the volume slider's tooltip.
    void UpdateVolumeTip();
    void OnDestroy();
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
    std::unique_ptr<CLibraryTools> m_pLibraryTools;
    CFloatDlg *m_pFloatDlg = nullptr;  // owned: created at start-up, destroyed at teardown

    std::wstring m_strFilePath;
    // The playlist with its play mode, its list box and the feeder that checks files for it.
    korvex::CPlaylist m_playlist;
    bool m_bPlayListRefused = false;
    CIHListBox *m_pPlaylistBox = nullptr;
    CPlaylistFeeder *m_pFeeder = nullptr;  // child of the window
    // Playback settings of the window (they live for the run): the reverse flag, sound and
    // volume, and the picture settings, with the video area to draw into. The speed level is
    // the player core's.
    PlaybackSettings m_playback;
    // The picture colours of the open file, back to 64 each when it closes.
    PictureColour m_colour;
    // High-speed jump in seconds per tick: 0 (off), 32, 100 or 300.
    std::int32_t m_nMultiTimes = 0;
    // The first absolute stream time the status timer saw in the open file.
    SPLAY_TIME m_stFirstTime{};
    bool m_bFirstTimeValid = false;
    // The last progress position sought to, so that a drag's settle does not seek twice.
    int m_nLastSeekPos = -1;
    CaptureSettings m_capture;
    bool m_bContinuousCapture = false;
    bool m_bShowIVS = false;
    bool m_bShowMD = false;
    // A change of the stream's picture size keeps the window's size while this is set.
    bool m_bFixedSize = false;

    // View state.
    int m_nPlaylistWidth = korvex::mainwnd::kInitialPlaylistWidth;
    bool m_bPlaylistShown = true;
    bool m_bFullScreen = false;
    std::int32_t m_nViewSize = korvex::mainwnd::VIEW_NORMAL;
    std::int32_t m_nOnTopMode = korvex::mainwnd::ON_TOP_NEVER;
    // The placement full screen returns to.
    QRect m_rcSavedGeometry;
    bool m_bSavedMaximized = false;
    // A rectangle set again once the window system has put the window back to normal.
    QRect m_rcPendingGeometry;
    QRect m_rcNormalSize;
    QSize m_szPicture;
    QSize m_szLastClient;

    // The playlist divider while it is dragged: the last mouse position (client coordinates).
    bool m_bDividerDrag = false;
    QPoint m_ptLastMouse;

    // Title buttons: where they are, which one the mouse is over or pressed, and the marks a
    // press leaves for the release to act on.
    korvex::mainwnd::TitleButtonRects m_rcTitleButtons;
    korvex::mainwnd::TitleButton m_eHoverButton = korvex::mainwnd::TitleButton::None;
    korvex::mainwnd::TitleButton m_ePressedButton = korvex::mainwnd::TitleButton::None;
    bool m_bMinimizeMark = false;
    bool m_bMaximizeMark = false;
    bool m_bRestoreMark = false;
    bool m_bCloseMark = false;
    // A press on the title band that becomes a move of the window once the mouse travels.
    bool m_bCaptionPress = false;
    QPoint m_ptCaptionPress;
    // Alt pressed and released alone opens the main menu.
    bool m_bAltAlone = false;
    // Wheel turns over the picture short of a whole notch.
    int m_nWheelDelta = 0;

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

    // Controls, by id; the ones the window talks to most also by type.
    CClientArea *m_pClient = nullptr;
    std::map<int, QWidget *> m_controls;
    VideoSurfaceWidget *m_pVideo = nullptr;
    CMyStatic *m_pStateText = nullptr;
    CMyStatic *m_pFileName = nullptr;
    CMyStatic *m_pFrameTime = nullptr;
    CMyStatic *m_pPlaylistTitle = nullptr;
    CBitmapSlider *m_pProgress = nullptr;
    CBitmapSlider *m_pVolume = nullptr;

    // The four menus (owned by the window as its children).
    QMenu *m_pMainMenu = nullptr;
    QMenu *m_pToolboxMenu = nullptr;
    QMenu *m_pPlayModeMenu = nullptr;
    QMenu *m_pContextMenu = nullptr;

    korvex::CWindowTimers m_timers{this};
};
