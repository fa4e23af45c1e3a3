// Line drawings for buttons and title buttons, each on a 24-unit grid.
#include "tools/resbuild/Paint.h"

#include <QPolygonF>

#include <functional>
#include <map>

namespace fl::resbuild::paint {

namespace {

// Draws in grid units; the painter is already scaled so that 24 units fill the box.
struct Pen {
    // Held by reference, so a Pen must not outlive the DrawGlyph call that made it.
    QPainter& p;
    QColor ink;
    qreal width;  // in grid units

    void Stroke(const QPainterPath& path) const {
        // Every stroke uses round caps and joins. The width is in grid units because the painter
        // is already scaled.
        p.strokePath(path, QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    void Fill(const QPainterPath& path, int alpha = 255) const {
        QColor c = ink;
        // The alpha argument multiplies the ink's own alpha: alpha 90 with ink alpha 128 gives 90
        // * 128 / 255 = 45 after integer division.
        c.setAlpha(alpha * ink.alpha() / 255);
        p.fillPath(path, c);
    }
    void Line(qreal x1, qreal y1, qreal x2, qreal y2) const {
        QPainterPath path({x1, y1});
        path.lineTo(x2, y2);
        Stroke(path);
    }
    void Poly(std::initializer_list<QPointF> points, bool closed = false) const {
        Stroke(PolyPath(points, closed));
    }
    // The first point is moved to and the rest are joined by lines; closed adds the segment back
    // to the start. An empty list gives an empty path. It is static so glyphs can build shapes to
    // fill as well as stroke.
    static QPainterPath PolyPath(std::initializer_list<QPointF> points, bool closed) {
        QPainterPath path;
        bool first = true;
        for (const auto& pt : points) {
            if (first) path.moveTo(pt);
            else path.lineTo(pt);
            first = false;
        }
        if (closed) path.closeSubpath();
        return path;
    }
};

void Photo(const Pen& g) {
    // The frame is stroked, while the hill and the sun are filled solid in ink.
    g.Stroke(Rounded({3, 5, 18, 14}, 2));
    g.Fill(Pen::PolyPath({{5, 17.5}, {10, 11.5}, {13, 14.5}, {15, 12.5}, {19, 17.5}}, true));
    QPainterPath sun;
    sun.addEllipse(QPointF(16.5, 8.8), 1.6, 1.6);
    g.Fill(sun);
}

void Trash(const Pen& g) {
    g.Line(4, 6.5, 20, 6.5);
    g.Poly({{9.5, 6.5}, {9.5, 4}, {14.5, 4}, {14.5, 6.5}});
    g.Poly({{6, 6.5}, {7, 20}, {17, 20}, {18, 6.5}});
    g.Line(10, 10, 10, 16.5);
    g.Line(14, 10, 14, 16.5);
}

void Rotate(const Pen& g) {
    QPainterPath arc;
    // arcMoveTo starts the path on the circle at 100 degrees with no line from the origin. The
    // -290 sweep runs clockwise in Qt, leaving a 70-degree gap for the arrow head.
    arc.arcMoveTo(QRectF(5, 5, 14, 14), 100);
    arc.arcTo(QRectF(5, 5, 14, 14), 100, -290);
    g.Stroke(arc);
    // Arrow head at the arc's start, pointing along the turn.
    g.Fill(Pen::PolyPath({{7.2, 2.6}, {12.9, 5.2}, {8.2, 9.4}}, true));
}

void Crop(const Pen& g) {
    g.Poly({{7, 3}, {7, 17}, {21, 17}});
    g.Poly({{3, 7}, {17, 7}, {17, 21}});
}

void Undo(const Pen& g) {
    g.Poly({{8.5, 4.5}, {4, 9}, {8.5, 13.5}});
    QPainterPath path({4, 9});
    path.lineTo(14, 9);
    path.arcTo(QRectF(9, 9, 10, 10), 90, -180);
    path.lineTo(8, 19);
    g.Stroke(path);
}

void Text(const Pen& g) {
    // Drawn as text, not strokes, so width is ignored. The font and pen set here last until
    // DrawGlyph's restore.
    QFont f = Gothic(19);
    g.p.setFont(f);
    g.p.setPen(g.ink);
    g.p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QString::fromUtf8("あ"));
}

void Spine(const Pen& g) {
    g.Stroke(Rounded({7.5, 2.5, 9, 19}, 1.5));
    g.Line(12, 6, 12, 8.5);
    g.Line(12, 10.5, 12, 13);
    g.Line(12, 15, 12, 17.5);
    g.Line(4, 21.5, 20, 21.5);
}

void Layers(const Pen& g) {
    QPainterPath top = Pen::PolyPath({{12, 3.5}, {21, 8.5}, {12, 13.5}, {3, 8.5}}, true);
    // The tint is filled before the outline so the stroke sits on top of it.
    g.Fill(top, 90);
    g.Stroke(top);
    g.Poly({{3, 12.5}, {12, 17.5}, {21, 12.5}});
    g.Poly({{3, 16.5}, {12, 21.5}, {21, 16.5}});
}

void Save(const Pen& g) {
    g.Poly({{4, 14.5}, {4, 20}, {20, 20}, {20, 14.5}});
    g.Line(12, 3.5, 12, 15);
    g.Poly({{7.5, 10.5}, {12, 15}, {16.5, 10.5}});
}

void Cover(const Pen& g) {
    g.Stroke(Rounded({5.5, 3, 13.5, 18}, 1.5));
    g.Line(9, 3, 9, 21);
    g.Stroke(Rounded({11.5, 7, 5, 4}, 0.8));
}

void Pages(const Pen& g) {
    QPainterPath left({12, 6.5});
    left.cubicTo(9, 4.5, 6, 4.5, 3, 5.5);
    left.lineTo(3, 19);
    left.cubicTo(6, 18, 9, 18, 12, 20);
    QPainterPath right({12, 6.5});
    right.cubicTo(15, 4.5, 18, 4.5, 21, 5.5);
    right.lineTo(21, 19);
    right.cubicTo(18, 18, 15, 18, 12, 20);
    g.Stroke(left);
    g.Stroke(right);
    g.Line(12, 6.5, 12, 20);
}

void Send(const Pen& g) {
    QPainterPath plane = Pen::PolyPath({{3, 11}, {21, 3.5}, {15.5, 20.5}, {11, 13}}, true);
    g.Fill(plane, 70);
    g.Stroke(plane);
    g.Line(11, 13, 21, 3.5);
}

void Home(const Pen& g) {
    g.Poly({{3, 11.5}, {12, 3.5}, {21, 11.5}});
    g.Poly({{6, 9.5}, {6, 20}, {18, 20}, {18, 9.5}});
    g.Poly({{10, 20}, {10, 14.5}, {14, 14.5}, {14, 20}});
}

void New(const Pen& g) {
    g.Poly({{5.5, 3}, {14.5, 3}, {19, 7.5}, {19, 21}, {5.5, 21}}, true);
    g.Poly({{14.5, 3}, {14.5, 7.5}, {19, 7.5}});
    g.Line(12.2, 10.5, 12.2, 17.5);
    g.Line(8.7, 14, 15.7, 14);
}

void Open(const Pen& g) {
    g.Poly({{3, 6}, {9, 6}, {11, 8.5}, {21, 8.5}, {21, 19.5}, {3, 19.5}}, true);
    g.Line(3, 11.5, 21, 11.5);
}

void Palette(const Pen& g) {
    QPainterPath body({12, 3});
    body.cubicTo(6.5, 3, 3, 7, 3, 12);
    body.cubicTo(3, 17.5, 7.5, 21, 12, 21);
    body.cubicTo(14, 21, 14.5, 19.5, 13.5, 18);
    body.cubicTo(12.5, 16.5, 13.5, 15, 15.5, 15);
    body.lineTo(17.5, 15);
    body.cubicTo(19.5, 15, 21, 13.5, 21, 11.5);
    body.cubicTo(21, 6.5, 17, 3, 12, 3);
    g.Stroke(body);
    // These dots use fixed colours through p.fillPath, so they keep their colour whatever ink is
    // passed.
    const QColor dots[] = {QColor(0xD2, 0x55, 0x4B), QColor(0xE8, 0xB4, 0x3C),
                           QColor(0x4A, 0x8F, 0xC8), QColor(0x5C, 0xA5, 0x62)};
    const QPointF at[] = {{7.5, 11}, {9.5, 7}, {14, 6.8}, {17.5, 10}};
    for (int i = 0; i < 4; ++i) {
        QPainterPath dot;
        dot.addEllipse(at[i], 1.9, 1.9);
        g.p.fillPath(dot, dots[i]);
    }
}

void Picture(const Pen& g) {
    // The back card is drawn turned -12 degrees about the grid centre (12, 12) and clipped to
    // everything outside the front card, so it shows only where the front does not cover it. The
    // clip rectangle runs from -4 to 28 so the turned corners stay inside it. save and restore
    // drop the clip and the turn before the front is drawn.
    QPainterPath front = Rounded({3, 9, 15, 11.5}, 1.5);
    QPainterPath outside;
    outside.addRect(-4, -4, 32, 32);
    g.p.save();
    g.p.setClipPath(outside.subtracted(front));
    g.p.translate(12, 12);
    g.p.rotate(-12);
    g.p.translate(-12, -12);
    g.Stroke(Rounded({6, 3, 15, 11}, 1.5));
    g.p.restore();
    g.Stroke(front);
    g.Fill(Pen::PolyPath({{4.8, 18.7}, {8.5, 14}, {11, 16.5}, {12.8, 15}, {16.3, 18.7}}, true));
}

void Layout(const Pen& g) {
    // All four tints are filled before any outline, so no fill covers an outline already drawn.
    g.Fill(Rounded({3, 3, 8, 10}, 1.2), 110);
    g.Fill(Rounded({13, 3, 8, 6}, 1.2), 110);
    g.Fill(Rounded({13, 11, 8, 10}, 1.2), 110);
    g.Fill(Rounded({3, 15, 8, 6}, 1.2), 110);
    g.Stroke(Rounded({3, 3, 8, 10}, 1.2));
    g.Stroke(Rounded({13, 3, 8, 6}, 1.2));
    g.Stroke(Rounded({13, 11, 8, 10}, 1.2));
    g.Stroke(Rounded({3, 15, 8, 6}, 1.2));
}

void Check(const Pen& g) { g.Poly({{4.5, 12.5}, {9.5, 17.5}, {19.5, 6.5}}); }

void Bell(const Pen& g) {
    QPainterPath bell({6, 17});
    bell.lineTo(6, 11);
    bell.cubicTo(6, 7, 8.5, 4.5, 12, 4.5);
    bell.cubicTo(15.5, 4.5, 18, 7, 18, 11);
    bell.lineTo(18, 17);
    bell.lineTo(20, 19);
    bell.lineTo(4, 19);
    bell.closeSubpath();
    g.Stroke(bell);
    g.Line(10.5, 21.5, 13.5, 21.5);
}

void Help(const Pen& g) {
    QPainterPath q({8, 8.5});
    q.cubicTo(8, 5.5, 10, 3.8, 12.2, 3.8);
    q.cubicTo(14.6, 3.8, 16.5, 5.6, 16.5, 8);
    q.cubicTo(16.5, 11, 12.2, 11.5, 12.2, 15);
    g.Stroke(q);
    QPainterPath dot;
    // The dot's radius follows the stroke width (0.75 × width), so it grows with strokePx like the
    // curve above it.
    dot.addEllipse(QPointF(12.2, 19.6), g.width * 0.75, g.width * 0.75);
    g.Fill(dot);
}

void Min(const Pen& g) { g.Line(6, 17, 18, 17); }

void Max(const Pen& g) {
    g.Stroke(Rounded({5.5, 5.5, 13, 13}, 0.8));
    g.Line(5.5, 6.5, 18.5, 6.5);
}

void Restore(const Pen& g) {
    g.Poly({{8.5, 7}, {8.5, 4.5}, {19.5, 4.5}, {19.5, 15.5}, {17, 15.5}});
    g.Stroke(Rounded({4.5, 8.5, 11, 11}, 0.8));
    g.Line(4.5, 9.5, 15.5, 9.5);
}

void NextArrow(const Pen& g) {
    g.Line(4, 12, 19, 12);
    g.Poly({{13, 6}, {19, 12}, {13, 18}});
}

void Close(const Pen& g) {
    g.Line(6, 6, 18, 18);
    g.Line(18, 6, 6, 18);
}

const std::map<std::string, std::function<void(const Pen&)>>& Glyphs() {
    // Built once on first use as a function-local static. The keys are the glyph names that
    // callers and Paint.h use.
    static const std::map<std::string, std::function<void(const Pen&)>> glyphs = {
        {"photo", Photo},     {"trash", Trash},     {"rotate", Rotate}, {"crop", Crop},
        {"undo", Undo},       {"text", Text},       {"spine", Spine},   {"layers", Layers},
        {"save", Save},       {"cover", Cover},     {"pages", Pages},   {"send", Send},
        {"home", Home},       {"new", New},         {"open", Open},     {"palette", Palette},
        {"picture", Picture}, {"layout", Layout},   {"check", Check},   {"bell", Bell},
        {"help", Help},       {"min", Min},         {"max", Max},       {"restore", Restore},
        {"close", Close},     {"next-arrow", NextArrow},
    };
    return glyphs;
}

}  // namespace

// DrawGlyph silently draws nothing for an unknown name, so callers check here to report unknown
// names.
bool HasGlyph(const std::string& name) { return Glyphs().count(name) != 0; }

void DrawGlyph(QPainter& p, const std::string& name, const QRectF& box, const QColor& ink,
               qreal strokePx) {
    auto it = Glyphs().find(name);
    if (it == Glyphs().end()) return;
    // Only the box width sets the scale, so a box taller than it is wide leaves empty space below
    // the glyph. For a 48-wide box, scale is 2, and strokePx 3 becomes 1.5 grid units, which draws
    // 3 pixels wide.
    qreal scale = box.width() / 24.0;
    // save and restore undo the render hints, the transform and any font or pen a glyph sets.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(box.topLeft());
    p.scale(scale, scale);
    it->second(Pen{p, ink, strokePx / scale});
    p.restore();
}

}  // namespace fl::resbuild::paint
