/*
 * Builds the gallery page from top to bottom at fixed pixel positions: a title, the mock main
 * window, the clip-cut panel under it, a column of sample skinned controls to the right of both,
 * and the sheet of skin pictures below everything. Each section's top is computed from the one
 * above it. The page's fixed height is taken from the sheet once it has laid itself out. The
 * colour sliders notify this widget, and customEvent finds each slider's value label by object
 * name and rewrites it.
 */
#include "GalleryWindow.h"

#include <QLabel>

#include "CBitmapSlider.h"
#include "CMyStatic.h"
#include "CReportCtrl.h"
#include "CStaticTitle.h"
#include "CTextProgressCtrl.h"
#include "KorvexEvents.h"
#include "MockCutPanel.h"
#include "MockPlayerWindow.h"
#include "SkinSheet.h"

namespace {

// The control column and the skin sheet take whatever width is left after the margins and the mock
// window.
constexpr int kPageWidth = 1264;
constexpr int kMargin = 16;
const QColor kPage(0x17, 0x18, 0x1a);
const QColor kHeadingInk(0x9a, 0xa0, 0xa8);
const QColor kInk(0xc6, 0xca, 0xd0);

// Headings are 13-pixel bold and 18 high; plain captions are 12-pixel and 16 high.
QLabel *Caption(QWidget *parent, const QString &text, int x, int y, int w, bool heading = false) {
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(heading ? 13 : 12);
    f.setBold(heading);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, heading ? kHeadingInk : kInk);
    label->setPalette(pal);
    label->setGeometry(x, y, w, heading ? 18 : 16);
    return label;
}

}  // namespace

GalleryWindow::GalleryWindow(int zoom, QWidget *parent) : QWidget(parent) {
    setWindowTitle("Korvex Player skin gallery");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kPage);
    setPalette(pal);

    // The title starts as a heading, then gets a 16-pixel font, so its height is reset to 22 to
    // fit.
    auto *title = Caption(this, "Korvex Player \u2014 skin and skinned controls", kMargin, 10, 600, true);
    QFont tf = title->font();
    tf.setPixelSize(16);
    title->setFont(tf);
    title->setGeometry(kMargin, 10, 600, 22);

    Caption(this, "Main window", kMargin, 40, 400, true);
    auto *player = new MockPlayerWindow(this);
    player->move(kMargin, 62);

    // With kHeight 520 this gives 62 + 520 + 28 = 610. The panel's caption sits 22 pixels higher,
    // at 588.
    const int cutTop = 62 + MockPlayerWindow::kHeight + 28;
    Caption(this, "Clip-cut panel", kMargin, cutTop - 22, 400, true);
    // Eight pixels narrower than the window and moved 4 right, so the panel sits centred under it
    // (812 wide at x = 20).
    auto *cut = new MockCutPanel(MockPlayerWindow::kWidth - 8, this);
    cut->move(kMargin + 4, cutTop);

    // 16 + 820 + 24 = 860. The column is 1264 - 860 - 16 = 388 wide, and 610 + 83 - 40 = 653 high,
    // so it ends level with the 83-pixel panel's bottom.
    const int columnX = kMargin + MockPlayerWindow::kWidth + 24;
    auto *column = new QWidget(this);
    column->setGeometry(columnX, 40, kPageWidth - columnX - kMargin, cutTop + 83 - 40);
    BuildControls(column);

    // 610 + 83 + 40 = 733, leaving room for the sheet's caption 24 pixels above it.
    const int sheetTop = cutTop + 83 + 40;
    Caption(this, "Every skin picture (resource id, size in pixels)", kMargin, sheetTop - 24, 600, true);
    auto *sheet = new SkinSheet(kPageWidth - 2 * kMargin, zoom, this);
    sheet->move(kMargin, sheetTop);
    // sheet->height() is only valid here because the SkinSheet constructor has already run its
    // layout.
    setFixedSize(kPageWidth, sheetTop + sheet->height() + kMargin);
}

// Stacks the samples down the column with a running y. Every helper and block advances y past what
// it placed, so sections never overlap.
void GalleryWindow::BuildControls(QWidget *c) {
    const int w = c->width();
    int y = 0;
    Caption(c, "Text progress bar", 0, y, w, true);
    y += 24;
    // Captures y by reference, so each bar lands below the previous one and moves y on by 24.
    auto progress = [&](int pos, const QString &text) {
        auto *bar = new CTextProgressCtrl(c);
        bar->setGeometry(0, y, w, 18);
        bar->SetBarColor(QColor(0x2f, 0x8c, 0xf0));
        bar->SetBgColor(QColor(0x11, 0x12, 0x14));
        bar->SetBarTextColor(Qt::white);
        bar->SetBgTextColor(kInk);
        bar->SetPos(pos);
        bar->SetWindowText(text);
        y += 24;
    };
    // One bar without text and one with text, to show both states.
    progress(37, {});
    progress(64, "Converting clip_0007.avi");
    y += 8;

    Caption(c, "Bitmap sliders (0..128; the last one disabled)", 0, y, w, true);
    y += 24;
    const char *names[] = {"Brightness", "Contrast", "Saturation", "Hue"};
    const int values[] = {64, 88, 40, 64};
    for (int i = 0; i < 4; ++i) {
        Caption(c, names[i], 0, y - 4, 90);
        // Each slider gets id 1032 + i and reports to this widget. The value label carries the
        // same id in its object name, which is how customEvent finds it.
        auto *slider = new CBitmapSlider(c, 1032 + i);
        slider->SetNotifyTarget(this);
        slider->SetBitmapChannel(255, 256);
        slider->SetBitmapThumb(260, 261);
        slider->setGeometry(96, y, w - 140, 8);
        slider->SetRange(0, 128);
        slider->SetPos(values[i]);
        auto *value = Caption(c, QString::number(values[i]), w - 34, y - 4, 34);
        value->setAlignment(Qt::AlignRight);
        value->setObjectName(QStringLiteral("value%1").arg(1032 + i));
        // Only the fourth slider, Hue, is disabled.
        slider->Enable(i != 3);
        y += 22;
    }
    y += 6;

    Caption(c, "Report list (per-cell colours)", 0, y, w, true);
    y += 24;
    auto *report = new CReportCtrl(c);
    report->setGeometry(0, y, w, 150);
    report->InsertColumn(0, "Function", 170);
    report->InsertColumn(1, "Hot key", 120);
    const char *rows[][2] = {{"Play / Pause", "Space"}, {"Stop", "S"}, {"Frame Forward", "Right"},
                             {"Frame Back", "Left"},    {"Snapshot", "F5"}, {"Full Screen", "Enter"}};
    // Each row is appended at the current end, so row indices follow the order of rows[].
    for (const auto &row : rows) report->InsertRow(report->GetRowCount(), {row[0], row[1]});
    // Row 4, column 1 is the "F5" cell of Snapshot. Row 2, column 0 below is "Frame Forward".
    report->SetItemBkColor(4, 1, QColor(0xf8, 0xd7, 0xd9));
    report->SetItemTextColor(4, 1, QColor(0xa5, 0x28, 0x2e));
    report->SetItemTextColor(2, 0, QColor(0x1d, 0x66, 0xbd));
    y += 160;

    Caption(c, "Caption strip and label", 0, y, w, true);
    y += 24;
    auto *strip = new CStaticTitle(c);
    strip->setGeometry(0, y, w, 21);
    strip->SetBitmaps(158, 158, 158);
    strip->SetFirstText("Watermark information");
    strip->SetSecondText("Camera 02");
    strip->ShowFirstText(true);
    strip->ShowSecondText(true);
    y += 28;
    auto *label = new CMyStatic(c);
    label->setGeometry(0, y, w, 20);
    label->SetBackgroundBitmap(263);
    label->SetFontHeight(17);
    label->SetText("Label in the serif face, height 17");
    y += 28;
}

// Changed and settled messages are handled alike. WParam is used as the slider id and LParam as
// the new position. A message whose id has no "value<id>" label is dropped.
void GalleryWindow::customEvent(QEvent *event) {
    // The colour sliders report here; their value labels follow them.
    const auto *changed = korvex::CPostedMessageEvent::As(event, korvex::WM_SLIDER_CHANGED);
    const auto *settled = korvex::CPostedMessageEvent::As(event, korvex::WM_SLIDER_SETTLED);
    const auto *message = changed ? changed : settled;
    if (!message) return;
    if (auto *value = findChild<QLabel *>(QStringLiteral("value%1").arg(message->WParam())))
        value->setText(QString::number(message->LParam()));
}
