// What the playback library's threads hand to the main window: decoded-frame data and the
// picture about to be shown, on which the on-picture text is drawn. These run beside the
// user-interface thread, so every field they touch is atomic or behind its own lock.
#include <QFont>
#include <QImage>
#include <QPainter>

#include "CKorvexDlg.h"

namespace {
// How long an on-picture message stays.
constexpr int kPicTextMs = 3000;
}  // namespace

void CKorvexDlg::OnVideoFrameInfo(const SPLAY_FRAME_INFO &info) {
    m_nFrameRate.store(info.nFrameRate);
    // The absolute time of the first decoded frame of each opened file.
    if (!m_bFrameTimeTaken.exchange(true)) {
        std::lock_guard<std::mutex> lock(m_frameInfoMutex);
        m_frameTime = {info.nYear, info.nMonth,  info.nDay,        info.nHour,
                       info.nMinute, info.nSecond, info.nMillisecond};
    }
}

std::array<std::int32_t, 7> CKorvexDlg::FirstFrameTime() const {
    std::lock_guard<std::mutex> lock(m_frameInfoMutex);
    return m_frameTime;
}

void CKorvexDlg::ResetFrameInfo() {
    m_nFrameRate.store(0);
    {
        std::lock_guard<std::mutex> lock(m_frameInfoMutex);
        m_frameTime.fill(0);
    }
    m_bFrameTimeTaken.store(false);
}

void CKorvexDlg::DrawOnPicture(SPLAY_DC *dc) {
    const QString text = PicText();
    if (text.isEmpty() || !dc || !dc->pixels || dc->width <= 0 || dc->height <= 0 ||
        dc->stride < dc->width * 4)
        return;
    // Paints straight into the library's picture before it is shown.
    QImage picture(dc->pixels, dc->width, dc->height, dc->stride, QImage::Format_RGB32);
    QPainter painter(&picture);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(10);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(0xFFFFFF00));
    painter.drawText(QRect(10, 10, 1010, 40), Qt::AlignLeft | Qt::AlignTop, text);
}

void CKorvexDlg::SetPicText(const QString &text) {
    {
        std::lock_guard<std::mutex> lock(m_picTextMutex);
        m_strPicText = text;
    }
    m_timers.Set(korvex::cmd::TIMER_PIC_TEXT, kPicTextMs);
}

QString CKorvexDlg::PicText() const {
    std::lock_guard<std::mutex> lock(m_picTextMutex);
    return m_strPicText;
}
