#pragma once
// The symbols drawn on the skin's buttons. Each is drawn in one colour inside a box given in
// pixels; shapes keep their straight edges on whole pixels so they stay sharp at 1:1.
#include <QColor>
#include <QImage>
#include <QRectF>

namespace korvex::skin {

enum class Glyph {
    None,
    // Title band.
    Menu, Minimize, Maximize, Restore, Close,
    // Transport.
    Play, Pause, Stop, GoToStart, GoToEnd, Slower, Faster, FrameBack, FrameForward, Reverse,
    SoundOn, SoundOff,
    // Panel tools.
    Open, Playlist, Toolbox,
    // Playlist header.
    Add, Remove, Clear, PlayMode,
    // Floating bar.
    FullScreen, NormalSize, DoubleSize, PinNever, PinWhenPlaying, PinAlways, Settings,
    // Clip cutting.
    ChevronLeft, ChevronRight,
};

// Draws `glyph` in `colour` into `box` of a transparent layer of `size` (in picture pixels,
// drawn at `scale`). Cut-outs inside a glyph are cleared in the layer, so the layer is composed
// onto the button afterwards.
QImage RenderGlyphLayer(Glyph glyph, QSize size, const QRectF &box, const QColor &colour, int scale = 1);

}  // namespace korvex::skin
