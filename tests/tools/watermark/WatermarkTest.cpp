// The watermark window: the texts of a record (lowercase MAC, the packed time), a record
// without time leaving the fields as they are, blanking, hiding on close with the timer going
// on, and in the main window over a recording that carries a watermark: placed over the
// picture, filled while it plays, blanked when playback stops.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "CEvidenceTools.h"
#include "CKorvexDlg.h"
#include "CPlayerCore.h"
#include "CWaterMarkDlg.h"
#include "RecordingFixture.h"
#include "TempFolder.h"
#include "VideoSurfaceWidget.h"
#include "WaitFor.h"
#include "korvex/Format.h"
#include "korvex/SettingsStore.h"

namespace {

using Texts = std::array<QString, CWaterMarkDlg::kFieldCount>;

CLibraryReports::WatermarkRecord Record(std::uint32_t time, std::uint32_t serial, std::array<std::uint8_t, 6> mac,
                                        std::uint8_t type, std::uint8_t info, std::uint8_t channel) {
    korvex::fmt::Watermark w;
    w.globalTime = time;
    w.serial = serial;
    w.mac = mac;
    w.deviceType = type;
    w.deviceInfo = info;
    w.channel = channel;
    CLibraryReports::WatermarkRecord record{};
    const auto bytes = w.toBytes();
    std::copy(bytes.begin(), bytes.end(), record.begin());
    return record;
}

std::uint32_t Packed(int y, int mo, int d, int h, int mi, int s) {
    return korvex::fmt::packGlobalTime({y, mo, d, h, mi, s, 0});
}

Texts Fields(const CWaterMarkDlg &w) {
    Texts t;
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = w.FieldText(CWaterMarkDlg::kFieldIds[i]);
    return t;
}

}  // namespace

TEST(Watermark, RecordTexts) {
    struct Row {
        CLibraryReports::WatermarkRecord record;
        std::optional<Texts> texts;  // in the order MAC, serial, channel, time, info, type
    };
    const Row rows[] = {
        {Record(0, 5, {1, 2, 3, 4, 5, 6}, 1, 2, 3), std::nullopt},  // no time: no watermark
        {Record(Packed(2026, 3, 4, 10, 20, 30), 123456, {0xAB, 0xCD, 0xEF, 0x01, 0x02, 0x0A}, 9, 7, 3),
         Texts{"ab:cd:ef:01:02:0a", "123456", "3", "2026-03-04 10:20:30", "7", "9"}},
        {Record(Packed(2063, 12, 31, 23, 59, 59), 0xFFFFFFFF, {0, 0, 0, 0, 0, 0}, 255, 0, 16),
         Texts{"00:00:00:00:00:00", "-1", "16", "2063-12-31 23:59:59", "0", "255"}},
    };
    for (const Row &r : rows) EXPECT_EQ(CWaterMarkDlg::FormatRecord(r.record), r.texts);
}

// Ticks fill the fields from the player core's record; a record without time leaves them;
// Blank empties them; closing hides the window and the timer runs on.
TEST(Watermark, WindowFollowsTheRecord) {
    CPlayerCore player;
    CWaterMarkDlg window(nullptr, &player);
    EXPECT_EQ(window.objectName(), "286");
    EXPECT_EQ(window.windowTitle(), "Watermark");
    EXPECT_TRUE(window.IsRefreshing());
    const auto record = Record(Packed(2026, 1, 2, 3, 4, 5), 42, {0xDE, 0xAD, 0xBE, 0xEF, 0, 1}, 4, 5, 6);
    player.Reports().StoreWatermark(record.data(), 17);
    window.show();
    WaitFor([&] { return !window.FieldText(CWaterMarkDlg::IDC_MAC).isEmpty(); }, 2000);
    const Texts shown{"de:ad:be:ef:00:01", "42", "6", "2026-01-02 03:04:05", "5", "4"};
    EXPECT_EQ(Fields(window), shown);

    player.Reports().ClearWatermark();
    window.Refresh();
    EXPECT_EQ(Fields(window), shown);
    window.Blank();
    EXPECT_EQ(Fields(window), (Texts{" ", " ", " ", " ", " ", " "}));

    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.IsRefreshing());
}

// Over a recording with a watermark: the command shows the window at the picture's left
// edge, its bottom on the picture's bottom, 200 high; the fields fill while it plays and are
// blanked when playback stops.
TEST(Watermark, MainWindowShowsAndBlanksIt) {
    TempFolder settings;
    korvex::SettingsStore store(settings.path());
    ASSERT_TRUE(store.open() && store.setNumber("Korvex Language", 2));
    CKorvexDlg main(nullptr, settings.path());
    main.resize(800, 600);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const std::string rec = korvex::test::makeRecording({"--seconds", "6", "--size", "320x240", "--gop", "5", "--start",
                                                         "2026-05-06 07:08:09", "--watermark",
                                                         "987654,0A:1B:2C:3D:4E:5F,2,11,22"});
    main.OpenFromCommandLine(QString::fromStdString(rec));
    main.OnCommand(korvex::cmd::ID_VIEW_WATERMARK);
    CWaterMarkDlg *window = main.EvidenceTools().WatermarkWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    const QWidget *picture = main.VideoArea();
    EXPECT_EQ(window->height(), 200);
    EXPECT_EQ(window->geometry().topLeft(), picture->mapToGlobal(QPoint(0, picture->height() - 200)));

    WaitFor([&] { return !window->FieldText(CWaterMarkDlg::IDC_MAC).trimmed().isEmpty(); }, 10000);
    EXPECT_EQ(window->FieldText(CWaterMarkDlg::IDC_MAC), "0a:1b:2c:3d:4e:5f");
    EXPECT_EQ(window->FieldText(CWaterMarkDlg::IDC_SERIAL), "987654");
    EXPECT_EQ(window->FieldText(CWaterMarkDlg::IDC_CHANNEL), "2");
    EXPECT_EQ(window->FieldText(CWaterMarkDlg::IDC_DEVICE_TYPE), "11");
    EXPECT_EQ(window->FieldText(CWaterMarkDlg::IDC_DEVICE_INFO), "22");
    EXPECT_TRUE(window->FieldText(CWaterMarkDlg::IDC_GLOBAL_TIME).startsWith("2026-05-06 07:08:"));

    main.StopPlay();
    EXPECT_EQ(Fields(*window), Texts({" ", " ", " ", " ", " ", " "}));
    QTest::qWait(300);  // the ticks after it find no watermark and change nothing
    EXPECT_EQ(Fields(*window), Texts({" ", " ", " ", " ", " ", " "}));
}
