// The main window's side of the partial zoom window: opening it over the video area, and
// keeping it with the play state.
#include "CKorvexDlg.h"
#include "CRangeDlg.h"
#include "VideoSurfaceWidget.h"

void CKorvexDlg::OnPartialZoom() {
    if (!m_pPlayer) return;
    const std::int32_t state = m_pPlayer->PlayState();
    if (state != PLAY_STATE_PLAYING && state != PLAY_STATE_PAUSED) return;
    // 1. An open zoom window stays as it is.
    if (m_pRangeDlg && m_pRangeDlg->isVisible()) return;
    // 2. Created on first use, reused afterwards.
    if (!m_pRangeDlg) m_pRangeDlg = std::make_unique<CRangeDlg>(this, m_pPlayer.get(), m_pVideo);
    // 3. Its bottom-right corner on the video area's.
    const QPoint corner = m_pVideo->mapToGlobal(QPoint(m_pVideo->width(), m_pVideo->height()));
    m_pRangeDlg->move(corner - QPoint(m_pRangeDlg->width(), m_pRangeDlg->height()));
    // 4. The frame is set on a still picture.
    if (state == PLAY_STATE_PLAYING) PlayOrPause();
    ZoomFollowsPlayState(false);
    // 5. The whole picture in the thumbnail; the frame is drawn over every picture it gets.
    m_pPlayer->ReadPictureSize();
    m_pRangeDlg->SetPictureSize(m_pPlayer->PictureWidth(), m_pPlayer->PictureHeight());
    m_pRangeDlg->show();
}

void CKorvexDlg::ZoomFollowsPlayState(bool pictureChanged) {
    if (!m_pRangeDlg || !m_pPlayer) return;
    const bool paused = m_pPlayer->PlayState() == PLAY_STATE_PAUSED;
    m_pRangeDlg->SetFrameActive(paused);
    if (pictureChanged && paused) m_pRangeDlg->RefreshZoom();
}

void CKorvexDlg::StopZoom() {
    if (m_pRangeDlg) m_pRangeDlg->StopZoom();
}

void CKorvexDlg::ResetZoom() {
    if (m_pRangeDlg) m_pRangeDlg->Reset();
}
