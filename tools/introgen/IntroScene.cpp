// The intro's timeline and drawing, in the look of the resource artwork.
#include "tools/introgen/IntroScene.h"

#include "tools/resbuild/Paint.h"

#include <QImage>
#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace fl::introgen {

namespace {

using namespace fl::resbuild::paint;

// Where in its own run-in an element is at time t: 0 before start, 1 after start + length.
double Phase(double t, double start, double length) { return std::clamp((t - start) / length, 0.0, 1.0); }
// Cubic ease-out 1 − (1 − a)³: it moves fast at first and slows to a stop, so a = 0.5 already
// gives 0.875.
double EaseOut(double a) { return 1.0 - (1.0 - a) * (1.0 - a) * (1.0 - a); }
// Overshoots a little before settling, for things that pop in.
double Pop(double a) {
    // With x = a − 1 the result is 1 + (c + 1)x³ + c·x², which is 0 at a = 0 and 1 at a = 1 but
    // passes above 1 on the way: a = 0.8 gives 1 − 0.0216 + 0.068 ≈ 1.046.
    const double c = 1.70158;
    const double x = a - 1.0;
    // a ≤ 0 returns 0 directly; Phase never passes more than 1, so only [0, 1] reaches the
    // polynomial.
    return a <= 0 ? 0 : 1.0 + (c + 1.0) * x * x * x + c * x * x;
}

// Every start time below is in seconds of the long version; Duration divides by speed_, so the
// short version lasts 6.3 / 4 = 1.575 s.
constexpr double kEnd = 6.3;  // seconds of the long version

void Background(QPainter& p, qreal w, qreal h) {
    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0, QColor(0xDC, 0xEB, 0xE5));
    bg.setColorAt(0.55, QColor(0xF1, 0xF0, 0xE6));
    bg.setColorAt(1, colour::kPaper);
    p.fillRect(QRectF(0, 0, w, h), bg);
    for (int i = 0; i < 14; ++i) {
        // x is the fractional part of a multiple of i across the width and y stays in the top 60%
        // of the height, so the blobs depend only on i and are the same in every frame. For i = 1
        // and w = 640: x ≈ 459.6, y ≈ 0.464·h.
        QPointF c(std::fmod(i * 0.6180339 + 0.1, 1.0) * w, std::fmod(i * 0.4142135 + 0.05, 0.6) * h);
        // Radius runs from 14 to 53 px: i = 1 gives 14 + 37 = 51, i = 2 gives 14 + 74 % 40 = 48.
        qreal radius = 14 + (i * 37) % 40;
        QRadialGradient g(c, radius);
        g.setColorAt(0, QColor(255, 255, 255, 80));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawEllipse(c, radius, radius);
    }
}

// A print with a white border and a soft shadow.
void Print(QPainter& p, const QRectF& r, int variant) {
    // The shadow goes down first so the white fill covers its inside; the scenery inset by 3 px
    // leaves the white border.
    Shadow(p, Rounded(r, 1), 1.5, 45);
    p.fillRect(r, QColor(0xFF, 0xFF, 0xFF));
    DrawScenery(p, r.adjusted(3, 3, -3, -3), variant);
}

}  // namespace

double IntroScene::Duration() const { return kEnd / speed_; }

void IntroScene::Draw(QImage& image, double seconds) const {
    // Scaling the clock instead of the timings lets the short version replay the same scene: at 1
    // s it draws t = 4.
    const double t = seconds * speed_;
    const qreal w = image.width(), h = image.height();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    Background(p, w, h);

    // Title and promise.
    const double title = EaseOut(Phase(t, 0.2, 0.9));
    p.setOpacity(title);
    // The title rises 16 px into place while it fades in: at title = 0.5 it sits at y = 66, and it
    // settles at 58.
    TextAt(p, Mincho(46), colour::kTealDark, QStringLiteral("Foliant"), w / 2, 58 + (1 - title) * 16, true);
    const double promise = EaseOut(Phase(t, 0.8, 0.8));
    p.setOpacity(promise);
    TextAt(p, Gothic(15), colour::kInk, QString::fromUtf8("大切な写真を、世界に一冊のフォトブックに。"), w / 2,
           100 + (1 - promise) * 8, true);

    // The open book grows into place.
    const qreal top = 132, pageW = 236, pageH = 176, mid = w / 2;
    // The book and everything inside its save/restore fade with this value and grow from 90% to
    // 100% about the page centre; the translate, scale and translate-back order keeps that centre
    // fixed.
    const double book = EaseOut(Phase(t, 1.3, 0.9));
    p.setOpacity(book);
    p.save();
    const QPointF centre(mid, top + pageH / 2);
    const qreal scale = 0.9 + 0.1 * book;
    p.translate(centre);
    p.scale(scale, scale);
    p.translate(-centre);
    // The cover sticks out 8 px left and right, 6 px above and 8 px below the pages (top − 6 +
    // pageH + 14).
    QRectF coverRect(mid - pageW - 8, top - 6, 2 * pageW + 16, pageH + 14);
    Shadow(p, Rounded(coverRect, 8), 5, 60);
    p.fillPath(Rounded(coverRect, 8), colour::kTealDark);
    for (int side = 0; side < 2; ++side) {
        QRectF page(side == 0 ? mid - pageW : mid, top, pageW, pageH);
        QLinearGradient pg(page.topLeft(), page.topRight());
        QColor edge(0xFF, 0xFD, 0xF8), gutter(0xE4, 0xDA, 0xC8);
        pg.setColorAt(0, side == 0 ? edge : gutter);
        // The gradient is mirrored per side, so on both pages the gutter shade fills the 12% of
        // the page next to the spine.
        pg.setColorAt(side == 0 ? 0.88 : 0.12, QColor(0xFB, 0xF8, 0xF1));
        pg.setColorAt(1, side == 0 ? gutter : edge);
        p.fillRect(page, pg);
    }

    // Photos are laid in one after another, dropping from above and turning straight.
    struct Placed {
        QRectF rect;
        int variant;
    };
    const Placed prints[4] = {{QRectF(mid - pageW + 18, top + 16, pageW - 36, 118), 0},
                              {QRectF(mid + 18, top + 16, 96, 74), 1},
                              {QRectF(mid + 122, top + 16, 96, 74), 2},
                              {QRectF(mid + 18, top + 98, 200, 56), 3}};
    for (int i = 0; i < 4; ++i) {
        // Prints start 0.45 s apart (2.1, 2.55, 3.0, 3.45 s) and each takes 0.6 s; before its
        // start a print is not drawn at all.
        const double a = Phase(t, 2.1 + 0.45 * i, 0.6);
        if (a <= 0) continue;
        const double e = EaseOut(a);
        p.save();
        // A print is fully opaque by a = 0.4, still scaled by the book's own fade.
        p.setOpacity(book * std::min(1.0, a * 2.5));
        const QPointF c = prints[i].rect.center();
        // Each print drops from 46 px above, turned −9° or +7° by turns and 12% larger; all three
        // shrink to nothing as e reaches 1, about the print's centre.
        p.translate(c.x(), c.y() - (1 - e) * 46);
        p.rotate((i % 2 == 0 ? -9.0 : 7.0) * (1 - e));
        const qreal grow = 1.0 + 0.12 * (1 - e);
        p.scale(grow, grow);
        p.translate(-c);
        Print(p, prints[i].rect, prints[i].variant);
        p.restore();
    }
    // The captions are drawn before the restore, so they scale with the book.
    p.setOpacity(book * EaseOut(Phase(t, 3.0, 0.5)));
    TextAt(p, Mincho(12), colour::kInkSoft, QString::fromUtf8("夏のはじまり"), mid - pageW + 18, top + 150);
    p.setOpacity(book * EaseOut(Phase(t, 3.9, 0.5)));
    TextAt(p, Mincho(12), colour::kInkSoft, QString::fromUtf8("季節のスケッチ"), mid + 18, top + 166);
    p.restore();

    // Three steps from photos to a book, joined by a line that draws itself.
    const char* steps[] = {"写真を選ぶ", "レイアウトする", "注文する"};
    const qreal cy = 368;
    const double line = Phase(t, 4.3, 0.9);
    if (line > 0) {
        p.setOpacity(1.0);
        p.setPen(QPen(colour::kTeal, 1.5, Qt::DotLine));
        // On a 640 px picture the line runs from 182 to 458: 22 px in from the outer circle
        // centres, which is beyond their 17 px radius.
        const qreal x0 = w / 4 + 22, x1 = w * 3 / 4 - 22;
        p.drawLine(QPointF(x0, cy), QPointF(x0 + (x1 - x0) * line, cy));
    }
    for (int i = 0; i < 3; ++i) {
        // Circles pop in at 4.2, 4.6 and 5.0 s, centred at w/4, w/2 and 3w/4 (160, 320, 480 on 640
        // px).
        const double a = Phase(t, 4.2 + 0.4 * i, 0.45);
        if (a <= 0) continue;
        const qreal cx = w / 4 + i * w / 4;
        const qreal radius = 17 * Pop(a);
        // The circle and its number are opaque by a ≈ 0.33, well before the label below, which is
        // set to its own opacity after them.
        p.setOpacity(std::min(1.0, a * 3));
        QPainterPath c;
        c.addEllipse(QPointF(cx, cy), radius, radius);
        p.fillPath(c, i == 2 ? colour::kAccent : colour::kTeal);
        TextAt(p, Gothic(17), QColor(0xFF, 0xFF, 0xFF), QString::number(i + 1), cx, cy, true);
        p.setOpacity(EaseOut(a));
        TextAt(p, Gothic(14), colour::kInk, QString::fromUtf8(steps[i]), cx, cy + 34 + (1 - EaseOut(a)) * 6, true);
    }
    // This last hint is done at 6.2 s, and every earlier run-in is done by 5.45 s, so the last
    // frames before kEnd show the finished picture.
    p.setOpacity(EaseOut(Phase(t, 5.6, 0.6)));
    TextAt(p, Gothic(12), colour::kInkSoft,
           QString::fromUtf8("右下の「新規作成」から、新しいフォトブックを作りましょう。"), w / 2, 450, true);
}

}  // namespace fl::introgen
