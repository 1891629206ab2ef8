#include "SkinFont.h"

#include <cmath>

namespace korvex {

QFont SkinFont(bool arial, int cellHeight, bool bold) {
    QFont font(arial ? QStringLiteral("Liberation Sans") : QStringLiteral("Liberation Serif"));
    font.setStyleHint(arial ? QFont::SansSerif : QFont::Serif);
    // Ascent + descent of both faces is about 1.15 em.
    font.setPixelSize(std::max(1, int(std::lround(std::abs(cellHeight) / 1.15))));
    font.setBold(bold);
    return font;
}

}  // namespace korvex
