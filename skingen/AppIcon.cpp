#include "AppIcon.h"

#include <QPainter>
#include <QSvgGenerator>

#include "SkinArt.h"

namespace korvex::skin {
namespace {

// The emblem leaves a margin of 1/16 of the icon on each side, as icons of the theme do, so
// it lines up with its neighbours in a menu or a dock.
void DrawIcon(QPainter &p, double size) {
    p.setRenderHint(QPainter::Antialiasing);
    const double margin = size / 16.0;
    DrawEmblem(p, QRectF(margin, margin, size - 2 * margin, size - 2 * margin), true);
}

}  // namespace

QImage RenderAppIcon(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    DrawIcon(p, size);
    return img;
}

bool WriteAppIconSvg(const QString &path) {
    constexpr int kViewBox = 256;
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(kViewBox, kViewBox));
    svg.setViewBox(QRect(0, 0, kViewBox, kViewBox));
    svg.setTitle(QStringLiteral("Korvex Player"));
    svg.setDescription(QStringLiteral("Korvex Player application icon"));
    QPainter p;
    if (!p.begin(&svg)) return false;
    DrawIcon(p, kViewBox);
    return p.end();
}

}  // namespace korvex::skin
