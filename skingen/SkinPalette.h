#pragma once
// The colours of the skin: neutral graphite panels, light glyphs, one blue accent for what is
// active or pressed, red only for closing the window.
#include <QColor>

namespace korvex::skin {

struct Palette {
    // Title band and frame.
    static QColor TitleHighlight() { return QColor(0x4a, 0x4d, 0x53); }
    static QColor TitleTop() { return QColor(0x36, 0x39, 0x3e); }
    static QColor TitleBottom() { return QColor(0x27, 0x29, 0x2d); }
    static QColor Frame() { return QColor(0x22, 0x24, 0x27); }

    // Bottom control panel, status line, floating bar.
    static QColor PanelEdge() { return QColor(0x12, 0x13, 0x15); }
    static QColor PanelHighlight() { return QColor(0x44, 0x47, 0x4d); }
    static QColor PanelTop() { return QColor(0x33, 0x36, 0x3b); }
    static QColor PanelBottom() { return QColor(0x25, 0x27, 0x2b); }
    static QColor StatusTop() { return QColor(0x1d, 0x1f, 0x22); }
    static QColor StatusBottom() { return QColor(0x18, 0x19, 0x1c); }

    // Glyphs.
    static QColor Glyph() { return QColor(0xc6, 0xca, 0xd0); }
    static QColor GlyphHover() { return QColor(0xff, 0xff, 0xff); }
    static QColor GlyphPressed() { return QColor(0x6a, 0xb6, 0xff); }

    // Accent.
    static QColor AccentLight() { return QColor(0x5c, 0xae, 0xff); }
    static QColor Accent() { return QColor(0x2f, 0x8c, 0xf0); }
    static QColor AccentDark() { return QColor(0x1d, 0x66, 0xbd); }
    static QColor AccentDeep() { return QColor(0x15, 0x4a, 0x8a); }

    // Closing.
    static QColor Close() { return QColor(0xd6, 0x3a, 0x41); }
    static QColor CloseDark() { return QColor(0xa5, 0x28, 0x2e); }

    // Recording red of the big logo.
    static QColor Rec() { return QColor(0xe5, 0x48, 0x4d); }
};

}  // namespace korvex::skin
