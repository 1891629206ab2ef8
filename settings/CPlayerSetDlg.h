#pragma once
// The player settings dialog: a left column of eight page titles under four group titles, and a
// right area that shows the controls of the current page. It works on its own copy of the main
// window's settings. Colour changes and jumps act on the playing file at once; the options,
// the speed level and the capture folders and types reach the window and its player core only
// by OK. Cancel closes without handing the options over (colours already moved stay moved).
//
// The controls carry their ids (res/CommandIds.h) as object names; `OnControl` is where each
// click of a check box, radio button or button arrives.
#include <QDialog>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <map>

#include "CPlayerSetOwner.h"
#include "PlayerSetTexts.h"

class CBitmapSlider;
class CReportCtrl;
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

class CPlayerSetDlg : public QDialog {
    Q_OBJECT
public:
    // `owner` null: the dialog shows its own defaults and changes nothing. `page` 1..8 is the
    // page shown first (any other number shows page 1).
    CPlayerSetDlg(QWidget *parent, CPlayerSetOwner *owner, int page = korvex::playerset::PAGE_BASIC);
    ~CPlayerSetDlg() override;

    int CurrentPage() const { return m_nPage; }
    void ShowPage(int page);
    // The rectangle of page `page`'s title in the left column (client coordinates); a click
    // inside it shows that page.
    QRect PageTitleRect(int page) const;

    // The control with id `id`, or null.
    QWidget *Control(int id) const;

    // The dialog's copy of the settings.
    const PlayerOptions &Options() const { return m_options; }
    const PictureColour &Colour() const { return m_colour; }
    // The capture choice as the page's edits and combo boxes hold it now.
    CaptureChoice Capture() const;
    // The speed level when the dialog opened: OK steps the engine from there.
    std::int32_t SpeedLevelAtOpen() const { return m_nSpeedAtOpen; }

    // A click of check box, radio button or button `id`.
    void OnControl(int id);
    // The speed slider moved to `pos` (0..3).
    void OnSpeedSlider(int pos);
    // A colour slider reported a move: the four sliders' positions are the new colour.
    void OnColourSlider();
    void OnColourReset();
    void OnTimeLocate();
    void OnFrameLocate();
    // The folder browser for the current page's folder.
    void OnBrowse();
    // Stores `folder` as chosen in the browser: without its trailing separator (the root stays
    // "/"), into the capture folder on page 7, else into the continuous capture folder.
    void TakeChosenFolder(const QString &folder);
    // OK: hands everything to the owner and closes; false (staying open) without an owner or
    // when a speed step fails.
    bool Apply();

    // A folder as it is stored: trailing separators removed, except the one that is the root.
    static QString WithoutTrailingSeparator(const QString &folder);

public slots:
    void accept() override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Geometry;

    void CreateLeftColumn();
    QWidget *CreatePage(int page);
    QWidget *CreateBasicPage();
    QWidget *CreateHotKeyPage();
    QWidget *CreateLocatePage();
    QWidget *CreateSpeedPage();
    QWidget *CreateImageControlPage();
    QWidget *CreateColourPage();
    QWidget *CreateCapturePage();
    QAbstractButton *AddButton(QAbstractButton *button, int id);
    QWidget *Register(QWidget *control, int id);
    void FillHotKeyList();
    void SizeHotKeyList();
    int HotKeyRowHeight(int row, int columnWidth) const;
    void FitHotKeyRows();
    void LayOut();
    void ShowValues();
    void ShowSpeed();
    void SetColourSliders(const PictureColour &colour);
    // The warning `text` in a message box.
    void Warn(const QString &text);
    // The player core when a jump may go ahead; warns and gives null otherwise.
    CPlayerCore *PlayerForJump();
    // Has the player core step from its level (the level at opening, or where a refused OK
    // left it) to the dialog's level; false at the first step that fails.
    bool StepSpeed(CPlayerCore &player);

    CPlayerSetOwner *m_pOwner;
    PlayerOptions m_options;
    PictureColour m_colour;
    std::int32_t m_nSpeedAtOpen = 0;
    bool m_bSpeedDown = false;
    int m_nPage = korvex::playerset::PAGE_BASIC;

    // Texts looked up when the dialog opens.
    QString m_strWarnInputFrame, m_strWarnValidFrame, m_strWarnPlayFirst, m_strWarnInputTime, m_strWarnValidTime,
        m_strSelectFolder;

    std::map<int, QWidget *> m_controls;
    std::array<QLabel *, korvex::playerset::kGroupCount> m_pGroupTitles{};
    std::array<QLabel *, korvex::playerset::kPageCount> m_pPageTitles{};
    // Page n's controls; pages 7 and 8 share one (the folder rows swap).
    std::array<QWidget *, korvex::playerset::kPageCount> m_pPages{};
    QLabel *m_pHeading = nullptr;
    CReportCtrl *m_pHotKeys = nullptr;
    QSlider *m_pSpeedSlider = nullptr;
    std::array<CBitmapSlider *, 4> m_pColourSliders{};
    QLineEdit *m_pLocateTime = nullptr;
    QLineEdit *m_pLocateFrame = nullptr;
    QLineEdit *m_pCaptureFolder = nullptr;
    QLineEdit *m_pContinuousFolder = nullptr;
    QComboBox *m_pCaptureType = nullptr;
    QComboBox *m_pContinuousType = nullptr;
    QAbstractButton *m_pOk = nullptr;
    QAbstractButton *m_pCancel = nullptr;

    // Where the frames are drawn (client coordinates), from the last layout.
    QRect m_rcLeft, m_rcRight;
    std::array<QRect, korvex::playerset::kGroupCount> m_rcGroups{};
};
