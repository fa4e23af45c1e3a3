// The large pictures of the resource module and the drawing helpers they share.
#include "tools/resbuild/Paint.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QRadialGradient>

#include <array>
#include <cmath>

namespace fl::resbuild::paint {

// ---------------------------------------------------------------------------------------
// Helpers

QFont Gothic(qreal pixelSize) {
    // Pixel sizes are rounded to whole pixels and kept at least 1, so Gothic(0.4) still gives a
    // 1-pixel font rather than a size of 0; Mincho does the same.
    QFont f(QStringLiteral("IPAGothic"));
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferVerticalHinting);
    return f;
}

QFont Mincho(qreal pixelSize) {
    QFont f(QStringLiteral("IPAPMincho"));
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QFont FitFont(QFont font, const QString& text, qreal maxWidth, qreal minPx) {
    // Shrinks one pixel at a time until the text fits maxWidth or the size reaches minPx,
    // whichever comes first. For Gothic(12) with minPx 10 that is at most two steps, and the
    // result may still be wider than maxWidth. The loop reads pixelSize(), so the font must have
    // been given a pixel size, as Gothic and Mincho do.
    while (font.pixelSize() > minPx && QFontMetricsF(font).horizontalAdvance(text) > maxWidth) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    return font;
}

// The byte count is passed explicitly, so the whole std::string converts, embedded zero bytes
// included.
QString Utf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QPainterPath Rounded(const QRectF& r, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

void FillGradient(QPainter& p, const QPainterPath& path, QColor top, QColor bottom) {
    // The gradient runs from the top to the bottom of the path's own bounding box, so both colours
    // span the shape wherever it sits.
    QRectF b = path.boundingRect();
    QLinearGradient g(b.topLeft(), b.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillPath(path, g);
}

void TextAt(QPainter& p, const QFont& font, const QColor& colour, const QString& text, qreal x,
            qreal centreY, bool centreX) {
    QFontMetricsF m(font);
    qreal w = m.horizontalAdvance(text);
    // Centre on the middle of the capital/kana height, which reads as centred for Japanese.
    qreal baseline = centreY + (m.ascent() - m.descent()) / 2.0;
    // With ascent 14 and descent 4 the baseline lands 5 px below centreY.
    p.setFont(font);
    p.setPen(colour);
    // With centreX the measured advance is halved so x becomes the middle of the text; otherwise x
    // is its left edge.
    p.drawText(QPointF(centreX ? x - w / 2.0 : x, baseline), text);
}

void AddGrain(QImage& img, int amplitude, uint32_t seed) {
    // The seed is scrambled once, then each pixel advances a linear congruential state, so the
    // same seed gives the same grain on every build.
    uint32_t s = seed * 2654435761u + 1;
    for (int y = 0; y < img.height(); ++y) {
        // Reading rows as QRgb assumes an image of 32 bits per pixel.
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            s = s * 1664525u + 1013904223u;
            // The top 8 bits of the state are taken modulo 2*amplitude+1 and shifted down:
            // amplitude 2 gives 0..4 minus 2, so −2..2, and amplitude 0 always gives 0.
            int d = static_cast<int>((s >> 24) % static_cast<uint32_t>(2 * amplitude + 1)) - amplitude;
            QRgb c = row[x];
            auto clamp = [](int v) { return std::clamp(v, 0, 255); };
            // One offset goes to red, green and blue alike, so the grain changes brightness
            // without tinting; each channel is clamped to 0..255 and alpha is kept.
            row[x] = qRgba(clamp(qRed(c) + d), clamp(qGreen(c) + d), clamp(qBlue(c) + d), qAlpha(c));
        }
    }
}

void Shadow(QPainter& p, const QPainterPath& shape, qreal dy, int alpha) {
    // Two copies are filled: first the farther one at dy with the full alpha, then one at dy/2
    // with half of it. Shadow(p, card, 2, 40) fills at +2 with alpha 40, then at +1 with alpha 20.
    // Callers paint the shape itself afterwards, so only the offset edge stays visible.
    for (int i = 2; i >= 1; --i) {
        p.fillPath(shape.translated(0, dy * i / 2.0), QColor(70, 50, 30, alpha / (3 - i)));
    }
}

// ---------------------------------------------------------------------------------------
// Book symbol and made-up photographs

void DrawBookSymbol(QPainter& p, const QRectF& box) {
    // Every position is a fraction of the box width s, so the box is treated as square and its
    // height is never read. Saving the state keeps the translate, scale and pens from reaching the
    // caller.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.topLeft());
    const qreal s = box.width();
    // A 17-px box is tiny; the 34-px and 112-px boxes used by the logos are not.
    const bool tiny = s < 24;
    if (tiny) {
        // Small sizes drop the details and fill more of the square.
        p.translate(-0.06 * s, -0.03 * s);
        p.scale(1.12, 1.12);
    }
    // R(0.20, 0.12, 0.70, 0.80) at s = 100 gives the rectangle (20, 12, 70, 80).
    auto R = [s](qreal x, qreal y, qreal w, qreal h) { return QRectF(x * s, y * s, w * s, h * s); };

    // Page block behind the cover, then the cover with its spine band.
    QPainterPath pages = Rounded(R(0.20, 0.12, 0.70, 0.80), s * 0.05);
    // Paint order builds the depth: the darker page block, a lighter page just above it, then the
    // cover overlapping both.
    p.fillPath(pages, QColor(0xC9, 0xBC, 0xA6));
    p.fillPath(Rounded(R(0.20, 0.10, 0.68, 0.79), s * 0.05), colour::kPaperLight);
    if (!tiny) {
        QPen edge(QColor(0xD8, 0xCD, 0xBB), std::max(1.0, s * 0.012));
        p.setPen(edge);
        for (int i = 1; i <= 3; ++i) {
            // Three lines at 0.872, 0.854 and 0.836 of s run along the bottom of the page block.
            qreal y = (0.89 - 0.018 * i) * s;
            p.drawLine(QPointF(0.30 * s, y), QPointF(0.86 * s, y));
        }
    }
    QPainterPath cover = Rounded(R(0.10, 0.06, 0.70, 0.80), s * 0.06);
    FillGradient(p, cover, colour::kTealLight, colour::kTealDark);
    // The spine band covers the left 0.12 of the cover's width.
    p.fillPath(Rounded(R(0.10, 0.06, 0.12, 0.80), s * 0.05), QColor(0x1B, 0x45, 0x3F));
    if (!tiny) {
        p.setPen(QPen(QColor(255, 255, 255, 60), std::max(1.0, s * 0.012)));
        p.drawLine(QPointF(0.23 * s, 0.10 * s), QPointF(0.23 * s, 0.82 * s));
    }

    // Photo on the cover: sky, sun and hills.
    QRectF photo = R(0.31, 0.20, 0.40, 0.34);
    if (tiny) {
        // At tiny sizes the photo is two flat halves instead of a scenery picture.
        p.fillRect(photo, colour::kPaperLight);
        p.fillRect(QRectF(photo.left(), photo.center().y(), photo.width(), photo.height() / 2),
                   colour::kGold);
    } else {
        // A paper border 0.02·s wide on each side frames the scenery.
        p.fillRect(photo.adjusted(-s * 0.02, -s * 0.02, s * 0.02, s * 0.02), colour::kPaperLight);
        DrawScenery(p, photo, 0);
    }

    if (tiny) {
        // The early return restores too, so save and restore stay paired.
        p.restore();
        return;
    }
    // Ribbon bookmark.
    QPainterPath ribbon;
    ribbon.moveTo(0.62 * s, 0.86 * s);
    ribbon.lineTo(0.70 * s, 0.86 * s);
    ribbon.lineTo(0.70 * s, 0.98 * s);
    ribbon.lineTo(0.66 * s, 0.94 * s);
    ribbon.lineTo(0.62 * s, 0.98 * s);
    ribbon.closeSubpath();
    p.fillPath(ribbon, colour::kAccent);
    p.restore();
}

void DrawScenery(QPainter& p, const QRectF& r, int variant) {
    // The clip keeps ridges, discs and crowns inside r; restore at the end drops it along with the
    // render hint.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(r);
    const qreal x = r.left(), y = r.top(), w = r.width(), h = r.height();
    // P maps fractions of r to points: P(0.5, 0.5) is the centre of r.
    auto P = [&](qreal fx, qreal fy) { return QPointF(x + fx * w, y + fy * h); };
    auto sky = [&](QColor top, QColor bottom) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.fillRect(r, g);
    };
    auto ridge = [&](std::initializer_list<QPointF> points, QColor c) {
        // A ridge is a polygon from the bottom-left corner through the given points to the
        // bottom-right corner, so the points form a skyline filled down to the bottom of r.
        QPainterPath path(P(0, 1));
        for (const auto& pt : points) path.lineTo(P(pt.x(), pt.y()));
        path.lineTo(P(1, 1));
        path.closeSubpath();
        p.fillPath(path, c);
    };
    auto disc = [&](QPointF c, qreal radius, QColor colour) {
        QPainterPath path;
        path.addEllipse(c, radius, radius);
        p.fillPath(path, colour);
    };

    // variant is taken modulo 4, so 4 draws the same as 0; sizes pass their scenery field and
    // Print passes 0 to 3.
    switch (variant % 4) {
    case 0:  // evening mountains over a lake
        sky(QColor(0xF6, 0xC9, 0x8F), QColor(0xF3, 0x9C, 0x7C));
        disc(P(0.68, 0.42), h * 0.13, QColor(0xFF, 0xEE, 0xC6));
        ridge({{0, 0.62}, {0.18, 0.40}, {0.33, 0.55}, {0.52, 0.30}, {0.72, 0.56}, {0.88, 0.46}, {1, 0.58}},
              QColor(0x7A, 0x5C, 0x7E));
        ridge({{0, 0.72}, {0.25, 0.58}, {0.45, 0.70}, {0.70, 0.62}, {1, 0.74}}, QColor(0x4E, 0x46, 0x6A));
        // The lake fills the bottom 22% of r, with a light streak on it at least 1 px high.
        p.fillRect(QRectF(P(0, 0.78), P(1, 1)), QColor(0xE9, 0x9C, 0x88));
        p.fillRect(QRectF(P(0.55, 0.82), QSizeF(w * 0.26, std::max(1.0, h * 0.02))), QColor(0xFF, 0xE3, 0xB8));
        break;
    case 1:  // spring meadow
        sky(QColor(0xB8, 0xDD, 0xF2), QColor(0xE6, 0xF3, 0xF7));
        disc(P(0.22, 0.22), h * 0.10, QColor(0xFF, 0xF6, 0xD8));
        ridge({{0, 0.58}, {0.30, 0.48}, {0.60, 0.56}, {1, 0.46}}, QColor(0x9C, 0xC9, 0x7C));
        ridge({{0, 0.74}, {0.40, 0.62}, {0.75, 0.70}, {1, 0.64}}, QColor(0x6F, 0xAE, 0x5F));
        for (int i = 0; i < 26; ++i) {
            // Each petal's x and y come from i times a fixed fraction wrapped to 0..1, so the 26
            // petals fall in the same places every time; y stays within 0.72..0.98 of the height
            // and colours cycle by i % 3.
            qreal fx = std::fmod(i * 0.6180339, 1.0);
            qreal fy = 0.72 + std::fmod(i * 0.3819660, 1.0) * 0.26;
            static const std::array<QColor, 3> petals = {QColor(0xF4, 0x9A, 0xB4), QColor(0xFF, 0xE0, 0x6A),
                                                         QColor(0xFF, 0xFF, 0xFF)};
            disc(P(fx, fy), std::max(0.8, h * 0.025), petals[static_cast<size_t>(i) % petals.size()]);
        }
        break;
    case 2:  // seaside with a sailing boat
        sky(QColor(0x7F, 0xC3, 0xE8), QColor(0xD9, 0xEF, 0xF6));
        // The sea spans 0.55..0.80 of the height, with a light waterline strip at its top and the
        // shore ridge drawn over its lower part.
        p.fillRect(QRectF(P(0, 0.55), P(1, 0.80)), QColor(0x3B, 0x9A, 0xB2));
        p.fillRect(QRectF(P(0, 0.55), QSizeF(w, std::max(1.0, h * 0.02))), QColor(0xA7, 0xDA, 0xE4));
        ridge({{0, 0.86}, {0.4, 0.78}, {1, 0.84}}, QColor(0xF1, 0xDE, 0xB8));
        {
            QPainterPath sail(P(0.62, 0.24));
            sail.lineTo(P(0.62, 0.50));
            sail.lineTo(P(0.76, 0.50));
            sail.closeSubpath();
            p.fillPath(sail, QColor(0xFF, 0xFF, 0xFF));
            QPainterPath hull(P(0.56, 0.52));
            hull.lineTo(P(0.80, 0.52));
            hull.lineTo(P(0.75, 0.58));
            hull.lineTo(P(0.60, 0.58));
            hull.closeSubpath();
            p.fillPath(hull, QColor(0xC8, 0x64, 0x3B));
        }
        disc(P(0.20, 0.25), h * 0.06, QColor(255, 255, 255, 200));
        disc(P(0.27, 0.25), h * 0.08, QColor(255, 255, 255, 200));
        disc(P(0.34, 0.26), h * 0.055, QColor(255, 255, 255, 200));
        break;
    case 3:  // autumn woods
        sky(QColor(0xF4, 0xE4, 0xC4), QColor(0xF0, 0xD2, 0xA0));
        ridge({{0, 0.80}, {1, 0.76}}, QColor(0xB9, 0x8A, 0x55));
        for (int i = 0; i < 5; ++i) {
            // Five trees stand at x 0.1, 0.3, 0.5, 0.7 and 0.9, the odd ones starting 0.08 lower.
            // Each trunk starts at top + 0.2 and is drawn before its crown, whose ellipse reaches
            // down to top + 0.32 and so covers the trunk's top.
            qreal fx = 0.1 + i * 0.2;
            qreal top = 0.30 + (i % 2) * 0.08;
            p.fillRect(QRectF(P(fx - 0.015, top + 0.2), P(fx + 0.015, 0.82)), QColor(0x6B, 0x4A, 0x34));
            static const std::array<QColor, 3> leaves = {QColor(0xD9, 0x6A, 0x3A), QColor(0xE8, 0xA2, 0x3E),
                                                         QColor(0xC4, 0x4B, 0x3C)};
            QPainterPath crown;
            crown.addEllipse(P(fx, top + 0.12), w * 0.10, h * 0.20);
            p.fillPath(crown, leaves[static_cast<size_t>(i) % leaves.size()]);
        }
        break;
    }
    p.restore();
}

namespace {

// ---------------------------------------------------------------------------------------
// Pieces and pictures

struct SizeInfo {
    // name, dims and text are UTF-8 literals shown on the size card; w and h set only the
    // proportions of the drawn book; scenery picks the DrawScenery variant for its cover.
    const char* name;
    const char* dims;
    const char* text;
    qreal w, h;  // trim size in millimetres
    int scenery;
};

const SizeInfo* FindSize(const std::string& code) {
    static const SizeInfo kA4S{"A4 スタンダード", "183×261mm・タテ長",
                               "旅や記念日の写真を大きく飾れる定番サイズ", 183, 261, 0};
    static const SizeInfo kA5W{"A5 ワイド", "187×140mm・ヨコ長",
                               "風景写真が映える、手に取りやすいサイズ", 187, 140, 2};
    static const SizeInfo kB5Q{"B5 スクエア", "185×188mm・正方形",
                               "どんな写真もおさまりの良い正方形", 185, 188, 1};
    // Unknown codes give nullptr; DrawPicture checks for that before the page-count dialog, while
    // NewBookDialog asks only for codes listed here.
    if (code == "A4S") return &kA4S;
    if (code == "A5W") return &kA5W;
    if (code == "B5Q") return &kB5Q;
    return nullptr;
}

// A closed book of the given trim proportions, standing in a box.
void DrawSizedBook(QPainter& p, const QRectF& box, const SizeInfo& size) {
    // Fits the trim proportions into the box: for A4S (183×261) in 84×76, scale is min(0.459,
    // 0.291) = 0.291, so the book is about 53×76 px.
    qreal scale = std::min(box.width() / size.w, box.height() / size.h);
    QSizeF book(size.w * scale, size.h * scale);
    // The cover is 4 px smaller than the fitted book so the page layers drawn at offsets up to 4
    // stay inside it.
    QRectF cover(box.center().x() - book.width() / 2, box.center().y() - book.height() / 2,
                 book.width() - 4, book.height() - 4);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Layers go back to front: shadow, page block at +4, lighter page at +2.5, then the cover with
    // its 5-px spine band.
    Shadow(p, Rounded(cover.translated(3, 3), 3), 2, 50);
    p.fillPath(Rounded(cover.translated(4, 4), 3), QColor(0xC9, 0xBC, 0xA6));
    p.fillPath(Rounded(cover.translated(2.5, 2.5), 3), colour::kPaperLight);
    QPainterPath c = Rounded(cover, 3);
    FillGradient(p, c, colour::kTealLight, colour::kTealDark);
    p.fillRect(QRectF(cover.left(), cover.top(), 5, cover.height()), QColor(0x1B, 0x45, 0x3F));
    // The photo is inset 20% from the cover's left, 16% from its top, 12% from its right and 34%
    // from its bottom.
    QRectF photo = cover.adjusted(cover.width() * 0.2, cover.height() * 0.16, -cover.width() * 0.12,
                                  -cover.height() * 0.34);
    p.fillRect(photo.adjusted(-2, -2, 2, 2), colour::kPaperLight);
    DrawScenery(p, photo, size.scenery);
    // The translucent 2-px bar sits in the cover's lower fifth, 70% as wide as the photo.
    p.fillRect(QRectF(photo.left(), cover.bottom() - cover.height() * 0.2, photo.width() * 0.7, 2),
               QColor(255, 255, 255, 150));
    p.restore();
}

void DrawCard(QPainter& p, const QRectF& r) {
    // Shadow first, then the gradient fill over the shape, and the outline last so it stays on
    // top.
    QPainterPath card = Rounded(r, 10);
    Shadow(p, card, 2, 40);
    FillGradient(p, card, colour::kCard, QColor(0xFB, 0xF7, 0xEF));
    p.strokePath(card, QPen(colour::kLine, 1));
}

// The card of one book size: its picture, name, trim size and a line about it; the buttons
// of the dialog sit on its right part.
void DrawSizeCard(QPainter& p, const QRectF& r, const SizeInfo& size) {
    DrawCard(p, r);
    // The book gets an 84-px-wide column at the left; the text starts at 112, past that column.
    DrawSizedBook(p, QRectF(r.left() + 14, r.top() + 10, 84, r.height() - 20), size);
    qreal x = r.left() + 112;
    TextAt(p, Gothic(18), colour::kInk, Utf8(size.name), x, r.top() + 28);
    TextAt(p, Gothic(12), colour::kTeal, Utf8(size.dims), x, r.top() + 52);
    // The description is shrunk from 12 px, at most down to 10 px, to fit 240 px.
    TextAt(p, FitFont(Gothic(12), Utf8(size.text), 240, 10), colour::kInkSoft, Utf8(size.text), x,
           r.top() + 72);
    p.setPen(QPen(colour::kLine, 1, Qt::DotLine));
    // The x of 357.5 puts the 1-px dotted line on pixel centres, so it covers one column of
    // pixels.
    p.drawLine(QPointF(r.left() + 357.5, r.top() + 12), QPointF(r.left() + 357.5, r.bottom() - 12));
}

void DialogBase(QPainter& p, const QImage& img) {
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0, colour::kPaperLight);
    g.setColorAt(1, colour::kPaper);
    p.fillRect(img.rect(), g);
}

void DrawDialogHeading(QPainter& p, const QString& title, const QString& note) {
    // The teal bar spans y 12 to 42 beside the heading; title and note are centred at y 20 and 39.
    p.fillRect(QRectF(14, 12, 4, 30), colour::kTeal);
    TextAt(p, Gothic(17), colour::kInk, title, 26, 20);
    TextAt(p, Gothic(12), colour::kInkSoft, note, 27, 39);
}

void Screen(QImage& img, QPainter& p) {
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0, colour::kPaperLight);
    g.setColorAt(1, QColor(0xEF, 0xE8, 0xDC));
    p.fillRect(img.rect(), g);
    QRadialGradient glow(QPointF(img.width() * 0.6, img.height() * 0.35), img.width() * 0.6);
    glow.setColorAt(0, QColor(255, 255, 255, 70));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(img.rect(), glow);
    // The painter is ended before AddGrain writes pixels directly, so every fill is already in the
    // image; the caller's painter is inactive afterwards.
    p.end();
    AddGrain(img, 2, 5002);
}

void TitlePiece(QImage& img, QPainter& p, const ImageRecipe& r) {
    const int w = img.width(), h = img.height();
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(0x3C, 0x80, 0x75));
    g.setColorAt(1, QColor(0x29, 0x60, 0x57));
    p.fillRect(img.rect(), g);
    // A one-pixel lighter top row and darker bottom row edge the strip.
    p.fillRect(QRect(0, 0, w, 1), QColor(0x56, 0x98, 0x8C));
    p.fillRect(QRect(0, h - 1, w, 1), QColor(0x1B, 0x44, 0x3E));
    // Only title-left draws contents; title-middle and title-right stop after the fill and edge
    // rows.
    if (r.look != "title-left") return;
    // At 17 px the symbol is below 24, so DrawBookSymbol draws its simplified form.
    DrawBookSymbol(p, QRectF(5, 2, 17, 17));
    p.setRenderHint(QPainter::TextAntialiasing);
    TextAt(p, Mincho(14), QColor(0xF7, 0xF1, 0xE3), QStringLiteral("Foliant"), 28, h / 2.0);
    // An absent label option falls back to an empty string, so no text shows there.
    TextAt(p, Gothic(11), QColor(0xD5, 0xE6, 0xE0), Utf8(r.Option("label")), 86, h / 2.0);
}

// The work frame: a mat with a teal pinstripe, drawn whole and cut into its eight pieces.
void FramePiece(QImage& img, QPainter& p, const ImageRecipe& r) {
    // t is the border thickness and size the edge of the whole frame, which is drawn once and then
    // cut into pieces.
    const int t = 10, size = 64;
    QImage whole(size, size, QImage::Format_ARGB32_Premultiplied);
    // The frame starts in the colour of the target's first pixel, so parts the frame doesn't
    // cover, outside the rounded corners and inside the opening, carry that colour into the piece.
    whole.fill(img.pixel(0, 0));
    {
        QPainter q(&whole);
        q.setRenderHint(QPainter::Antialiasing);
        // Half-pixel offsets put the 1-px outline on pixel centres.
        QPainterPath outer = Rounded(QRectF(0.5, 0.5, size - 1, size - 1), 5);
        QPainterPath inner;
        inner.addRect(QRectF(t, t, size - 2 * t, size - 2 * t));
        QPainterPath band = outer.subtracted(inner);
        q.fillPath(band, QColor(0xDD, 0xD2, 0xBF));
        q.strokePath(outer, QPen(QColor(0xB0, 0xA2, 0x8B), 1));
        q.strokePath(Rounded(QRectF(3.5, 3.5, size - 7, size - 7), 3), QPen(QColor(0x2E, 0x6B, 0x62, 150), 1));
        q.setPen(QPen(QColor(0xF8, 0xF4, 0xEC), 1));
        // Two 1-px lines ring the opening: a light one 1.5 px out and a darker one 0.5 px out, on
        // neighbouring pixel rows.
        q.drawRect(QRectF(t - 1.5, t - 1.5, size - 2 * t + 3, size - 2 * t + 3));
        q.setPen(QPen(QColor(0xB9, 0xAB, 0x94), 1));
        q.drawRect(QRectF(t - 0.5, t - 0.5, size - 2 * t + 1, size - 2 * t + 1));
    }
    const std::string part = r.Option("part");
    // far = 54 is where the right and bottom strips begin; mid = 16 starts the edge pieces past
    // the rounded corners so they hold only straight border.
    const int far = size - t, mid = 16;
    QRect src;
    // Corners are 10×10 cuts; t and b are 10-high strips from x 16 as wide as the target, l and r
    // likewise vertical. Any other part value, empty included, gives the right edge.
    if (part == "tl") src = {0, 0, t, t};
    else if (part == "tr") src = {far, 0, t, t};
    else if (part == "bl") src = {0, far, t, t};
    else if (part == "br") src = {far, far, t, t};
    else if (part == "t") src = {mid, 0, img.width(), t};
    else if (part == "b") src = {mid, far, img.width(), t};
    else if (part == "l") src = {0, mid, t, img.height()};
    else src = {far, mid, t, img.height()};
    p.drawImage(QPoint(0, 0), whole.copy(src));
}

void Tab(QImage& img, QPainter& p) {
    const qreal w = img.width(), h = img.height();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tab;
    // rr is the corner radius; quadTo with the corner as control point rounds only the two top
    // corners, and the bottom edge stays along the image's bottom.
    const qreal rr = 7;
    tab.moveTo(0, h);
    tab.lineTo(0, rr);
    tab.quadTo(0, 0, rr, 0);
    tab.lineTo(w - rr, 0);
    tab.quadTo(w, 0, w, rr);
    tab.lineTo(w, h);
    tab.closeSubpath();
    FillGradient(p, tab, colour::kTealLight, colour::kTeal);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    // A faint white line at y 1.5 runs along the straight part of the top edge.
    p.drawLine(QPointF(rr, 1.5), QPointF(w - rr, 1.5));
}

// A page corner folded over, in the bottom-right (next) or bottom-left (previous) corner of
// the page; an arrow on the flap shows the way the pages turn.
void Corner(QImage& img, QPainter& p, bool next) {
    const qreal w = img.width(), h = img.height();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(img.rect(), QColor(0xFF, 0xFF, 0xFF));
    // For the previous corner the canvas is mirrored horizontally, so the same drawing lands
    // bottom-left and the arrow glyph is flipped as well.
    if (!next) {
        p.translate(w, 0);
        p.scale(-1, 1);
    }
    // In a 40×40 image f is 12: the fold line runs from (12, 40) to (40, 12).
    const qreal f = std::min(w, h) * 0.30;  // where the fold starts along the edges
    QPainterPath under({f, h});
    under.lineTo(w, h);
    under.lineTo(w, f);
    under.closeSubpath();
    FillGradient(p, under, colour::kTealPale, QColor(0xC9, 0xDD, 0xD6));
    // For a square image the flap is the folded corner reflected across the fold line, its right
    // angle at (f, f); the triangle under it is what the fold uncovers.
    QPainterPath flap({f, h});
    flap.lineTo(w, f);
    flap.lineTo(f, f);
    flap.closeSubpath();
    // The flap's shadow starts 1 px further off and is filled before the flap itself.
    Shadow(p, flap.translated(1, 1), 1.5, 60);
    QLinearGradient g(QPointF(f, f), QPointF((f + w) / 2, (f + h) / 2));
    g.setColorAt(0, colour::kPaperLight);
    g.setColorAt(1, colour::kPaperDeep);
    p.fillPath(flap, g);
    p.strokePath(flap, QPen(colour::kLine, 1));
    // The arrow's side is 48% of the flap's leg, 13.44 px in the 40-px example, placed 2 px inside
    // the flap's right-angle corner.
    const qreal a = (w - f) * 0.48;
    DrawGlyph(p, "next-arrow", QRectF(f + 2, f + 2, a, a), colour::kTeal, 1.8);
}

void Disabled(QImage& img, QPainter& p) {
    p.fillRect(img.rect(), QColor(0xE6, 0xE1, 0xD8));
    p.setPen(QPen(QColor(0xDA, 0xD4, 0xC8), 1));
    // Starting at −height lets the 45° lines that begin left of the image still cross its
    // lower-left part; lines are 7 px apart.
    for (int x = -img.height(); x < img.width(); x += 7) {
        p.drawLine(QPointF(x, img.height()), QPointF(x + img.height(), 0));
    }
}

void LogoLeft(QImage& img, QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // At 34 px the symbol is above the tiny threshold, so it is drawn with all its details.
    DrawBookSymbol(p, QRectF(10, 6, 34, 34));
    TextAt(p, Mincho(25), colour::kTealDark, QStringLiteral("Foliant"), 52, 18);
    TextAt(p, Gothic(11), colour::kInkSoft, QString::fromUtf8("フォトブックエディタ"), 53, img.height() - 11);
}

void LogoRight(QImage& img, QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    QString text = QString::fromUtf8("思い出を、一冊に。");
    QFont f = Mincho(14);
    // The text is measured first so it can end 8 px before the right edge.
    qreal w = QFontMetricsF(f).horizontalAdvance(text);
    qreal x = img.width() - 8 - w;
    TextAt(p, f, colour::kTealDark, text, x, img.height() / 2.0);
    // A leaf with its midrib before the words.
    QPainterPath leaf;
    // The leaf is built pointing up from the origin, then moved 12 px left of the text and 6 px
    // below the middle and rotated 38°, clockwise on screen since y grows downwards.
    leaf.moveTo(0, 0);
    leaf.cubicTo(4.5, -2.5, 4.5, -9, 0, -13);
    leaf.cubicTo(-4.5, -9, -4.5, -2.5, 0, 0);
    QTransform t;
    t.translate(x - 12, img.height() / 2.0 + 6);
    t.rotate(38);
    p.fillPath(t.map(leaf), colour::kTeal);
    p.setPen(QPen(QColor(0xCF, 0xE3, 0xDD), 0.9, Qt::SolidLine, Qt::RoundCap));
    // The midrib goes through the same transform, so it stays on the leaf's axis.
    p.drawLine(t.map(QLineF(0, 1.5, 0, -10)));
}

// A photo with a white border and a soft shadow, as if printed on the page.
void Print(QPainter& p, const QRectF& r, int variant) {
    // The white rectangle hides the shadow except its offset edge, and the scenery inset by 3 px
    // leaves a white border.
    Shadow(p, Rounded(r, 1), 1.5, 45);
    p.fillRect(r, QColor(0xFF, 0xFF, 0xFF));
    DrawScenery(p, r.adjusted(3, 3, -3, -3), variant);
}

void Still(QImage& img, QPainter& p) {
    const qreal w = img.width(), h = img.height();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0, QColor(0xDC, 0xEB, 0xE5));
    bg.setColorAt(0.55, QColor(0xF1, 0xF0, 0xE6));
    bg.setColorAt(1, colour::kPaper);
    p.fillRect(img.rect(), bg);
    for (int i = 0; i < 14; ++i) {
        // The 14 glows come from fixed fractional steps, so they sit in the same places on every
        // build; y wraps modulo 0.6 to stay in the top 60%. Radii span 14..53: i = 1 gives 51, i =
        // 2 gives 48.
        QPointF c(std::fmod(i * 0.6180339 + 0.1, 1.0) * w, std::fmod(i * 0.4142135 + 0.05, 0.6) * h);
        qreal radius = 14 + (i * 37) % 40;
        QRadialGradient g(c, radius);
        g.setColorAt(0, QColor(255, 255, 255, 80));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawEllipse(c, radius, radius);
    }

    // Vertical positions here are fixed pixels; only x follows the image width.
    TextAt(p, Mincho(46), colour::kTealDark, QStringLiteral("Foliant"), w / 2, 58, true);
    TextAt(p, Gothic(15), colour::kInk, QString::fromUtf8("大切な写真を、世界に一冊のフォトブックに。"), w / 2, 100, true);

    // An open book with prints on both pages.
    const qreal top = 132, pageW = 236, pageH = 176, mid = w / 2;
    // The cover reaches 8 px past each page sideways, 6 px above and 8 px below.
    QRectF coverRect(mid - pageW - 8, top - 6, 2 * pageW + 16, pageH + 14);
    Shadow(p, Rounded(coverRect, 8), 5, 60);
    p.fillPath(Rounded(coverRect, 8), colour::kTealDark);
    for (int side = 0; side < 2; ++side) {
        QRectF page(side == 0 ? mid - pageW : mid, top, pageW, pageH);
        // Each page runs bright at its outer edge to darker at the gutter; swapping the end
        // colours and moving the middle stop mirrors this between the sides.
        QLinearGradient pg(page.topLeft(), page.topRight());
        QColor edge(0xFF, 0xFD, 0xF8), gutter(0xE4, 0xDA, 0xC8);
        pg.setColorAt(0, side == 0 ? edge : gutter);
        pg.setColorAt(side == 0 ? 0.88 : 0.12, QColor(0xFB, 0xF8, 0xF1));
        pg.setColorAt(1, side == 0 ? gutter : edge);
        p.fillRect(page, pg);
    }
    // The left page has one large print with a caption; the right has two small prints over a wide
    // one, with a caption below.
    Print(p, QRectF(mid - pageW + 18, top + 16, pageW - 36, 118), 0);
    TextAt(p, Mincho(12), colour::kInkSoft, QString::fromUtf8("夏のはじまり"), mid - pageW + 18, top + 150);
    Print(p, QRectF(mid + 18, top + 16, 96, 74), 1);
    Print(p, QRectF(mid + 122, top + 16, 96, 74), 2);
    Print(p, QRectF(mid + 18, top + 98, 200, 56), 3);
    TextAt(p, Mincho(12), colour::kInkSoft, QString::fromUtf8("季節のスケッチ"), mid + 18, top + 166);

    // Three steps of making a book.
    const char* steps[] = {"写真を選ぶ", "レイアウトする", "注文する"};
    const qreal cy = 368;
    p.setPen(QPen(colour::kTeal, 1.5, Qt::DotLine));
    // The dotted line joins the first and last circles, stopping 22 px from their centres, 5 px
    // beyond their 17-px radius; it is drawn first so the middle circle covers it.
    p.drawLine(QPointF(w / 4 + 22, cy), QPointF(w * 3 / 4 - 22, cy));
    for (int i = 0; i < 3; ++i) {
        // Circles sit at a quarter, half and three quarters of the width; the last one takes the
        // accent colour.
        qreal cx = w / 4 + i * w / 4;
        QPainterPath c;
        c.addEllipse(QPointF(cx, cy), 17, 17);
        p.fillPath(c, i == 2 ? colour::kAccent : colour::kTeal);
        TextAt(p, Gothic(17), QColor(0xFF, 0xFF, 0xFF), QString::number(i + 1), cx, cy, true);
        TextAt(p, Gothic(14), colour::kInk, QString::fromUtf8(steps[i]), cx, cy + 34, true);
    }
    TextAt(p, Gothic(12), colour::kInkSoft,
           QString::fromUtf8("右下の「新規作成」から、新しいフォトブックを作りましょう。"), w / 2, 450, true);
}

void Splash(QImage& img, QPainter& p) {
    const qreal w = img.width(), h = img.height();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient bg(0, 0, w, h);
    bg.setColorAt(0, colour::kTealLight);
    bg.setColorAt(1, QColor(0x1A, 0x46, 0x40));
    p.fillRect(img.rect(), bg);
    QRadialGradient glow(QPointF(w * 0.2, h * 0.3), w * 0.6);
    glow.setColorAt(0, QColor(255, 255, 255, 40));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(img.rect(), glow);
    p.setPen(QPen(QColor(255, 255, 255, 22), 1));
    // Six rings of radius 90 to 260 centre on a point just past the bottom-right corner, so only
    // arcs of them show.
    for (int i = 0; i < 6; ++i) p.drawEllipse(QPointF(w * 0.95, h * 1.05), 90.0 + i * 34, 90.0 + i * 34);

    DrawBookSymbol(p, QRectF(44, 70, 112, 112));
    const QColor cream(0xF7, 0xF1, 0xE3), soft(0xC9, 0xE0, 0xD9);
    TextAt(p, Mincho(52), cream, QStringLiteral("Foliant"), 180, 104);
    TextAt(p, Gothic(17), cream, QString::fromUtf8("フォトブックエディタ"), 184, 148);
    TextAt(p, Mincho(13), soft, QStringLiteral("Version 1.0"), 185, 174);
    // A thin translucent rule 50 px above the bottom spans the width less 24-px margins.
    p.fillRect(QRectF(24, h - 50, w - 48, 1), QColor(0xE0, 0xB0, 0x4E, 180));
    TextAt(p, Gothic(11), soft, QString::fromUtf8("起動しています…"), 24, h - 30);
    const QString copyright = QString::fromUtf8("© 2026 Foliant");
    TextAt(p, Mincho(12), soft, copyright, w - 24 - QFontMetricsF(Mincho(12)).horizontalAdvance(copyright), h - 30);
}

void NewBookDialog(QImage& img, QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DialogBase(p, img);
    DrawDialogHeading(p, QString::fromUtf8("作りたいフォトブックを選んでください"),
                      QString::fromUtf8("大きさとページ数のボタンを押すと、表紙の編集が始まります。"));
    // Card tops follow the button rows of the dialog: 63, 184 and 305 less 8.
    DrawSizeCard(p, QRectF(12, 55, 526, 96), *FindSize("A4S"));
    DrawSizeCard(p, QRectF(12, 176, 526, 96), *FindSize("B5Q"));
    DrawSizeCard(p, QRectF(12, 297, 526, 96), *FindSize("A5W"));
}

void PageCountDialog(QImage& img, QPainter& p, const SizeInfo& size) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DialogBase(p, img);
    DrawDialogHeading(p, QString::fromUtf8("ページ数を選んでください"),
                      QString::fromUtf8("大きさはそのままで、ページ数だけを変えます。"));
    // Only the chosen size's card is shown, in the place of the first card of the new-book dialog.
    DrawSizeCard(p, QRectF(12, 55, 526, 96), size);
}

void BackgroundDialog(QImage& img, QPainter& p) {
    DialogBase(p, img);
    p.end();
    // The painter is ended before graining for the same reason as in Screen; amplitude 1 gives
    // offsets of −1..1.
    AddGrain(img, 1, 5120);
}

}  // namespace

bool DrawPicture(QImage& img, const ImageRecipe& r) {
    // One painter serves every look; Screen and BackgroundDialog end it themselves, the others
    // leave it active until the function returns.
    QPainter p(&img);
    const std::string& look = r.look;
    // Unknown looks, and dialog-pages without a known size option, return false with nothing
    // drawn; what follows is up to the caller.
    if (look == "screen") Screen(img, p);
    else if (look == "title-left" || look == "title-middle" || look == "title-right") TitlePiece(img, p, r);
    else if (look == "frame") FramePiece(img, p, r);
    else if (look == "tab") Tab(img, p);
    else if (look == "disabled") Disabled(img, p);
    else if (look == "corner-prev" || look == "corner-next") Corner(img, p, look == "corner-next");
    else if (look == "logo-left") LogoLeft(img, p);
    else if (look == "logo-right") LogoRight(img, p);
    else if (look == "still") Still(img, p);
    else if (look == "splash") Splash(img, p);
    else if (look == "dialog-newbook") NewBookDialog(img, p);
    else if (look == "dialog-background") BackgroundDialog(img, p);
    else if (look == "dialog-pages" && FindSize(r.Option("size"))) PageCountDialog(img, p, *FindSize(r.Option("size")));
    else return false;
    return true;
}

}  // namespace fl::resbuild::paint
