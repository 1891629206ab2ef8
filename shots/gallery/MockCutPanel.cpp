/*
 * Builds a fixed mock of the clip-cut panel, 83 pixels high at the width passed in. At the top is
 * a dark caption strip with a close button. Below it is a track whose selected stretch is green,
 * bracketed by a start mark and an end mark. The bottom row has step buttons, two read-only time
 * boxes, a position readout, and Preview and Cut buttons. Every position is a fixed coordinate or
 * an offset from the width.
 */
#include "MockCutPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "CSkinButton.h"
#include "CStaticTitle.h"

namespace {

// The label fills its background, so one with empty text draws as a plain coloured bar.
QLabel *Label(QWidget *parent, const QString &text, QRect geometry, QColor back, QColor fore,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setAutoFillBackground(true);
    label->setAlignment(align);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::WindowText, fore);
    label->setPalette(pal);
    return label;
}

}  // namespace

MockCutPanel::MockCutPanel(int W, QWidget *parent) : QWidget(parent) {
    setFixedSize(W, 83);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    const QColor dark(60, 60, 60), light(192, 192, 192);

    Label(this, " Cut File", QRect(0, 0, W - 18, 18), dark, light);
    auto *close = new CSkinButton(this, 1136);
    close->SetSkin(180, 178, 179, "Close");
    close->move(W - 18, 0);

    // A 15-minute recording with 00:03:00 to 00:09:30 selected.
    const int length = 900, start = 180, end = 570;
    // Maps seconds onto the track, which runs from x = 20 to W - 20. With W = 812, startX = 180 *
    // 772 / 900 + 20 = 174 and endX = 570 * 772 / 900 + 20 = 508; integer division truncates.
    const int startX = start * (W - 40) / length + 20;
    const int endX = end * (W - 40) / length + 20;
    // Three bars tile the track: before the selection, the selection itself, and after it.
    Label(this, {}, QRect(20, 25, startX - 20, 5), dark, light);
    Label(this, {}, QRect(startX, 25, endX - startX, 5), QColor(0, 255, 0), QColor(255, 0, 0));
    Label(this, {}, QRect(endX, 25, W - 20 - endX, 5), dark, light);
    auto *startMark = new CStaticTitle(this, 1145);
    startMark->SetBitmaps(300, 300, 300);
    // The start mark sits just left of startX and the end mark just right of endX, so together
    // they bracket the stretch.
    startMark->setGeometry(startX - 10, 30, 10, 15);
    auto *endMark = new CStaticTitle(this, 1146);
    endMark->SetBitmaps(301, 301, 301);
    endMark->setGeometry(endX, 30, 10, 15);

    // Every step button sits on the row at y = 55. The flag only picks which of the two skins the
    // button gets.
    auto step = [this](int id, int x, bool back) {
        auto *b = new CSkinButton(this, id);
        if (back)
            b->SetSkin(231, 302, 230, "Forward");
        else
            b->SetSkin(233, 303, 232, "Back");
        b->move(x, 55);
    };
    auto timeBox = [this](int x, const QString &text) {
        auto *edit = new QLineEdit(text, this);
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignCenter);
        edit->setGeometry(x, 55, 52, 18);
    };
    step(1154, 20, true);
    timeBox(45, "00:03:00");
    step(1155, 104, false);
    Label(this, "Trimming", QRect(122, 55, 48, 18), light, Qt::black, Qt::AlignCenter);
    step(1156, 170, true);
    timeBox(195, "00:09:30");
    step(1157, 254, false);
    // These are placed from the right edge, so they move with W while the step row stays anchored
    // at the left.
    Label(this, "00:00:00/00:06:30", QRect(W - 268, 60, 100, 20), light, Qt::black);
    (new QPushButton("Preview", this))->setGeometry(W - 168, 60, 80, 20);
    (new QPushButton("Cut", this))->setGeometry(W - 83, 60, 80, 20);
}
