#pragma once
// The watermark window: the recorder data embedded in the stream being played (MAC address,
// serial number, channel, recording time, device information and type), polled from the
// player core's watermark record ten times a second by window timer 10. Closing the window
// hides it; the timer keeps running until the window is destroyed.
#include <QDialog>
#include <QString>
#include <array>
#include <optional>

#include "CLibraryReports.h"
#include "CWindowTimers.h"
#include "CommandIds.h"

class CPlayerCore;
class QLabel;

class CWaterMarkDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlId {
        IDC_MAC = 1112,
        IDC_SERIAL = 1113,
        IDC_CHANNEL = 1114,
        IDC_DEVICE_INFO = 1115,
        IDC_DEVICE_TYPE = 1116,
        IDC_GLOBAL_TIME = 1117,
    };
    enum { IDD = 286 };
    static constexpr unsigned kRefreshTimer = korvex::cmd::TIMER_WATERMARK;
    static constexpr int kRefreshPeriodMs = 100;
    static constexpr int kFieldCount = 6;
    // The value fields, in the order of FormatRecord's texts.
    static constexpr std::array<int, kFieldCount> kFieldIds{IDC_MAC,         IDC_SERIAL,      IDC_CHANNEL,
                                                            IDC_GLOBAL_TIME, IDC_DEVICE_INFO, IDC_DEVICE_TYPE};

    // `player` is the main window's player core (null: the fields never change).
    CWaterMarkDlg(QWidget *owner, const CPlayerCore *player);

    // The title in the current language.
    void ReloadTexts();
    // One refresh, as a tick of timer 10 does it.
    void Refresh();
    // Every value field becomes a single blank (the record was cleared: playback stopped or the
    // file closed).
    void Blank();
    QString FieldText(int id) const;
    bool IsRefreshing() const { return m_timers.IsActive(kRefreshTimer); }

    // The six texts of a record in the order of kFieldIds: the MAC as lowercase hexadecimal
    // pairs, the serial, channel and the two device bytes as numbers, the packed time as
    // "YYYY-MM-DD HH:MM:SS". Nothing when the record's time is 0 (no watermark).
    static std::optional<std::array<QString, kFieldCount>> FormatRecord(const CLibraryReports::WatermarkRecord &record);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    const CPlayerCore *m_pPlayer;
    std::array<QLabel *, kFieldCount> m_pFields{};
    korvex::CWindowTimers m_timers{this};
};
