/*
 * Builds the watermark window's six label and value rows and fills the value labels from the
 * player core's watermark record on each tick of the refresh timer. Each value label takes its
 * control id as its object name, which is how FieldText finds it, so the row order of kLabels,
 * kFieldIds and FormatRecord's array must stay the same. Refresh never clears a field: a missing
 * player or a record whose time is 0 leaves the last texts shown.
 */
#include "CWaterMarkDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimerEvent>

#include "CPlayerCore.h"
#include "korvex/LangText.h"
#include "QtPackResources.h"
#include "korvex/Format.h"

namespace {

const LangText kTitle{"IDS_Global_Watermark", u"Watermark"};
// The fixed labels, in the order of the value fields.
const char *const kLabels[CWaterMarkDlg::kFieldCount] = {"MAC", "DeviceSN", "Chan", "GTime", "DeviceInfo", "DeviceType"};
// Only the width is fixed; the constructor takes the height from the grid's preferred size.
constexpr int kWidth = 260;

}  // namespace

CWaterMarkDlg::CWaterMarkDlg(QWidget *owner, const CPlayerCore *player) : QDialog(owner, Qt::Tool), m_pPlayer(player) {
    setObjectName(QString::number(IDD));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    auto *grid = new QGridLayout(this);
    for (int i = 0; i < kFieldCount; ++i) {
        grid->addWidget(new QLabel(QString::fromLatin1(kLabels[i]), this), i, 0);
        auto *value = new QLabel(this);
        // FieldText looks a value up by this name; the fixed labels on the left get no name.
        value->setObjectName(QString::number(kFieldIds[static_cast<std::size_t>(i)]));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(value, i, 1);
        m_pFields[static_cast<std::size_t>(i)] = value;
    }
    grid->setColumnStretch(1, 1);
    // The width stays kWidth while the height follows the six rows.
    resize(kWidth, sizeHint().height());
    ReloadTexts();
    // The timer starts here, not when the window is shown, so polling goes on while the window is
    // hidden.
    m_timers.Set(kRefreshTimer, kRefreshPeriodMs);
}

void CWaterMarkDlg::ReloadTexts() { setWindowTitle(korvex::lang::LangQString(kTitle)); }

std::optional<std::array<QString, CWaterMarkDlg::kFieldCount>> CWaterMarkDlg::FormatRecord(
    const CLibraryReports::WatermarkRecord &record) {
    const korvex::fmt::Watermark w = korvex::fmt::Watermark::fromBytes(record.data());
    // A time of 0 marks a record without a watermark; the caller then keeps the fields as they
    // are.
    if (w.globalTime == 0) return std::nullopt;
    const korvex::fmt::AbsTime t = korvex::fmt::unpackGlobalTime(w.globalTime);
    const auto &m = w.mac;
    return std::array<QString, kFieldCount>{
        QString::asprintf("%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3], m[4], m[5]),
        QString::asprintf("%d", static_cast<std::int32_t>(w.serial)),
        QString::asprintf("%d", w.channel),
        QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second),
        QString::asprintf("%d", w.deviceInfo),
        QString::asprintf("%d", w.deviceType),
    };
}

void CWaterMarkDlg::Refresh() {
    if (!m_pPlayer) return;
    // The record is read afresh on every tick; nothing is cached between ticks.
    const auto texts = FormatRecord(m_pPlayer->Reports().Watermark());
    if (!texts) return;
    for (std::size_t i = 0; i < m_pFields.size(); ++i) m_pFields[i]->setText((*texts)[i]);
}

void CWaterMarkDlg::Blank() {
    for (QLabel *field : m_pFields) field->setText(QStringLiteral(" "));
}

// An id with no value label, such as one of the fixed labels, gives an empty string.
QString CWaterMarkDlg::FieldText(int id) const {
    auto *label = findChild<QLabel *>(QString::number(id));
    return label ? label->text() : QString();
}

void CWaterMarkDlg::timerEvent(QTimerEvent *event) {
    if (m_timers.IdOf(event) == kRefreshTimer)
        Refresh();
    else
        QDialog::timerEvent(event);
}
