#pragma once
// The partial zoom window (template 297): a small window over the bottom-right corner of the
// main window's video area. Its thumbnail shows the whole picture (display region 1); a green
// frame in it marks the part the main view shows enlarged (display region 0). The frame is
// moved with the mouse while it is active (playback paused) and sized by the magnification,
// 100 to 1100 percent, from the slider or from the mouse wheel over the main view, which zooms
// around the pointer. The window reaches playback only through the main window's player core,
// and asks the main window to play or pause by posting WM_PLAY_PAUSE to it.
#include <QDialog>
#include <QPoint>
#include <QPointer>

#include "ZoomGeometry.h"

class CPlayerCore;
class CSkinButton;
class CZoomThumbnail;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class CRangeDlg : public QDialog {
    Q_OBJECT
public:
    // The rightmost strip of the window (close button and vertical label) never drags it.
    static constexpr int kRightStrip = 24;

    // `owner`: the main window (WM_PLAY_PAUSE goes there; the window floats over it);
    // `player`: its player core, which outlives this window; `mainView`: its video area.
    CRangeDlg(QWidget *owner, CPlayerCore *player, QWidget *mainView);
    ~CRangeDlg() override;

    // Opening: takes the picture size, resets the centre and the magnification, and shows the
    // whole picture in the thumbnail.
    void SetPictureSize(int width, int height);

    // What the main window tells it: playback paused (the frame becomes active, the slider
    // shows and the button offers "Play") or resumed (inactive, "Set").
    void SetFrameActive(bool active);
    // A step or jump while paused: the thumbnail and the enlarged part are drawn again.
    void RefreshZoom();
    // Playback stopped: the whole picture in the main view, the thumbnail off, the window closed.
    void StopZoom();
    // The file closed: back to the whole picture at 100 percent, the window closed.
    void Reset();

    // The window's own controls (the slider, button 1152, the close button 1129).
    void SetMagnification(int percent);
    void OnPlaySet();
    void OnClose();
    // Draws the frame and shows its part of the picture in the main view.
    void Apply();

    korvex::zoom::Point Centre() const { return m_ptCentre; }
    int Magnification() const { return m_nMagnification; }
    bool FrameActive() const { return m_bFrameActive; }
    korvex::zoom::Rect FrameRect() const;
    // The part of the picture the main view shows.
    korvex::zoom::Rect ShownRegion() const;
    CZoomThumbnail *Thumbnail() const { return m_pThumb; }

    void reject() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    void ShowMagnification();
    void SetCentre(korvex::zoom::Point centre);
    void ShowWholePicture();
    void ThumbnailOff();
    void PostPlayPause(bool frameActive);
    void ZoomAtPointer(const QPointF &position, double notches);
    korvex::zoom::Point ToThumbnail(const QPoint &windowPos) const;

    QWidget *m_pOwner;
    CPlayerCore *m_pPlayer;
    QPointer<QWidget> m_pMainView;

    // Picture size (from the player core when the window opens).
    int m_nWidth = 0;
    int m_nHeight = 0;
    korvex::zoom::Point m_ptCentre = korvex::zoom::kThumbCentre;
    int m_nMagnification = korvex::zoom::kMinMagnification;
    bool m_bFrameActive = true;

    // Mouse: the frame dragged from its last cursor position, or the window from its grab offset.
    bool m_bFrameDrag = false;
    korvex::zoom::Point m_ptLast;
    bool m_bWindowDrag = false;
    QPoint m_ptGrabOffset;
    // A redraw for the main view's new size is on its way.
    bool m_bRefreshQueued = false;

    CZoomThumbnail *m_pThumb = nullptr;
    QSlider *m_pSlider = nullptr;
    QLineEdit *m_pPercent = nullptr;
    QPushButton *m_pPlaySet = nullptr;
    CSkinButton *m_pClose = nullptr;
    QLabel *m_pPartLabel = nullptr;
};
