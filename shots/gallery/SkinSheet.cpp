/*
 * Lays out every catalogue picture once, at construction, into fixed-size cells that flow left to
 * right and wrap at the width. A heading is added each time the catalogue's group changes.
 * paintEvent only replays the stored cells and headings. Groups are detected by comparing each
 * entry with the one before it, so a group that appears again later gets a second heading.
 */
#include "SkinSheet.h"

#include <QPainter>

#include "SkinBitmap.h"
#include "SkinCatalog.h"

namespace {
constexpr int kGap = 8;
constexpr int kLabel = 26;
constexpr int kHeading = 24;
}  // namespace

// A zoom below 1 is raised to 1.
SkinSheet::SkinSheet(int width, int zoom, QWidget *parent) : QWidget(parent), m_nZoom(std::max(1, zoom)) {
    Layout(width);
}

void SkinSheet::Layout(int width) {
    int x = 0, y = 0, rowHeight = 0;
    QString group;
    for (const auto &entry : korvex::skin::kSkinCatalog) {
        if (group != entry.group) {
            // Only groups after the first get a gap above them, to close the last row of the
            // previous group.
            if (!group.isEmpty()) y += rowHeight + kGap;
            group = entry.group;
            // The point is a text baseline, 16 pixels down inside the 24-pixel heading band.
            m_headings.push_back({group, QPoint(0, y + 16)});
            y += kHeading;
            x = 0;
            rowHeight = 0;
        }
        const int pw = entry.width * m_nZoom, ph = entry.height * m_nZoom;
        // The cell is at least 50 wide, with 6 pixels around the picture and a 26-pixel label band
        // below it.
        const int cw = std::max(pw + 12, 50);
        const int ch = ph + 12 + kLabel;
        // The x > 0 test lets a cell wider than the sheet sit alone on its row instead of wrapping
        // forever.
        if (x > 0 && x + cw > width) {
            x = 0;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        const QRect frame(x, y, cw, ch);
        m_cells.push_back({entry.id, frame, QRect(x + (cw - pw) / 2, y + 6, pw, ph)});
        x += cw + kGap;
        rowHeight = std::max(rowHeight, ch);
    }
    // The last row is not closed inside the loop, so its height is added here.
    setFixedSize(width, y + rowHeight + 2);
}

void SkinSheet::paintEvent(QPaintEvent *) {
    QPainter p(this);
    QFont headingFont = font();
    headingFont.setPixelSize(13);
    headingFont.setBold(true);
    QFont idFont = font();
    idFont.setPixelSize(11);
    idFont.setBold(true);
    QFont sizeFont = font();
    sizeFont.setPixelSize(10);
    p.setFont(headingFont);
    p.setPen(QColor(0x9a, 0xa0, 0xa8));
    for (const Heading &h : m_headings) p.drawText(h.at, h.text);
    for (const Cell &cell : m_cells) {
        p.fillRect(cell.frame, QColor(0x2a, 0x2c, 0x30));
        // Shades just the cell's top line, one pixel high.
        p.fillRect(cell.frame.adjusted(0, 0, 0, -(cell.frame.height() - 1)), QColor(0x34, 0x37, 0x3c));
        const QPixmap pixmap = korvex::LoadSkinBitmap(cell.id);
        // A picture that fails to load is drawn as a red block of its catalogue size.
        if (pixmap.isNull()) {
            p.fillRect(cell.picture, QColor(0xd6, 0x3a, 0x41));
        } else {
            p.drawPixmap(cell.picture, pixmap);
        }
        const QRect label(cell.frame.left(), cell.picture.bottom() + 4, cell.frame.width(), kLabel);
        p.setFont(idFont);
        p.setPen(QColor(0xe6, 0xe8, 0xeb));
        p.drawText(label, Qt::AlignHCenter | Qt::AlignTop, QString::number(cell.id));
        p.setFont(sizeFont);
        p.setPen(QColor(0x82, 0x88, 0x90));
        p.drawText(label.adjusted(0, 12, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("%1x%2").arg(korvex::SkinSize(pixmap).width()).arg(korvex::SkinSize(pixmap).height()));
    }
}
