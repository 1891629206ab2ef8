#pragma once
// The main window's evidence tools: the file information dialog, the watermark window and the
// clip-cut panel, with the commands that open them and what the window's playback tells them.
// The main window owns one of these; it owns the two companion windows and is the cut panel's
// owner on the window's behalf.
#include <QPointer>

#include "CFileCutOwner.h"

class CKorvexDlg;
class CFileCutDlg;
class CWaterMarkDlg;

class CEvidenceTools final : public CFileCutOwner {
public:
    explicit CEvidenceTools(CKorvexDlg &window) : m_window(window) {}
    ~CEvidenceTools();
    CEvidenceTools(const CEvidenceTools &) = delete;
    CEvidenceTools &operator=(const CEvidenceTools &) = delete;

    // File Information: while a file is open, the modal dialog about it.
    void OnFileInfo();
    // Watermark: shows the window (created on first use) at the picture area's left edge, its
    // bottom on the picture's bottom edge, 200 pixels high.
    void OnWatermark();
    // Cut: while playing or paused, pauses, goes to the start and docks a new panel for the
    // file over the bottom of the window.
    void OnCut();
    // A file was opened: the panel, when it was opened for cutting, comes back for the new file.
    void OnFileOpened();
    // The play state became 0 or 3 and the watermark record was cleared.
    void OnWatermarkCleared();
    // The language changed.
    void ReloadTexts();

    CFileCutDlg *CutPanel() const;
    bool IsCutPanelShown() const { return m_bCutPanelShown; }
    CWaterMarkDlg *WatermarkWindow() const;

    // CFileCutOwner
    CPlayerCore *Player() const override;
    std::string StreamKey() const override;
    void PlayOrPause() override;
    void JumpToStart() override;
    void OnCutPanelClosed() override { m_bCutPanelShown = false; }

private:
    CKorvexDlg &m_window;
    QPointer<CFileCutDlg> m_pCutPanel;
    bool m_bCutPanelShown = false;
    QPointer<CWaterMarkDlg> m_pWaterMark;
};
