/*
 * Draws every picture of the skin in code, each chosen by its resource id. RenderSkinPicture looks
 * up the id's catalogue size and sets the file-wide scale. It then calls a dedicated painter
 * (title band, border source, logos, backgrounds, slider parts, cut marks) or finds the id in the
 * button table. Every picture-making helper allocates through NewImage, which reads g_nScale, so
 * that value must be set before any drawing starts. The helpers draw in catalogue pixels and the
 * device-pixel ratio does the scaling. A button is built in two layers: a base chosen by family
 * and state, then a glyph rendered and tinted separately by RenderGlyphLayer and drawn on top.
 */
#include "SkinArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <map>

#include "SkinCatalog.h"
#include "SkinGlyphs.h"
#include "SkinPalette.h"

namespace korvex::skin {
namespace {

using P = Palette;

// Picks three things for a button: which base painter draws its key, which GlyphBox its symbol
// sits in, and which GlyphColour the symbol takes.
enum class Family {
    Title,         // caption buttons: bare glyph, soft chip on hover
    TitleClose,    // the close caption button: red on hover
    Flat,          // control panel and floating bar: bare glyph, chip on hover, sunken when pressed
    Chip,          // playlist header and tool panels: a raised key that also reads on light panels
    RoundAccent,   // play / pause: the one blue key of the panel
    RoundNeutral,  // stop
};

// Each button id maps to exactly one of these through its ButtonRow triple.
enum class State { Normal, Hover, Pressed };

// Everything Button needs to draw one picture. accentGlyph is only consulted for the Flat family.
struct ButtonArt {
    Family family;
    Glyph glyph;
    State state;
    bool accentGlyph = false;  // the glyph itself shows a mode that is on
};

// Takes the colour by value, so the caller's colour keeps its own alpha.
QColor WithAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// The scale the pictures are drawn at: 1 for the shipped <id>.png, 2 for <id>@2x.png. Every
// drawing below works in the picture's own pixels (its catalogue size); the painter scales.
int g_nScale = 1;

// A transparent picture of `size` catalogue pixels at the current scale.
QImage NewImage(QSize size) {
    // Example: {2, 31} at scale 2 gives a 4 x 62 pixel buffer with ratio 2, which Logical reports
    // back as 2 x 31.
    QImage img(size * g_nScale, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(g_nScale);
    img.fill(Qt::transparent);
    return img;
}

// A picture's size in catalogue pixels, whatever its scale.
QSize Logical(const QImage &img) { return img.deviceIndependentSize().toSize(); }

// --- Backgrounds -----------------------------------------------------------------------

// The title band's colour at row `y` (0..30); the frame pieces and the logo reuse it so the
// band reads as one surface.
QColor TitleRow(int y) {
    // Row 0 is a one-pixel highlight line. The gradient proper covers rows 1..30.
    if (y == 0) return P::TitleHighlight();
    // t runs from 0 at row 1 to 1 at row 30. Row 15, for example, gets t = 14/29, about 0.48, just
    // under halfway from TitleTop to TitleBottom.
    const double t = (y - 1) / 29.0;
    const QColor a = P::TitleTop(), b = P::TitleBottom();
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

void FillTitleRows(QImage &img, int rows) {
    QPainter p(&img);
    // Stops at the picture's height, so asking for more rows than the picture has is harmless.
    // Each row is one catalogue pixel tall, so at scale 2 it fills two device rows.
    for (int y = 0; y < rows && y < Logical(img).height(); ++y) p.fillRect(0, y, Logical(img).width(), 1, TitleRow(y));
}

QImage TitleBand() {
    // Two columns are enough because the band is uniform across and is stretched horizontally.
    QImage img = NewImage({2, 31});
    FillTitleRows(img, 31);
    return img;
}

// Rows 0..25 continue the title band; rows 26..30 are the frame colour that the window
// stretches into its borders and the band under the title.
QImage BorderSource() {
    // Shares rows 0..25 with TitleBand, so the border's top continues the band without a seam.
    QImage img = NewImage({6, 31});
    FillTitleRows(img, 26);
    QPainter p(&img);
    // Rows 26..30, five rows of the plain frame colour.
    p.fillRect(0, 26, 6, 5, P::Frame());
    return img;
}

void VerticalGradient(QPainter &p, const QRectF &r, const QColor &top, const QColor &bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

QImage PanelBackground() {
    QImage img = NewImage({8, 64});
    QPainter p(&img);
    // The gradient starts at row 2, below the edge line and the highlight line drawn next, so
    // those two rows stay crisp.
    VerticalGradient(p, QRectF(0, 2, 8, 62), P::PanelTop(), P::PanelBottom());
    p.fillRect(0, 0, 8, 1, P::PanelEdge());
    p.fillRect(0, 1, 8, 1, P::PanelHighlight());
    return img;
}

QImage StatusBackground() {
    QImage img = NewImage({8, 20});
    QPainter p(&img);
    VerticalGradient(p, QRectF(0, 1, 8, 19), P::StatusTop(), P::StatusBottom());
    p.fillRect(0, 0, 8, 1, P::PanelEdge());
    return img;
}

QImage FloatBarBackground() {
    QImage img = NewImage({8, 21});
    QPainter p(&img);
    // Fixed colours rather than palette entries. Rows 1..19 carry the gradient, and the lines at
    // rows 0 and 20 close it off top and bottom.
    VerticalGradient(p, QRectF(0, 1, 8, 19), QColor(0x31, 0x34, 0x39), QColor(0x23, 0x25, 0x29));
    p.fillRect(0, 0, 8, 1, P::PanelHighlight());
    p.fillRect(0, 20, 8, 1, P::PanelEdge());
    return img;
}

// --- The emblem and the two logos -------------------------------------------------------

}  // namespace

void DrawEmblem(QPainter &p, const QRectF &r, bool recDot) {
    const double s = r.width();
    QPainterPath key;
    // Corner radius is 24% of the side, so the key keeps the same shape at every size.
    key.addRoundedRect(r, s * 0.24, s * 0.24);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, P::AccentLight());
    g.setColorAt(1, P::AccentDark());
    p.fillPath(key, g);
    // A light lip along the top edge, kept inside the key (a filled shape, so that the scalable
    // icon has it too and it never shows above the key at large sizes).
    QPainterPath lip;
    // The lip spans the middle 52% of the top edge (0.24 + 0.52 + 0.24 = 1). It is at least one
    // pixel tall: for s = 17 it is 1, for s = 64 it is 1.6. Intersecting it with the key keeps it
    // inside the rounded outline.
    lip.addRect(QRectF(r.left() + s * 0.24, r.top(), s * 0.52, std::max(1.0, s / 40)));
    p.fillPath(lip.intersected(key), WithAlpha(Qt::white, 70));

    const QPointF c = r.center();
    const double ring = s * 0.33;
    // For the 17-pixel title emblem, 0.075 x 17 = 1.275, so the 1.3 floor applies and keeps the
    // ring visible.
    p.setPen(QPen(Qt::white, std::max(1.3, s * 0.075)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, ring, ring);
    const double th = s * 0.30;
    QPainterPath tri;
    // The triangle's flat side stands 0.108 s left of centre and its tip 0.156 s right, which
    // leaves its mass near the centre of the ring.
    tri.moveTo(c.x() - th * 0.36, c.y() - th / 2);
    tri.lineTo(c.x() - th * 0.36, c.y() + th / 2);
    tri.lineTo(c.x() + th * 0.52, c.y());
    tri.closeSubpath();
    p.fillPath(tri, Qt::white);
    if (recDot) {
        const double d = s * 0.14;
        p.setPen(QPen(P::AccentDark(), s * 0.03));
        p.setBrush(P::Rec());
        // The dot sits 0.2 s in from the right and top edges and is 0.14 s across, with an outline
        // in the darkest accent that separates it from the key.
        p.drawEllipse(QPointF(r.right() - s * 0.2, r.top() + s * 0.2), d / 2, d / 2);
    }
}

namespace {

// The program's name, "Korvex" heavy and "Player" light, from `left` on `baseline`; a
// negative `left` centres it in `width`.
void DrawWordmark(QPainter &p, int pixelSize, int left, int baseline, int width, int gap) {
    QFont bold("Liberation Sans");
    bold.setPixelSize(pixelSize);
    bold.setBold(true);
    QFont light = bold;
    light.setBold(false);
    const int wBold = QFontMetrics(bold).horizontalAdvance("Korvex");
    const int wLight = QFontMetrics(light).horizontalAdvance("Player");
    // Both words are measured first so that the pair can be centred as a unit. For the picture
    // logo this gives (400 - (wBold + 8 + wLight)) / 2.
    const int x = left >= 0 ? left : (width - (wBold + gap + wLight)) / 2;
    p.setFont(bold);
    p.setPen(QColor(0xee, 0xf0, 0xf3));
    p.drawText(x, baseline, "Korvex");
    p.setFont(light);
    p.setPen(QColor(0x96, 0x9d, 0xa5));
    p.drawText(x + wBold + gap, baseline, "Player");
}

QImage TitleLogo() {
    QImage img = NewImage({128, 29});
    FillTitleRows(img, 29);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawEmblem(p, QRectF(2, 6, 17, 17), false);
    // The wordmark's left (26) sits just right of the emblem (2 + 17), and its baseline 19 lines
    // up with the emblem's lower part.
    DrawWordmark(p, 14, 26, 19, Logical(img).width(), 4);
    return img;
}

QImage PictureLogo() {
    QImage img = NewImage({400, 228});
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QRadialGradient bg(QPointF(200, 96), 260);
    bg.setColorAt(0, QColor(0x25, 0x28, 0x2d));
    bg.setColorAt(1, QColor(0x0f, 0x10, 0x12));
    // The background is filled first, then the glow over it, then the emblem and text on top.
    // Painting later layers first would let the background cover them.
    p.fillRect(QRect(QPoint(), Logical(img)), bg);
    // A faint glow behind the emblem lifts it off the background.
    QRadialGradient glow(QPointF(200, 84), 70);
    glow.setColorAt(0, WithAlpha(P::Accent(), 60));
    glow.setColorAt(1, WithAlpha(P::Accent(), 0));
    p.fillRect(QRect(QPoint(), Logical(img)), glow);
    // 168 + 64/2 = 200 puts the emblem on the horizontal centre of the 400-wide picture, the same
    // x as both gradient centres.
    DrawEmblem(p, QRectF(168, 52, 64, 64), true);
    DrawWordmark(p, 30, -1, 164, Logical(img).width(), 8);
    // A short accent rule under the name.
    p.fillRect(QRectF(184, 180, 32, 2), P::Accent());
    return img;
}

// --- Sliders ----------------------------------------------------------------------------

QImage SliderChannel(QSize size, bool filled) {
    QImage img = NewImage(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double h = 4;
    // The floor keeps the groove on whole pixels. A 9-pixel-tall channel gives floor(2.5) = 2, so
    // the groove occupies rows 2..5.
    const double top = std::floor((size.height() - h) / 2);
    const QRectF groove(0, top, size.width(), h);
    if (filled) {
        QPainterPath path;
        path.addRoundedRect(groove, h / 2, h / 2);
        QLinearGradient g(groove.topLeft(), groove.bottomLeft());
        g.setColorAt(0, P::AccentLight());
        g.setColorAt(1, P::Accent());
        p.fillPath(path, g);
    } else {
        // A groove: dark, with a faint light lip below so it reads as cut into the panel.
        QPainterPath lip;
        // The light copy is drawn one pixel lower first. The dark groove then covers all of it
        // except its bottom row, which is left showing as the lip.
        lip.addRoundedRect(groove.translated(0, 1), h / 2, h / 2);
        p.fillPath(lip, WithAlpha(Qt::white, 22));
        QPainterPath path;
        path.addRoundedRect(groove, h / 2, h / 2);
        p.fillPath(path, QColor(0x11, 0x12, 0x14));
    }
    return img;
}

QImage SliderThumb(QSize size, bool dragged) {
    QImage img = NewImage(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    // r is half a pixel inside the picture. The shadow below uses r + 0.5, which equals half the
    // width, so it fills the whole square.
    const double r = size.width() / 2.0 - 0.5;
    p.setPen(Qt::NoPen);
    p.setBrush(WithAlpha(Qt::black, 150));
    // The body ring drawn next is one pixel smaller in radius, which leaves a one-pixel dark
    // outline. For a 12-pixel thumb: shadow 6, body 5.
    p.drawEllipse(c, r + 0.5, r + 0.5);
    QLinearGradient g(QPointF(0, 0), QPointF(0, size.height()));
    g.setColorAt(0, QColor(0xfb, 0xfc, 0xfd));
    g.setColorAt(1, dragged ? QColor(0xe4, 0xe9, 0xef) : QColor(0xc4, 0xc9, 0xd0));
    p.setBrush(g);
    // The dragged thumb's lower stop is lighter, so a held thumb looks lifted.
    p.drawEllipse(c, r - 0.5, r - 0.5);
    if (dragged) {
        p.setBrush(P::Accent());
        // For r = 5.5 the dot radius is 2.475. Tiny thumbs keep at least 1.5.
        const double d = std::max(1.5, r * 0.45);
        p.drawEllipse(c, d, d);
    }
    return img;
}

// --- Cut marks --------------------------------------------------------------------------

// A marker whose straight side stands on the marked time: the start mark's right edge, the
// end mark's left edge; its point touches the track above it.
QImage CutMark(bool start) {
    QImage img = NewImage({10, 15});
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (!start) {
        // Mirrors the drawing about x = 5: x maps to 10 - x. The straight side at x = 10 then
        // lands at x = 0, which is the end mark's left edge.
        p.translate(10, 0);
        p.scale(-1, 1);
    }
    // The straight side runs down x = 10, the bottom has a small rounded corner at the left, and
    // the left side rises to y = 7 before slanting back to the top point at (10, 0).
    QPainterPath shape;
    shape.moveTo(10, 0);
    shape.lineTo(10, 15);
    shape.lineTo(1.5, 15);
    shape.quadTo(0, 15, 0, 13.5);
    shape.lineTo(0, 7);
    shape.closeSubpath();
    QLinearGradient g(0, 0, 0, 15);
    g.setColorAt(0, P::AccentLight());
    g.setColorAt(1, P::AccentDark());
    p.fillPath(shape, g);
    p.setPen(QPen(P::AccentDeep(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape.translated(0, 0));
    // The highlight sits at x = 8, just inside the straight side. For the end mark it is mirrored
    // along with the shape.
    p.fillRect(QRectF(8, 2, 1, 12), WithAlpha(Qt::white, 200));
    return img;
}

// --- Buttons ----------------------------------------------------------------------------

QRectF GlyphBox(Family family, Glyph glyph, QSize size) {
    // Boxes are in catalogue pixels and give the area each symbol is fitted into. They differ by
    // family and, for Flat, by picture size, because the same symbol appears on keys of different
    // sizes.
    switch (family) {
    case Family::Title:
    case Family::TitleClose:
        return {5, 4, 9, 9};
    case Family::Chip:
        if (glyph == Glyph::Close) return {5, 5, 8, 8};
        if (glyph == Glyph::ChevronLeft || glyph == Glyph::ChevronRight) return {5, 5, 8, 8};
        return {4, 4, 10, 10};
    case Family::RoundAccent:
    case Family::RoundNeutral:
        if (glyph == Glyph::Stop) return {13, 13, 12, 12};
        if (glyph == Glyph::Pause) return {13, 12, 12, 14};
        return {12, 12, 14, 14};
    case Family::Flat:
        // Flat pictures are told apart by size alone: 26 x 25, 24 x 22, and anything else is laid
        // out as the 18 x 17 floating bar.
        if (size == QSize(26, 25)) {
            if (glyph == Glyph::SoundOn || glyph == Glyph::SoundOff) return {6, 6, 15, 12};
            return {6, 7, 14, 10};
        }
        if (size == QSize(24, 22)) return {5, 5, 14, 12};
        // 18 x 17, the floating bar.
        if (glyph == Glyph::NormalSize || glyph == Glyph::DoubleSize) return {3, 3, 12, 10};
        return {3, 3, 12, 11};
    }
    // Only reached if the switch misses an enumerator; the empty box then draws nothing visible.
    return {};
}

void DrawChipBase(QPainter &p, QSize size, State state) {
    // The half-pixel inset puts the one-pixel border on pixel centres, so it draws as a sharp line
    // rather than two half-covered ones.
    const QRectF r(0.5, 0.5, size.width() - 1, size.height() - 1);
    QPainterPath key;
    key.addRoundedRect(r, 3, 3);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    QColor border;
    switch (state) {
    case State::Normal:
        g.setColorAt(0, QColor(0x51, 0x55, 0x5b));
        g.setColorAt(1, QColor(0x42, 0x45, 0x4a));
        border = QColor(0x24, 0x26, 0x29);
        break;
    case State::Hover:
        g.setColorAt(0, QColor(0x63, 0x68, 0x6f));
        g.setColorAt(1, QColor(0x51, 0x55, 0x5b));
        border = QColor(0x26, 0x28, 0x2b);
        break;
    case State::Pressed:
        g.setColorAt(0, P::AccentDark());
        g.setColorAt(1, P::Accent());
        border = P::AccentDeep();
        break;
    }
    p.fillPath(key, g);
    p.setPen(QPen(border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(key);
    if (state != State::Pressed) {
        p.setPen(QPen(WithAlpha(Qt::white, 34), 1));
        // A highlight line just inside the top border, stopping three pixels short of each end so
        // it stays clear of the rounded corners. A pressed key has none, so it reads as sunken.
        p.drawLine(QPointF(3, 1.5), QPointF(size.width() - 3, 1.5));
    }
}

void DrawFlatBase(QPainter &p, QSize size, State state) {
    // A flat button at rest draws no base, so only its glyph shows on the panel.
    if (state == State::Normal) return;
    const QRectF r(0.5, 0.5, size.width() - 1, size.height() - 1);
    QPainterPath key;
    key.addRoundedRect(r, 4, 4);
    if (state == State::Hover) {
        p.fillPath(key, WithAlpha(Qt::white, 24));
        p.setPen(QPen(WithAlpha(Qt::white, 26), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(key);
    } else {
        p.fillPath(key, WithAlpha(Qt::black, 90));
        p.setPen(QPen(WithAlpha(Qt::black, 110), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(key);
        p.setPen(QPen(WithAlpha(Qt::white, 16), 1));
        // The pressed state ends with a faint light line along the bottom edge, the lit lower lip
        // of a hollow.
        p.drawLine(QPointF(4, size.height() - 0.5), QPointF(size.width() - 4, size.height() - 0.5));
    }
}

void DrawTitleBase(QPainter &p, QSize size, State state, bool close) {
    if (state == State::Normal) return;
    QPainterPath key;
    // Unlike the other bases this fills the whole picture without an inset, because it has no
    // outline stroke to align.
    key.addRoundedRect(QRectF(0, 0, size.width(), size.height()), 3, 3);
    if (close)
        p.fillPath(key, state == State::Hover ? P::Close() : P::CloseDark());
    else
        p.fillPath(key, state == State::Hover ? WithAlpha(Qt::white, 30) : WithAlpha(Qt::black, 70));
}

void DrawRoundBase(QPainter &p, QSize size, State state, bool accent) {
    // Centre and radius are fixed and `size` is not read, so the key always occupies the same
    // area. The shadow reaches y = 19 + 1.5 + 17.5 = 38.
    const QPointF c(19, 19);
    const double r = 17;
    // Soft shadow under the key, then a dark rim that separates it from the panel.
    p.setPen(Qt::NoPen);
    p.setBrush(WithAlpha(Qt::black, 70));
    // The layers go from outside in: shadow, an optional hover halo of radius 18.5, the dark rim
    // of radius 17, then the gradient body of radius 16, which leaves a one-pixel rim.
    p.drawEllipse(c + QPointF(0, 1.5), r + 0.5, r + 0.5);
    if (state == State::Hover) {
        p.setBrush(WithAlpha(accent ? P::AccentLight() : Qt::white, accent ? 70 : 30));
        p.drawEllipse(c, r + 1.5, r + 1.5);
    }
    p.setBrush(QColor(0x0e, 0x0f, 0x11));
    // Painted after the halo, so only the outer 1.5-pixel ring of the halo remains visible.
    p.drawEllipse(c, r, r);

    QColor top, bottom;
    if (accent) {
        top = state == State::Hover ? QColor(0x6c, 0xb8, 0xff) : P::AccentLight();
        bottom = state == State::Hover ? QColor(0x2f, 0x86, 0xe6) : P::AccentDark();
        if (state == State::Pressed) {
            top = P::AccentDeep();
            bottom = P::Accent();
        }
    } else {
        top = state == State::Hover ? QColor(0x5e, 0x63, 0x6b) : QColor(0x4c, 0x50, 0x57);
        bottom = state == State::Hover ? QColor(0x3a, 0x3e, 0x44) : QColor(0x2f, 0x32, 0x37);
        if (state == State::Pressed) {
            top = QColor(0x20, 0x22, 0x26);
            bottom = QColor(0x30, 0x33, 0x38);
        }
    }
    QLinearGradient g(QPointF(0, c.y() - r), QPointF(0, c.y() + r));
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    // The gradient runs from y = 2 to y = 36, the rim's full height, so the body shows nearly the
    // whole sweep.
    p.drawEllipse(c, r - 1, r - 1);
    if (state != State::Pressed) {
        // A thin highlight along the upper rim.
        p.setPen(QPen(WithAlpha(Qt::white, accent ? 90 : 45), 1));
        p.setBrush(Qt::NoBrush);
        // Qt arc angles are in sixteenths of a degree, counter-clockwise from three o'clock.
        // Starting at 30 and spanning 120 covers 30 to 150 degrees, the upper part of the rim.
        p.drawArc(QRectF(c.x() - r + 1.5, c.y() - r + 1.5, 2 * r - 3, 2 * r - 3), 30 * 16, 120 * 16);
    }
}

// Gives the colour the white glyph is tinted to in RenderGlyphLayer.
QColor GlyphColour(const ButtonArt &art) {
    switch (art.family) {
    case Family::RoundAccent:
        return art.state == State::Pressed ? QColor(0xdc, 0xec, 0xff) : Qt::white;
    case Family::RoundNeutral:
        return art.state == State::Pressed ? P::GlyphPressed()
               : art.state == State::Hover ? P::GlyphHover()
                                           : QColor(0xdc, 0xdf, 0xe4);
    case Family::Chip:
        return art.state == State::Normal ? QColor(0xdc, 0xdf, 0xe4) : Qt::white;
    case Family::Title:
    case Family::TitleClose:
        return art.state == State::Normal ? P::Glyph() : Qt::white;
    case Family::Flat:
        // An active mode stays accent-coloured at rest and when pressed. Hover only lightens it.
        if (art.accentGlyph) return art.state == State::Hover ? QColor(0x8c, 0xc8, 0xff) : P::AccentLight();
        return art.state == State::Normal ? P::Glyph() : art.state == State::Hover ? P::GlyphHover() : P::GlyphPressed();
    }
    return P::Glyph();
}

QImage Button(QSize size, const ButtonArt &art) {
    QImage img = NewImage(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    switch (art.family) {
    case Family::Title: DrawTitleBase(p, size, art.state, false); break;
    case Family::TitleClose: DrawTitleBase(p, size, art.state, true); break;
    case Family::Flat: DrawFlatBase(p, size, art.state); break;
    case Family::Chip: DrawChipBase(p, size, art.state); break;
    case Family::RoundAccent: DrawRoundBase(p, size, art.state, true); break;
    case Family::RoundNeutral: DrawRoundBase(p, size, art.state, false); break;
    }
    // The box comes from the un-sunk layout. It is shifted afterwards so that both the glyph and
    // its shadow move together.
    QRectF box = GlyphBox(art.family, art.glyph, size);
    // Keys that sink when pressed carry their symbol down with them.
    const bool sinks = art.state == State::Pressed && art.family != Family::Title && art.family != Family::TitleClose;
    if (sinks) box.translate(0, 1);
    // The glyph is rendered in its own transparent layer because the tint step recolours
    // everything in that layer. Painting it straight onto the base would tint the base too.
    const QImage glyph = RenderGlyphLayer(art.glyph, size, box, GlyphColour(art), g_nScale);
    // A one-pixel shadow under symbols on the coloured keys keeps them crisp on blue.
    if (art.family == Family::RoundAccent || (art.family == Family::Chip && art.state == State::Pressed)) {
        // The shadow is the same glyph rendered one pixel lower in a translucent deep accent. It
        // is drawn before the glyph so the glyph covers all but its lower edge.
        const QImage shadow = RenderGlyphLayer(art.glyph, size, box.translated(0, 1), WithAlpha(P::AccentDeep(), 160), g_nScale);
        p.drawImage(0, 0, shadow);
    }
    p.drawImage(0, 0, glyph);
    return img;
}

// Which button picture each id is. Ids come in normal / hover / pressed triples.
struct ButtonRow {
    int normal, hover, pressed;
    Family family;
    Glyph glyph;
    bool accentGlyph;
};

// Built once, on the first call, and shared by every later call. A row's three ids are listed in
// normal, hover, pressed order, and that order decides the state.
const std::vector<ButtonRow> &ButtonRows() {
    static const std::vector<ButtonRow> rows = {
        {244, 245, 246, Family::Title, Glyph::Menu, false},
        {247, 248, 249, Family::Title, Glyph::Minimize, false},
        {241, 242, 243, Family::Title, Glyph::Maximize, false},
        {252, 253, 254, Family::Title, Glyph::Restore, false},
        {250, 251, 240, Family::TitleClose, Glyph::Close, false},

        {169, 170, 171, Family::Chip, Glyph::Add, false},
        {175, 176, 177, Family::Chip, Glyph::Remove, false},
        {172, 173, 174, Family::Chip, Glyph::Clear, false},
        {166, 167, 168, Family::Chip, Glyph::PlayMode, false},
        {178, 179, 180, Family::Chip, Glyph::Close, false},
        {302, 230, 231, Family::Chip, Glyph::ChevronLeft, false},
        {303, 232, 233, Family::Chip, Glyph::ChevronRight, false},

        {184, 185, 186, Family::RoundAccent, Glyph::Play, false},
        {181, 182, 189, Family::RoundAccent, Glyph::Pause, false},
        {183, 188, 187, Family::RoundNeutral, Glyph::Stop, false},

        {202, 203, 204, Family::Flat, Glyph::GoToStart, false},
        {199, 200, 201, Family::Flat, Glyph::Slower, false},
        {220, 221, 222, Family::Flat, Glyph::Faster, false},
        {205, 206, 207, Family::Flat, Glyph::GoToEnd, false},
        {228, 229, 227, Family::Flat, Glyph::FrameBack, false},
        {190, 191, 192, Family::Flat, Glyph::FrameForward, false},
        {211, 212, 213, Family::Flat, Glyph::SoundOn, false},
        {214, 217, 219, Family::Flat, Glyph::SoundOff, false},
        {193, 194, 195, Family::Flat, Glyph::Open, false},
        {196, 197, 198, Family::Flat, Glyph::Playlist, false},
        {208, 209, 210, Family::Flat, Glyph::Toolbox, false},

        {155, 156, 157, Family::Flat, Glyph::FullScreen, false},
        {146, 147, 148, Family::Flat, Glyph::NormalSize, false},
        {149, 150, 151, Family::Flat, Glyph::DoubleSize, false},
        {164, 165, 163, Family::Flat, Glyph::PinNever, false},
        {292, 293, 288, Family::Flat, Glyph::PinWhenPlaying, true},
        {289, 290, 291, Family::Flat, Glyph::PinAlways, true},
        {152, 153, 154, Family::Flat, Glyph::Settings, false},
    };
    return rows;
}

// Linear scan of the catalogue. An unknown id yields a default QSize, which is invalid and makes
// RenderSkinPicture return a null image.
QSize CatalogSize(int id) {
    for (const auto &e : kSkinCatalog)
        if (e.id == id) return {e.width, e.height};
    return {};
}

}  // namespace

QImage RenderSkinPicture(int id, int scale) {
    const QSize size = CatalogSize(id);
    // Returns before changing g_nScale, so a rejected call leaves the scale as it was.
    if (!size.isValid() || scale < 1) return {};
    // Must come before any helper below runs, because NewImage reads it to size and ratio-stamp
    // each picture.
    g_nScale = scale;
    // Pictures with a fixed layout use their own built-in sizes. Only slider parts and buttons
    // take the catalogue size.
    switch (id) {
    case 140: return TitleBand();
    case 138:
    case 139: return BorderSource();
    case 271: return TitleLogo();
    case 144: return PictureLogo();
    case 215: return PanelBackground();
    case 263: return StatusBackground();
    case 158: return FloatBarBackground();
    case 255:
    case 266: return SliderChannel(size, false);
    case 256:
    case 267: return SliderChannel(size, true);
    case 260:
    case 268: return SliderThumb(size, false);
    case 261:
    case 265: return SliderThumb(size, true);
    case 300: return CutMark(true);
    case 301: return CutMark(false);
    // The reverse button has only normal and hover pictures. Its hover picture sets accentGlyph,
    // so it is coloured as an active mode.
    case 226: return Button(size, {Family::Flat, Glyph::Reverse, State::Normal});
    case 225: return Button(size, {Family::Flat, Glyph::Reverse, State::Hover, true});
    default: break;
    }
    for (const ButtonRow &row : ButtonRows()) {
        // State(-1) is a sentinel meaning this row does not hold the id; the loop then moves on to
        // the next row.
        const State state = id == row.normal ? State::Normal
                            : id == row.hover ? State::Hover
                            : id == row.pressed ? State::Pressed
                                                : State(-1);
        if (state == State(-1)) continue;
        return Button(size, {row.family, row.glyph, state, row.accentGlyph});
    }
    // An id with a catalogue size but no drawing here also comes back null.
    return {};
}

}  // namespace korvex::skin
