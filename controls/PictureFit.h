#pragma once
// Where a picture goes inside an area when it keeps its shape.
#include <QRect>
#include <QSize>

namespace korvex {

// Where a picture of `picture` (its shown size) is drawn in `area`: the whole area when
// stretched, else the largest rectangle of the picture's shape centred in it, rounded to the
// nearest pixel. The area itself for an empty picture or area.
QRect FitPicture(const QRect &area, QSize picture, bool stretch);

}  // namespace korvex
