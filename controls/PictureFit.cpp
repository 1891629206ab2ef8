#include "PictureFit.h"

namespace korvex {

QRect FitPicture(const QRect &area, QSize picture, bool stretch) {
    if (stretch || picture.isEmpty() || area.isEmpty()) return area;
    const qint64 aw = area.width(), ah = area.height(), pw = picture.width(), ph = picture.height();
    qint64 w = aw, h = ah;
    // Rounded to the nearest pixel along the side that does not fill the area.
    if (aw * ph <= ah * pw) h = (aw * ph * 2 + pw) / (2 * pw);
    else w = (ah * pw * 2 + ph) / (2 * ph);
    return QRect(area.x() + int((aw - w) / 2), area.y() + int((ah - h) / 2), int(w), int(h));
}

}  // namespace korvex
