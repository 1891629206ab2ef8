#pragma once
// Fonts of the skinned controls. Sizes are given as a character cell height (ascent plus
// descent, which the skin's layout is measured in); Qt sizes fonts by their em, so the cell is
// converted with the metric-compatible faces' ratio.
#include <QFont>

namespace korvex {

// Liberation Sans (Arial's metrics) or Liberation Serif (Times New Roman's) at `cellHeight`.
QFont SkinFont(bool arial, int cellHeight, bool bold = false);

}  // namespace korvex
