/*
 * Opens the file information dialog, the watermark window and the clip-cut panel, and answers the
 * cut panel's owner calls by forwarding each one to the main window. The watermark window and the
 * cut panel are held in QPointers, so one destroyed elsewhere reads as null rather than dangling.
 * The watermark window is built once and reused. Each Cut replaces the panel with a new one. The
 * shown flag, set by Cut and cleared when the panel reports it closed, decides whether opening
 * another file brings the panel back.
 */
#include "CEvidenceTools.h"

#include "CFileCutDlg.h"
#include "CFileInfoDlg.h"
#include "CKorvexDlg.h"
#include "CWaterMarkDlg.h"
#include "VideoSurfaceWidget.h"

namespace {
constexpr int kWatermarkHeight = 200;
}  // namespace

// data() is null for a window already destroyed, and deleting null does nothing, so either window
// may have gone first.
CEvidenceTools::~CEvidenceTools() {
    delete m_pCutPanel.data();
    delete m_pWaterMark.data();
}

CFileCutDlg *CEvidenceTools::CutPanel() const { return m_pCutPanel; }

CWaterMarkDlg *CEvidenceTools::WatermarkWindow() const { return m_pWaterMark; }

CPlayerCore *CEvidenceTools::Player() const { return m_window.Player(); }

std::string CEvidenceTools::StreamKey() const { return m_window.Persisted().ReadStreamKey(); }

void CEvidenceTools::PlayOrPause() { m_window.PlayOrPause(); }

void CEvidenceTools::JumpToStart() { m_window.JumpToStart(true); }

void CEvidenceTools::OnFileInfo() {
    const CPlayerCore *player = m_window.Player();
    // A closed file has no picture size or path worth showing, so nothing opens.
    if (!player || player->PlayState() == PLAY_STATE_CLOSED) return;
    CFileInfoDlg::OpenFile file;
    file.strPath = m_window.FilePath();
    file.nWidth = player->PictureWidth();
    file.nHeight = player->PictureHeight();
    file.nFrameRate = m_window.FrameRate();
    CFileInfoDlg dialog(&m_window, &file);
    dialog.exec();
}

void CEvidenceTools::OnWatermark() {
    // The player pointer is taken once, when the window is first created.
    if (!m_pWaterMark) m_pWaterMark = new CWaterMarkDlg(&m_window, m_window.Player());
    const QWidget *picture = m_window.VideoArea();
    // Example: the picture's bottom-left corner at screen (100, 700) puts the window at (100,
    // 500), 200 high, keeping its current width.
    const QPoint bottomLeft = picture->mapToGlobal(QPoint(0, picture->height()));
    m_pWaterMark->setGeometry(bottomLeft.x(), bottomLeft.y() - kWatermarkHeight, m_pWaterMark->width(), kWatermarkHeight);
    m_pWaterMark->show();
    m_pWaterMark->raise();
}

void CEvidenceTools::OnCut() {
    CPlayerCore *player = m_window.Player();
    if (!player) return;
    const std::int32_t state = player->PlayState();
    // Stopped or closed files do nothing here; an old panel stays as it was.
    if (state != PLAY_STATE_PLAYING && state != PLAY_STATE_PAUSED) return;
    // Pausing before the jump leaves the file paused on its first picture while it is cut.
    if (state == PLAY_STATE_PLAYING) m_window.PlayOrPause();
    m_window.JumpToStart(true);
    m_bCutPanelShown = true;
    // The old panel may be inside a dialog of its own (the save dialog, a message): it goes
    // once that returns.
    if (m_pCutPanel) {
        m_pCutPanel->hide();
        m_pCutPanel->deleteLater();
    }
    m_pCutPanel = new CFileCutDlg(this, &m_window);
    m_pCutPanel->OpenSource(QString::fromStdWString(m_window.FilePath()));
    m_pCutPanel->LayOut();
}

void CEvidenceTools::OnFileOpened() {
    // OnCut checks the play state again, so a new file that is not playing or paused leaves the
    // panel and the flag alone.
    if (m_pCutPanel && m_bCutPanelShown) OnCut();
}

void CEvidenceTools::OnWatermarkCleared() {
    if (m_pWaterMark) m_pWaterMark->Blank();
}

void CEvidenceTools::ReloadTexts() {
    if (m_pCutPanel) m_pCutPanel->ReloadTexts();
    if (m_pWaterMark) m_pWaterMark->ReloadTexts();
}
