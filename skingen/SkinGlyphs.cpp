/*
 * Draws each button symbol as white shapes inside a given box, in catalogue pixels.
 * RenderGlyphLayer then recolours those shapes in one step. DrawGlyph draws everything in white
 * and sometimes punches holes with Clear. That works only because each glyph gets its own
 * transparent layer, so cleared pixels become transparent rather than erasing a button base. Most
 * geometry is rounded to whole pixels so that edges stay sharp at small sizes.
 */
#include "SkinGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace korvex::skin {
namespace {

// A closed three-point path. Callers fill it, so the winding order does not matter.
QPainterPath Triangle(QPointF a, QPointF b, QPointF c) {
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    return path;
}

// A triangle whose flat side stands at x (whole pixel) and whose tip points by `width`
// (negative: to the left), centred on cy.
QPainterPath Arrowhead(double x, double cy, double width, double height) {
    // Example: Arrowhead(x, cy, -4, 6) has its flat side at x and its tip at x - 4, six pixels
    // tall.
    return Triangle({x, cy - height / 2}, {x, cy + height / 2}, {x + width, cy});
}

// Always white, because the tint in RenderGlyphLayer replaces the colour afterwards. Only width,
// caps and joins matter here.
QPen Stroke(double width, Qt::PenCapStyle cap = Qt::FlatCap, Qt::PenJoinStyle join = Qt::MiterJoin) {
    QPen pen(Qt::white, width, Qt::SolidLine, cap, join);
    return pen;
}

// The save and restore keep the Clear composition mode from leaking into later drawing of the same
// glyph.
void Clear(QPainter &p, const QPainterPath &path) {
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillPath(path, Qt::black);
    p.restore();
}


// For the 15 x 12 sound box, bodyW = 3, bodyH = round(2.52) x 2 = 6 and coneW = 4. Keeping bodyH
// even centres the body on cy with whole-pixel edges. The cone flares to the box's full height.
void DrawSpeaker(QPainter &p, const QRectF &b) {
    const double bodyW = std::round(b.width() * 0.2);
    const double bodyH = std::round(b.height() * 0.42 / 2) * 2;
    const double cy = b.center().y();
    const double coneX = b.left() + bodyW;
    const double coneW = std::round(b.width() * 0.26);
    QPainterPath speaker;
    speaker.moveTo(b.left(), cy - bodyH / 2);
    speaker.lineTo(coneX, cy - bodyH / 2);
    speaker.lineTo(coneX + coneW, b.top());
    speaker.lineTo(coneX + coneW, b.bottom());
    speaker.lineTo(coneX, cy + bodyH / 2);
    speaker.lineTo(b.left(), cy + bodyH / 2);
    speaker.closeSubpath();
    p.fillPath(speaker, Qt::white);
}

// Proportions are in elevenths of `h`: head 1.6, shank to 5, collar to 7, needle to 11, so the pin
// is exactly `h` tall. `top` is the head's centre top.
void DrawPin(QPainter &p, QPointF top, double h) {
    // Head, shank, collar and needle of a push pin standing upright.
    const double cx = top.x();
    const double y = top.y();
    const double s = h / 11.0;
    QPainterPath pin;
    pin.addRoundedRect(QRectF(cx - 3 * s, y, 6 * s, 1.6 * s), 0.6, 0.6);
    pin.addRect(QRectF(cx - 2 * s, y + 1.6 * s, 4 * s, 3.4 * s));
    QPainterPath collar;
    collar.moveTo(cx - 2 * s, y + 5 * s);
    collar.lineTo(cx + 2 * s, y + 5 * s);
    collar.lineTo(cx + 4 * s, y + 7 * s);
    collar.lineTo(cx - 4 * s, y + 7 * s);
    collar.closeSubpath();
    pin.addPath(collar);
    pin.addRect(QRectF(cx - 0.6 * s, y + 7 * s, 1.2 * s, 4 * s));
    // The pieces overlap. Merging them into one outline before filling avoids faint antialiasing
    // seams where the subpaths meet.
    pin.setFillRule(Qt::WindingFill);
    p.fillPath(pin.simplified(), Qt::white);
}

void DrawGlyph(QPainter &p, Glyph glyph, const QRectF &b) {
    const double x = b.left(), y = b.top(), w = b.width(), h = b.height();
    const double cx = b.center().x(), cy = b.center().y();
    switch (glyph) {
    case Glyph::None:
        break;

    case Glyph::Menu:  // three crisp lines
        // Lines at y + 1, y + 4 and y + 7, one pixel each, which fits the nine-row caption box.
        for (int i = 0; i < 3; ++i) p.fillRect(QRectF(x, y + 1 + i * 3, w, 1), Qt::white);
        break;
    case Glyph::Minimize:
        // For the caption box {5, 4, 9, 9}, cy = 8.5, so the line lands on row 9 in the lower half
        // of the box.
        p.fillRect(QRectF(x, std::floor(cy) + 1, w, 1), Qt::white);
        break;
    case Glyph::Maximize:
        p.setPen(Stroke(1));
        // Outline inset by half a pixel so the one-pixel pen lands on pixel centres.
        p.drawRect(QRectF(x + 0.5, y + 0.5, w - 1, h - 1));
        p.fillRect(QRectF(x, y, w, 2), Qt::white);  // a heavier top edge, like a window's title
        break;
    case Glyph::Restore: {
        p.setPen(Stroke(1));
        // The front window is two pixels smaller than the box and sits two pixels down. The open
        // path below traces only the part of the back window that shows above and to the right of
        // it.
        const double s = w - 2;
        p.drawRect(QRectF(x + 0.5, y + 2.5, s - 1, s - 1));
        p.fillRect(QRectF(x, y + 2, s, 2), Qt::white);
        QPainterPath back;
        back.moveTo(x + 2.5, y + 2);
        back.lineTo(x + 2.5, y + 0.5);
        back.lineTo(x + w - 0.5, y + 0.5);
        back.lineTo(x + w - 0.5, y + s - 1.5);
        back.lineTo(x + s, y + s - 1.5);
        p.setBrush(Qt::NoBrush);
        p.drawPath(back);
        break;
    }
    case Glyph::Close: {
        p.setPen(Stroke(1.25, Qt::SquareCap));
        // Ends pulled in by 0.6 so the square caps do not spill past the box.
        const double i = 0.6;
        p.drawLine(QPointF(x + i, y + i), QPointF(x + w - i, y + h - i));
        p.drawLine(QPointF(x + w - i, y + i), QPointF(x + i, y + h - i));
        break;
    }

    case Glyph::Play: {
        // Optically centred: the triangle's mass sits left of its box centre.
        const double tw = std::round(h * 0.88);
        // For the play box {12, 12, 14, 14}: tw = 12 and left = round(19 - 6 + 1.44) = 14, so the
        // tip reaches x = 26.
        const double left = std::round(cx - tw / 2 + tw * 0.12);
        p.fillPath(Arrowhead(left, cy, tw, h), Qt::white);
        break;
    }
    case Glyph::Pause: {
        const double bar = std::round(w * 0.32);
        const double gap = std::max(2.0, std::round(w * 0.26));
        // For the pause box {13, 12, 12, 14}: bar = 4, gap = 3 and left = round(13.5) = 14, giving
        // bars at 14..18 and 21..25.
        const double left = std::round(cx - (2 * bar + gap) / 2);
        QPainterPath bars;
        bars.addRoundedRect(QRectF(left, y, bar, h), 1, 1);
        bars.addRoundedRect(QRectF(left + bar + gap, y, bar, h), 1, 1);
        p.fillPath(bars, Qt::white);
        break;
    }
    case Glyph::Stop: {
        const double s = std::min(w, h);
        QPainterPath sq;
        sq.addRoundedRect(QRectF(std::round(cx - s / 2), std::round(cy - s / 2), s, s), 1.5, 1.5);
        p.fillPath(sq, Qt::white);
        break;
    }
    case Glyph::Faster:
    case Glyph::Slower: {
        const double tw = std::round(w / 2);
        const double dir = glyph == Glyph::Faster ? 1 : -1;
        // Slower is the same pair mirrored: it starts from the box's right edge and points left.
        const double x0 = glyph == Glyph::Faster ? x : x + w;
        p.fillPath(Arrowhead(x0, cy, dir * tw, h), Qt::white);
        p.fillPath(Arrowhead(x0 + dir * tw, cy, dir * tw, h), Qt::white);
        break;
    }
    case Glyph::GoToEnd:
    case Glyph::GoToStart: {
        const double bar = 2;
        // For a 14-wide box, tw = 6: arrows fill 0..6 and 6..12, and the two-pixel bar fills
        // 12..14, exactly the box width.
        const double tw = std::round((w - bar) / 2);
        if (glyph == Glyph::GoToEnd) {
            p.fillPath(Arrowhead(x, cy, tw, h), Qt::white);
            p.fillPath(Arrowhead(x + tw, cy, tw, h), Qt::white);
            p.fillRect(QRectF(x + 2 * tw, y, bar, h), Qt::white);
        } else {
            p.fillRect(QRectF(x + w - 2 * tw - bar, y, bar, h), Qt::white);
            p.fillPath(Arrowhead(x + w - tw, cy, -tw, h), Qt::white);
            p.fillPath(Arrowhead(x + w, cy, -tw, h), Qt::white);
        }
        break;
    }
    case Glyph::FrameForward:
    case Glyph::FrameBack: {
        // A pause bar and a play triangle: "advance one picture".
        const double bar = 3, gap = 2;
        const double tw = std::round(h * 0.8);
        const double total = bar + gap + tw;
        // The group is three wide for the bar, two for the gap, plus the triangle, centred as a
        // unit. FrameBack swaps the order and turns the triangle round.
        const double left = std::round(cx - total / 2);
        if (glyph == Glyph::FrameForward) {
            p.fillRect(QRectF(left, y, bar, h), Qt::white);
            p.fillPath(Arrowhead(left + bar + gap, cy, tw, h), Qt::white);
        } else {
            p.fillPath(Arrowhead(left + tw, cy, -tw, h), Qt::white);
            p.fillRect(QRectF(left + tw + gap, y, bar, h), Qt::white);
        }
        break;
    }
    case Glyph::Reverse: {
        const double tw = std::round(h * 0.88);
        // The mirror of Play: the flat side is on the right and the offset moves the mass right
        // instead of left.
        const double right = std::round(cx + tw / 2 - tw * 0.12);
        p.fillPath(Arrowhead(right, cy, -tw, h), Qt::white);
        break;
    }
    case Glyph::SoundOn: {
        DrawSpeaker(p, b);
        p.setPen(Stroke(1.4, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        const double ax = x + std::round(w * 0.46);
        for (double r : {h * 0.28, h * 0.56}) {
            QRectF arc(ax - r, cy - r, 2 * r, 2 * r);
            // The arcs span -50 to +50 degrees around a point just right of the cone, so both open
            // toward the right.
            p.drawArc(arc, -50 * 16, 100 * 16);
        }
        break;
    }
    case Glyph::SoundOff: {
        DrawSpeaker(p, b);
        p.setPen(Stroke(1.5, Qt::RoundCap));
        const double s = std::round(h * 0.26);
        // The cross is centred just inside the box's right edge, with arms reaching `s` from that
        // centre in each direction.
        const double mx = x + w - s - 0.5;
        p.drawLine(QPointF(mx - s, cy - s), QPointF(mx + s, cy + s));
        p.drawLine(QPointF(mx + s, cy - s), QPointF(mx - s, cy + s));
        break;
    }

    case Glyph::Open: {
        // A folder whose front flap opens forward.
        QPainterPath back;
        back.moveTo(x, y + h);
        back.lineTo(x, y + 1);
        back.quadTo(x, y, x + 1, y);
        // The tab on the folder's back ends at 36% of the width and steps down two pixels. The
        // back body is only two pixels wide below the tab's row.
        back.lineTo(x + std::round(w * 0.36), y);
        back.lineTo(x + std::round(w * 0.36) + 2, y + 2);
        back.lineTo(x + w - 2, y + 2);
        back.quadTo(x + w - 1, y + 2, x + w - 1, y + 3);
        back.lineTo(x + w - 1, y + 4);
        back.lineTo(x + 2, y + 4);
        back.lineTo(x + 2, y + h);
        back.closeSubpath();
        p.fillPath(back, Qt::white);
        QPainterPath flap;
        flap.moveTo(x + 3, y + 5);
        // The flap is a slanted band that starts three pixels in and ends half a pixel past the
        // right edge, so the folder appears to open forward.
        flap.lineTo(x + w + 0.5, y + 5);
        flap.lineTo(x + w - 2.5, y + h);
        flap.lineTo(x, y + h);
        flap.closeSubpath();
        p.fillPath(flap, Qt::white);
        break;
    }
    case Glyph::Playlist: {
        // For h = 11, rowGap = 3, so the two-pixel rows start at y + 1, y + 4 and y + 7.
        const double rowGap = std::round((h - 2) / 3.0);
        for (int i = 0; i < 3; ++i) {
            const double ry = y + 1 + i * rowGap;
            p.fillRect(QRectF(x, ry, 2, 2), Qt::white);
            p.fillRect(QRectF(x + 4, ry, (i == 2 ? w * 0.45 : w - 4), 2), Qt::white);
        }
        // A small play mark beside the last, short line.
        const double ty = y + 1 + 2 * rowGap + 1;
        // ty is the middle of the third row's two pixels. The mark's flat side is at x + w - 4 and
        // its tip at the box's right edge.
        p.fillPath(Arrowhead(x + w - 4, ty, 4, 6), Qt::white);
        break;
    }
    case Glyph::Toolbox: {
        QPainterPath body;
        body.addRoundedRect(QRectF(x, y + 3, w, h - 3), 1.5, 1.5);
        p.fillPath(body, Qt::white);
        p.setPen(Stroke(1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(cx - w * 0.2, y + 0.75, w * 0.4, 3), 1, 1);
        QPainterPath band;
        // The band sits 42% of the way down the body. Clearing it splits the body into lid and
        // case.
        band.addRect(QRectF(x, y + 3 + std::round((h - 3) * 0.42), w, 1));
        Clear(p, band);
        // The latch is drawn after the clear, so it bridges the gap that was cut.
        p.fillRect(QRectF(std::round(cx) - 1.5, y + 3 + std::round((h - 3) * 0.42) - 1, 3, 3), Qt::white);
        break;
    }

    case Glyph::Add:
        p.fillRect(QRectF(x, std::round(cy) - 1, w, 2), Qt::white);
        p.fillRect(QRectF(std::round(cx) - 1, y, 2, h), Qt::white);
        break;
    case Glyph::Remove:
        p.fillRect(QRectF(x, std::round(cy) - 1, w, 2), Qt::white);
        break;
    case Glyph::Clear: {
        // A waste bin: lid with handle, tapered body with two grooves.
        p.fillRect(QRectF(x, y + 1.5, w, 1.5), Qt::white);
        p.fillRect(QRectF(cx - 1.5, y, 3, 1.5), Qt::white);
        QPainterPath body;
        body.moveTo(x + 1, y + 4);
        body.lineTo(x + w - 1, y + 4);
        body.lineTo(x + w - 2, y + h);
        body.lineTo(x + 2, y + h);
        body.closeSubpath();
        p.fillPath(body, Qt::white);
        QPainterPath grooves;
        // The grooves run from y + 5.5 down to 1.5 above the bottom and are cleared out of the
        // filled body.
        grooves.addRect(QRectF(cx - 2, y + 5.5, 1, h - 7));
        grooves.addRect(QRectF(cx + 1, y + 5.5, 1, h - 7));
        Clear(p, grooves);
        break;
    }
    case Glyph::PlayMode: {
        // Two arrows chasing each other round a loop: repeat.
        const double r = 2.5;
        // The two open strokes turn their corners on 2.5-pixel curves. Each one ends short of the
        // far side, where its arrowhead completes it.
        const double top = y + 2, bottom = y + h - 2;
        QPainterPath upper;
        upper.moveTo(x + 0.75, cy + 0.5);
        upper.lineTo(x + 0.75, top + r);
        upper.quadTo(x + 0.75, top, x + 0.75 + r, top);
        upper.lineTo(x + w - 3.5, top);
        QPainterPath lower;
        lower.moveTo(x + w - 0.75, cy - 0.5);
        lower.lineTo(x + w - 0.75, bottom - r);
        lower.quadTo(x + w - 0.75, bottom, x + w - 0.75 - r, bottom);
        lower.lineTo(x + 3.5, bottom);
        p.setPen(Stroke(1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(upper);
        p.drawPath(lower);
        p.fillPath(Arrowhead(x + w - 4, top, 4, 5), Qt::white);
        p.fillPath(Arrowhead(x + 4, bottom, -4, 5), Qt::white);
        break;
    }

    case Glyph::FullScreen: {
        // Four corners pushed out to the edges, in two-pixel strokes on whole pixels.
        const int l = int(x), t = int(y), r = int(x + w), bt = int(y + h);
        const int a = 4, k = 2;
        for (const QRect &arm : {QRect(l, t, a, k), QRect(l, t, k, a), QRect(r - a, t, a, k), QRect(r - k, t, k, a),
                                 QRect(l, bt - k, a, k), QRect(l, bt - a, k, a), QRect(r - a, bt - k, a, k),
                                 QRect(r - k, bt - a, k, a)})
            p.fillRect(arm, Qt::white);
        break;
    }
    case Glyph::NormalSize:
    case Glyph::DoubleSize: {
        // The scale itself, "1x" or "2x", set in pixel figures so it stays sharp this small.
        static const char *const kOne[] = {".##", "###", ".##", ".##", ".##", ".##", ".##", ".##"};
        static const char *const kTwo[] = {".###.", "##.##", "...##", "..##.", ".##..", "##...", "#####", "#####"};
        static const char *const kTimes[] = {"##.##", ".###.", "..#..", ".###.", "##.##"};
        const bool one = glyph == Glyph::NormalSize;
        const int digitW = one ? 3 : 5;
        // The digit, a one-pixel gap and the five-wide times sign: 9 pixels for the one, 11 for
        // the two.
        const int total = digitW + 1 + 5;
        const int left = int(std::round(cx - total / 2.0));
        const int top = int(std::round(cy - 4));
        // Each '#' fills one whole pixel, and each row is read up to its terminator.
        auto blit = [&](const char *const *rows, int count, int x0, int y0) {
            for (int r = 0; r < count; ++r)
                for (int c = 0; rows[r][c]; ++c)
                    if (rows[r][c] == '#') p.fillRect(QRect(x0 + c, y0 + r, 1, 1), Qt::white);
        };
        blit(one ? kOne : kTwo, 8, left, top);
        // The times sign starts one pixel right of the digit and three rows down, so its five rows
        // line up with the digit's lower part.
        blit(kTimes, 5, left + digitW + 1, top + 3);
        break;
    }
    case Glyph::PinNever: {
        // The pin lies tilted: nothing holds the window on top.
        p.save();
        // Rotates 40 degrees about the box centre, not the origin. The restore keeps the rotation
        // from affecting later drawing.
        p.translate(cx, cy);
        p.rotate(40);
        p.translate(-cx, -cy);
        DrawPin(p, {cx, y}, h);
        p.restore();
        break;
    }
    case Glyph::PinWhenPlaying:
        // Pin moved left and slightly shortened to leave room for the play mark in the lower
        // right.
        DrawPin(p, {x + 4, y}, h * 0.92);
        p.fillPath(Arrowhead(x + w - 4, y + h - 3, 4, 6), Qt::white);
        break;
    case Glyph::PinAlways:
        DrawPin(p, {cx, y}, h);
        break;
    case Glyph::Settings: {
        // A gear of six broad teeth: readable down to ten pixels.
        const double R = std::min(w, h) / 2;
        QPainterPath gear;
        gear.addEllipse(QPointF(cx, cy), R * 0.70, R * 0.70);
        for (int i = 0; i < 6; ++i) {
            QTransform t;
            t.translate(cx, cy);
            t.rotate(i * 60);
            QPainterPath tooth;
            tooth.addRoundedRect(QRectF(-R * 0.27, -R, R * 0.54, R), 0.5, 0.5);
            gear.addPath(t.map(tooth));
        }
        gear.setFillRule(Qt::WindingFill);
        // Teeth and hub overlap. Merging them before filling gives one clean outline, and the hole
        // is cleared afterwards.
        p.fillPath(gear.simplified(), Qt::white);
        QPainterPath hole;
        hole.addEllipse(QPointF(cx, cy), R * 0.30, R * 0.30);
        Clear(p, hole);
        break;
    }

    case Glyph::ChevronLeft:
    case Glyph::ChevronRight: {
        // d flips the point's side: -1 puts the apex left of centre, +1 right.
        const double d = glyph == Glyph::ChevronLeft ? -1 : 1;
        const double s = h / 2;
        QPainterPath c;
        c.moveTo(cx - d * s * 0.5, cy - s);
        c.lineTo(cx + d * s * 0.5, cy);
        c.lineTo(cx - d * s * 0.5, cy + s);
        p.setPen(Stroke(1.8, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(c);
        break;
    }
    }
}

}  // namespace

QImage RenderGlyphLayer(Glyph glyph, QSize size, const QRectF &box, const QColor &colour, int scale) {
    // The layer has the picture's own catalogue size, so `box` coordinates mean the same thing
    // here as in the button picture.
    QImage layer(size * scale, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(scale);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        DrawGlyph(p, glyph, box);
        // Tint: everything drawn so far in white takes the glyph colour, keeping its coverage.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // SourceIn keeps each pixel's coverage and replaces its colour, so antialiased edges stay
        // soft. Because the rest of the layer is transparent, the fill touches only the glyph.
        p.fillRect(QRect(QPoint(), size), colour);
    }
    return layer;
}

}  // namespace korvex::skin
