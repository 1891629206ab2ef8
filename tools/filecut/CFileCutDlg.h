#pragma once
// The clip-cut panel, docked over the bottom of the main window: a track with a start and an
// end mark (dragged with the mouse, or moved a second at a time by the buttons beside their
// time boxes), a preview of the marked stretch in the main window's picture (window timer 12),
// and Cut, which writes the stretch between the key frames around the marks to a file chosen
// in a save dialog. The panel has no player of its own: it seeks, pauses and resumes through
// its owner's player core.
//
// The copy runs on a worker thread through the shared clip copier (ClipCopier.h); while it
// runs, a progress bar takes the place of the selection label, Cut becomes Cancel, and the
// marks and buttons wait. Window timer TIMER_CUT_PROGRESS moves the bar and reports the result.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <atomic>
#include <memory>
#include <thread>

#include "CFileCutOwner.h"
#include "CWindowTimers.h"
#include "ClipCopier.h"
#include "EvidenceCut.h"
#include "CommandIds.h"

class CSkinButton;
class CStaticTitle;
class CTextProgressCtrl;
class QLabel;
class QLineEdit;
class QPushButton;

class CFileCutDlg : public QWidget {
    Q_OBJECT
public:
    enum ControlId {
        IDC_CLOSE = 1136,
        IDC_PREVIEW = 1137,
        IDC_CUT = 1138,
        IDC_TRACK_SELECTED = 1140,
        IDC_TRACK_LEFT = 1141,
        IDC_TRACK_RIGHT = 1142,
        IDC_START_MARK = 1145,
        IDC_END_MARK = 1146,
        IDC_START_TIME = 1149,
        IDC_END_TIME = 1150,
        IDC_SELECTION = 1151,
        IDC_START_BACK = 1154,   // start - 1 s
        IDC_START_ON = 1155,     // start + 1 s
        IDC_END_BACK = 1156,     // end - 1 s
        IDC_END_ON = 1157,       // end + 1 s
        IDC_TRIMMING = 1158,
        IDC_CUT_PROGRESS = 1159, // over the selection label while a cut copies
        IDC_TITLE = 1160,
    };
    enum { IDD = 296 };
    static constexpr unsigned kPreviewTimer = korvex::cmd::TIMER_CUT_PREVIEW;
    static constexpr int kPreviewPeriodMs = 1000;
    static constexpr unsigned kProgressTimer = korvex::cmd::TIMER_CUT_PROGRESS;
    static constexpr int kProgressPeriodMs = 100;
    // Docked over the bottom of the owner window: 4 pixels in from each side, 87 up from its
    // bottom edge, 83 high.
    static constexpr int kDockInset = 4;
    static constexpr int kDockFromBottom = 87;
    static constexpr int kHeight = 83;
    // The track runs from x = 20 to x = width - 20.
    static constexpr int kTrackMargin = 20;

    // A child of `window` (the main window), docked over its bottom and shown; it follows the
    // window's size. The initial times come from the owner's player core.
    CFileCutDlg(CFileCutOwner *owner, QWidget *window);
    ~CFileCutDlg() override;

    // Opens the recording to cut, read-only; false, changing nothing, for an empty path, and
    // false when it cannot be opened.
    bool OpenSource(const QString &path);
    // Docks the panel again and places its controls from the current marks.
    void LayOut();
    // Looks every text up again (after a change of language).
    void ReloadTexts();

    // The buttons and mark gestures, as a click or drag does them.
    void OnStartBack();
    void OnStartOn();
    void OnEndBack();
    void OnEndOn();
    void OnPreview();
    void OnCut();
    void OnClose();

    std::int32_t StartTime() const { return m_nStartTime; }
    std::int32_t EndTime() const { return m_nEndTime; }
    std::int32_t SelectionLength() const { return m_nSelLength; }
    std::int32_t Elapsed() const { return m_nElapsed; }
    bool IsPreviewing() const { return m_timers.IsActive(kPreviewTimer); }
    bool IsCutting() const { return m_worker.joinable(); }
    const korvex::filecut::CClipSource &Source() const { return m_source; }
    // The path the next save dialog starts from: the last clip's, at first Clip.mp4 in the
    // user's Videos folder (the home folder when there is none).
    const QString &OutputPath() const { return m_strOutputPath; }
    // The key-frame records and the result of the last cut.
    const SPLAY_FRAME_POS &StartRecord() const { return m_startPos; }
    const SPLAY_FRAME_POS &EndRecord() const { return m_endPos; }
    const korvex::filecut::CutResult &LastResult() const { return m_result.cut; }
    // The manifest written beside the last clip (its path and why it is missing, when it is).
    const korvex::filecut::EvidenceCutResult &LastEvidence() const { return m_result; }

    static QString DefaultOutputPath();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    CPlayerCore *Player() const;
    std::int32_t FileLength() const;
    void SetUpTimes();
    // Places the marks and the three track pieces from the current times.
    void PlaceMarks();
    void PlaceStartMark(int x);
    void PlaceEndMark(int x);
    int XOfTime(std::int32_t seconds) const;
    std::int32_t TimeOfX(int x) const;
    void DragStartTo(int x);
    void DragEndTo(int x);
    // What every drag and fine step does after moving a mark: seek there, show the time,
    // reset the preview, pause a running playback.
    void AfterMarkMoved(std::int32_t seconds, bool start);
    void ShowIdleSelection();
    void ShowTimes();
    void PauseIfPlaying();
    void OnPreviewTick();
    void OnProgressTick();
    void StartCopy(const korvex::filecut::EvidenceCutRequest &request);
    void StopCopy();
    void SetCopyingLook(bool copying);

    CFileCutOwner *m_pOwner;
    QWidget *m_pWindow;

    bool m_bDragStart = false;
    bool m_bDragEnd = false;
    std::int32_t m_nSelLength = 0;
    std::int32_t m_nElapsed = 0;
    std::int32_t m_nStartTime = 0;
    std::int32_t m_nEndTime = 0;
    SPLAY_FRAME_POS m_startPos{};
    SPLAY_FRAME_POS m_endPos{};
    korvex::filecut::CClipSource m_source;
    QString m_strOutputPath;
    korvex::CWindowTimers m_timers{this};

    // One cut at a time: the worker owns m_result until it sets m_bCopyDone.
    std::unique_ptr<korvex::filecut::CCutProgress> m_pProgress;
    std::thread m_worker;
    std::atomic<bool> m_bCopyDone{false};
    korvex::filecut::EvidenceCutResult m_result;

    QLabel *m_pTitle = nullptr;
    CSkinButton *m_pClose = nullptr;
    QLabel *m_pTrackLeft = nullptr;
    QLabel *m_pTrackSelected = nullptr;
    QLabel *m_pTrackRight = nullptr;
    CStaticTitle *m_pStartMark = nullptr;
    CStaticTitle *m_pEndMark = nullptr;
    CSkinButton *m_pStartBack = nullptr;
    CSkinButton *m_pStartOn = nullptr;
    CSkinButton *m_pEndBack = nullptr;
    CSkinButton *m_pEndOn = nullptr;
    QLineEdit *m_pStartBox = nullptr;
    QLineEdit *m_pEndBox = nullptr;
    QLabel *m_pTrimming = nullptr;
    QLabel *m_pSelection = nullptr;
    CTextProgressCtrl *m_pProgressBar = nullptr;
    QPushButton *m_pPreview = nullptr;
    QPushButton *m_pCut = nullptr;
};
