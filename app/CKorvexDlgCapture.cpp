// Snapshots of the shown picture: one on command, or one a second while continuous capture runs.
#include <QDir>
#include <QStandardPaths>

#include "CKorvexDlg.h"
#include "MenuResources.h"
#include "QtPackResources.h"

using namespace korvex::cmd;

namespace {
constexpr int kContinuousCapturePeriodMs = 1000;
}  // namespace

QString CKorvexDlg::DefaultCaptureFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return pictures.isEmpty() ? QDir::homePath() : pictures;
}

CaptureResult CKorvexDlg::CaptureTo(const QString &folder, std::int32_t type) {
    // The user's Pictures folder is made when it is missing; a folder the user chose is not.
    if (folder == DefaultCaptureFolder() && !QDir(folder).exists()) QDir().mkpath(folder);
    return m_pPlayer->Capture(type, QDir::cleanPath(folder).toStdString());
}

void CKorvexDlg::OnCapture() {
    if (!PlayingOrPaused()) return;
    const CaptureResult result = CaptureTo(m_capture.strFolder, m_capture.nType);
    if (result == CAPTURE_SAVED)
        SetPicText(StatusText(korvex::lang::kStatusCaptureSuccess) + QStringLiteral(": ") +
                   QString::fromStdString(m_pPlayer->LastCapturePath()));
    else
        SetPicText(StatusText(korvex::lang::kStatusCaptureFail));
    // A single picture ends a continuous capture (its timer's ticks then do nothing).
    m_bContinuousCapture = false;
}

void CKorvexDlg::OnContinuousCapture() {
    if (!PlayingOrPaused()) return;
    m_bContinuousCapture = !m_bContinuousCapture;
    if (m_bContinuousCapture) m_timers.Set(TIMER_CONTINUOUS_CAPTURE, kContinuousCapturePeriodMs);
    else m_timers.Kill(TIMER_CONTINUOUS_CAPTURE);
    UpdateMenuState();
}

void CKorvexDlg::OnContinuousCaptureTick() {
    if (!m_bContinuousCapture || !PlayingOrPaused()) return;
    // Quiet on success; a failure is shown and capturing goes on.
    if (CaptureTo(m_capture.strContinuousFolder, m_capture.nContinuousType) != CAPTURE_SAVED)
        SetPicText(StatusText(korvex::lang::kStatusCaptureFail));
}
