/*
 * Tests the report control's per-row colour records and its cell colours. LiveColorRecords is a
 * count shared across controls, so the fixture notes it before building a 300×200 control with two
 * columns and four rows, and every check is made relative to that baseline. Rows removed through
 * the control's own calls, through the table's removeRow, or by destroying the control each free
 * their record.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "CReportCtrl.h"

namespace {

class ReportCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before this control exists, so records held by other live controls do not disturb
        // the counts.
        baseline = CReportCtrl::LiveColorRecords();
        report = std::make_unique<CReportCtrl>();
        report->resize(300, 200);
        report->InsertColumn(0, "Function", 150);
        report->InsertColumn(1, "Hot key", 100);
        for (const char *name : {"Play", "Stop", "Snapshot", "Full Screen"}) report->InsertRow(-1, {name, "F1"});
    }

    int baseline = 0;
    std::unique_ptr<CReportCtrl> report;
};

// The four fixture rows hold four records; DeleteAllRows must free them all and leave updates
// enabled when it returns.
TEST_F(ReportCtrlTest, DeletingAllRowsFreesEveryColourRecord) {
    EXPECT_EQ(CReportCtrl::LiveColorRecords(), baseline + 4);
    report->DeleteAllRows();
    EXPECT_EQ(report->GetRowCount(), 0);
    EXPECT_EQ(CReportCtrl::LiveColorRecords(), baseline);
    EXPECT_TRUE(report->updatesEnabled());
}

// DeleteRow(10) on a four-row table fails and frees nothing, while the table's own insertRow adds
// a record just as InsertRow does.
TEST_F(ReportCtrlTest, RecordsFollowRowsHoweverTheyGo) {
    EXPECT_TRUE(report->DeleteRow(1));
    EXPECT_FALSE(report->DeleteRow(10));
    EXPECT_EQ(CReportCtrl::LiveColorRecords(), baseline + 3);
    EXPECT_EQ(report->GetItemText(1, 0), "Snapshot");
    report->removeRow(0);  // the table's own call
    EXPECT_EQ(CReportCtrl::LiveColorRecords(), baseline + 2);
    report->insertRow(0);
    EXPECT_EQ(CReportCtrl::LiveColorRecords(), baseline + 3);
    report.reset();
    EXPECT_EQ(CReportCtrl::LiveColorRecords(), baseline);
}

// Column -1 in SetItemBkColor colours the whole row, so column 0 of row 2 gets the pale background
// too; row 9 or column 5 is refused. Inserting row 0 moves row 2 to row 3 with its colours.
TEST_F(ReportCtrlTest, ColoursStayWithTheirCellsAsRowsAndColumnsMove) {
    const QColor red(200, 0, 0), pale(250, 220, 220);
    ASSERT_TRUE(report->SetItemTextColor(2, 1, red));
    ASSERT_TRUE(report->SetItemBkColor(2, -1, pale));
    EXPECT_FALSE(report->SetItemBkColor(9, 0, pale));
    EXPECT_FALSE(report->SetItemBkColor(0, 5, pale));
    report->InsertRow(0, {"Open", "Ctrl+O"});
    EXPECT_EQ(report->GetItemTextColor(3, 1), red);
    EXPECT_EQ(report->GetItemBkColor(3, 0), pale);
    // A column inserted in front shifts the colours with their cells; its own cells take
    // the defaults.
    report->InsertColumn(0, "#", 30);
    EXPECT_EQ(report->GetItemTextColor(3, 2), red);
    EXPECT_EQ(report->GetItemBkColor(3, 0), report->palette().color(QPalette::Base));
    EXPECT_EQ(report->GetItemTextColor(3, 0), report->palette().color(QPalette::Text));
}

// Samples near the right edge of cell (1,1), which has the set background, and 100 px into cell
// (1,0), which keeps the default.
TEST_F(ReportCtrlTest, CellsAreDrawnInTheirColours) {
    const QColor back(20, 160, 60);
    report->SetItemBkColor(1, 1, back);
    report->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report.get()));
    const QRect cell = report->visualRect(report->model()->index(1, 1));
    const QImage img = report->viewport()->grab().toImage();
    EXPECT_EQ(img.pixelColor(cell.right() - 3, cell.top() + 2), back);
    const QRect other = report->visualRect(report->model()->index(1, 0));
    EXPECT_NE(img.pixelColor(other.left() + 100, other.top() + 2), back);
}

}  // namespace
