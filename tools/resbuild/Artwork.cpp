// Drawing the images of images.txt: buttons in their three looks, pictures, cursors, icons.
#include "tools/resbuild/Artwork.h"

#include "platform/bytes.h"
#include "tools/resbuild/Paint.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageWriter>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace fl::resbuild {

namespace {

using namespace paint;

// Button lists these states in the order its ids are read; the enum's own order has no effect on
// that.
enum class State { Normal, Pressed, Hover };

// Colours of one button in one state.
struct Scheme {
    // note and badge are drawn only by card buttons; glyph is the colour of the icon strokes.
    QColor top, bottom, border, text, note, badge, glyph;
    qreal borderWidth = 1;
    bool shadow = true;
};

// Colours of the tool and panel cards; pressed turns the card teal with white text and drops the
// shadow.
Scheme CardScheme(State s) {
    switch (s) {
    case State::Normal:
        return {colour::kCard, QColor(0xF6, 0xF0, 0xE5), colour::kLine, colour::kInk, colour::kInkSoft,
                colour::kTealPale, colour::kTeal, 1, true};
    case State::Hover:
        return {QColor(0xF4, 0xFA, 0xF7), QColor(0xE4, 0xF0, 0xEB), QColor(0x5E, 0x9C, 0x90),
                colour::kTealDark, QColor(0x5A, 0x7C, 0x75), colour::kTeal, QColor(0xFF, 0xFF, 0xFF), 1.5, true};
    case State::Pressed:
        return {colour::kTeal, QColor(0x27, 0x5E, 0x56), colour::kTealDark, QColor(0xFF, 0xFF, 0xFF),
                QColor(0xCF, 0xE3, 0xDD), colour::kPaper, colour::kTeal, 1, false};
    }
    // Reached only for a value outside the three states, giving default colours with a 1 px border
    // and a shadow.
    return {};
}

// Outline and choice share colours, except that choice's normal top is white. Accent has its own
// set, and any other look gets the primary colours; note and badge stay empty because plain
// buttons do not draw them.
Scheme FilledScheme(const std::string& look, State s) {
    const QColor white(0xFF, 0xFF, 0xFF);
    if (look == "outline" || look == "choice") {
        switch (s) {
        case State::Normal:
            return {look == "choice" ? white : colour::kCard, QColor(0xF5, 0xF0, 0xE6),
                    QColor(0x7F, 0xAE, 0xA4), colour::kTealDark, {}, {}, colour::kTeal, 1, true};
        case State::Hover:
            return {QColor(0xEC, 0xF5, 0xF1), QColor(0xDB, 0xEC, 0xE6), colour::kTeal, colour::kTealDark, {}, {},
                    colour::kTeal, 1.5, true};
        case State::Pressed:
            return {colour::kTeal, QColor(0x27, 0x5E, 0x56), colour::kTealDark, white, {}, {}, white, 1, false};
        }
    }
    if (look == "accent") {
        switch (s) {
        case State::Normal:
            return {QColor(0xD8, 0x7B, 0x51), QColor(0xC1, 0x5D, 0x36), colour::kAccentDark, white, {}, {}, white, 1, true};
        case State::Hover:
            return {QColor(0xE4, 0x8E, 0x66), QColor(0xCE, 0x6C, 0x44), colour::kAccentDark, white, {}, {}, white, 1, true};
        case State::Pressed:
            return {QColor(0xAE, 0x52, 0x30), QColor(0x9A, 0x46, 0x28), QColor(0x86, 0x3C, 0x22), white, {}, {}, white, 1, false};
        }
    }
    switch (s) {  // primary
    case State::Normal:
        return {colour::kTealLight, colour::kTeal, QColor(0x24, 0x57, 0x50), white, {}, {}, white, 1, true};
    case State::Hover:
        return {QColor(0x4E, 0x96, 0x8A), QColor(0x38, 0x79, 0x6E), QColor(0x24, 0x57, 0x50), white, {}, {}, white, 1, true};
    case State::Pressed:
        return {QColor(0x25, 0x58, 0x50), QColor(0x1E, 0x4B, 0x44), QColor(0x17, 0x3C, 0x37), white, {}, {}, white, 1, false};
    }
    return {};
}

// A card with a round badge holding the glyph, a label and a short note beside it.
void DrawCardButton(QPainter& p, QSizeF size, const ImageRecipe& r, State s) {
    const Scheme c = CardScheme(s);
    const qreal w = size.width(), h = size.height();
    // Pressed moves the contents 1 px right and down so the button looks pushed in.
    const qreal off = s == State::Pressed ? 1 : 0;
    // The card is inset 1.5 px for the stroke and keeps 2.5 px at the bottom for the shadow; the
    // corner radius is 10 from a height of 60 up, else 8.
    QPainterPath card = Rounded(QRectF(1.5, 1.5, w - 3, h - 4), h >= 60 ? 10 : 8);
    if (c.shadow) Shadow(p, card, 2, 45);
    FillGradient(p, card, c.top, c.bottom);
    // A 3 px dark band clipped to the card's top acts as an inner shadow when held.
    if (s == State::Pressed) {
        p.save();
        p.setClipPath(card);
        p.fillRect(QRectF(0, 1.5, w, 3), QColor(0, 0, 0, 40));
        p.restore();
    }
    p.strokePath(card, QPen(c.border, c.borderWidth));

    // Badge diameter by button height: 80 and up gives 44, 60 to 79 gives 40, lower gives 32.
    const qreal d = h >= 80 ? 44 : h >= 60 ? 40 : 32;
    // cy is the middle of the card body: h = 64 gives 1.5 + 30 = 31.5.
    const qreal cy = 1.5 + (h - 4) / 2 + off;
    const QPointF centre(1.5 + 10 + d / 2 + off, cy);
    QPainterPath badge;
    badge.addEllipse(centre, d / 2, d / 2);
    p.fillPath(badge, c.badge);
    // The glyph fills 62% of the badge (24.8 px for d = 40) with a stroke of 1.9 from d = 40 up.
    const qreal gs = d * 0.62;
    DrawGlyph(p, r.Option("icon"), QRectF(centre.x() - gs / 2, centre.y() - gs / 2, gs, gs), c.glyph,
              d >= 40 ? 1.9 : 1.7);

    const qreal x = centre.x() + d / 2 + 11;
    // The label and note are fitted to the space between the badge and 8 px short of the right
    // edge.
    const qreal maxW = w - 8 - x;
    const QString label = Utf8(r.Option("label"));
    const QString note = Utf8(r.Option("note"));
    QFont lf = FitFont(Gothic(h >= 80 ? 17 : h >= 60 ? 16 : 15), label, maxW, 11);
    // With no note the label is centred on cy; otherwise the label sits gap above it and the note
    // gap + 1 below.
    if (note.isEmpty()) {
        TextAt(p, lf, c.text, label, x, cy);
        return;
    }
    const qreal gap = h >= 60 ? 10 : 8;
    TextAt(p, lf, c.text, label, x, cy - gap);
    TextAt(p, FitFont(Gothic(11), note, maxW, 9), c.note, note, x, cy + gap + 1);
}

// A rounded button with the glyph and label centred in it.
void DrawPlainButton(QPainter& p, QSizeF size, const ImageRecipe& r, State s) {
    const Scheme c = FilledScheme(r.look, s);
    const qreal w = size.width(), h = size.height();
    const qreal off = s == State::Pressed ? 1 : 0;
    const bool pill = r.look == "choice";
    // The body keeps 2.5 px free at the bottom for the shadow.
    QRectF body(0.5, 0.5, w - 1, h - 2.5);
    // Choice becomes a pill; other looks use a radius of min(8, height/3), so a body 18.5 px high
    // gets about 6.2.
    QPainterPath shape = Rounded(body, pill ? body.height() / 2 : std::min(8.0, body.height() / 3));
    if (c.shadow) Shadow(p, shape, 1.5, 40);
    FillGradient(p, shape, c.top, c.bottom);
    p.strokePath(shape, QPen(c.border, c.borderWidth));
    // Only primary and accent get the light line across their top, and only when not held.
    if (s != State::Pressed && r.look != "outline" && r.look != "choice") {
        p.save();
        p.setClipPath(shape);
        p.setPen(QPen(QColor(255, 255, 255, 55), 1));
        p.drawLine(QPointF(4, 1.5), QPointF(w - 4, 1.5));
        p.restore();
    }

    const QString label = Utf8(r.Option("label"));
    const std::string icon = r.Option("icon");
    const qreal cy = body.center().y() + off;
    // The glyph is half the button height with a 6 px gap; without an icon both are 0 and the
    // label is centred alone.
    const qreal gs = icon.empty() ? 0 : std::round(h * 0.5);
    const qreal gap = icon.empty() ? 0 : 6;
    QFont f = FitFont(Gothic(h >= 40 ? 16 : 14), label, w - 16 - gs - gap, 10);
    const qreal tw = QFontMetricsF(f).horizontalAdvance(label);
    // x centres the whole run of glyph, gap and text: w = 120, gs = 16, gap = 6, tw = 50 gives x =
    // 24.
    const qreal x = (w - (gs + gap + tw)) / 2 + off;
    if (!icon.empty()) DrawGlyph(p, icon, QRectF(x, cy - gs / 2, gs, gs), c.glyph, h >= 40 ? 1.8 : 1.6);
    TextAt(p, f, c.text, label, x + gs + gap, cy);
}

// A small glyph button on the title strip: just the glyph, with a plate when hovered or held.
void DrawTitleButton(QPainter& p, QSizeF size, const ImageRecipe& r, State s) {
    // With danger=1 the hover and pressed plates are red instead of translucent white or black.
    const bool danger = r.Option("danger") == "1";
    const qreal off = s == State::Pressed ? 1 : 0;
    QRectF plate(0.5, 0.5, size.width() - 1, size.height() - 1);
    if (s == State::Hover) p.fillPath(Rounded(plate, 3), danger ? QColor(0xC8, 0x47, 0x3B) : QColor(255, 255, 255, 55));
    if (s == State::Pressed) p.fillPath(Rounded(plate, 3), danger ? QColor(0xA3, 0x37, 0x2D) : QColor(0, 0, 0, 70));
    const QColor ink = s == State::Normal ? QColor(0xEE, 0xE7, 0xD8) : QColor(0xFF, 0xFF, 0xFF);
    // The glyph is a square of the width minus 4, set 2 px in from the top left.
    const qreal g = size.width() - 4;
    DrawGlyph(p, r.Option("icon"), QRectF(2 + off, 2 + off, g, g), ink, 1.35);
}

// False for a look none of the drawers knows, so Button can report it.
bool DrawButton(QImage& img, const ImageRecipe& r, State s) {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QSizeF size = img.size();
    if (r.look == "tool" || r.look == "panel") DrawCardButton(p, size, r, s);
    else if (r.look == "outline" || r.look == "primary" || r.look == "accent" || r.look == "choice") DrawPlainButton(p, size, r, s);
    else if (r.look == "title") DrawTitleButton(p, size, r, s);
    else return false;
    return true;
}

// A page-turn cursor: a sheet with a bold arrow pointing the way the pages turn.
QImage DrawTurnCursor(int w, int h, bool next) {
    // A transparent canvas, so only the sheet and arrow show around the pointer.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The mirror comes before the 32-unit grid scaling, so "next" is the "prev" drawing flipped
    // within the same w × h.
    if (next) {
        p.translate(w, 0);
        p.scale(-1, 1);
    }
    p.scale(w / 32.0, h / 32.0);
    // The sheet, its corner folded towards the arrow.
    QPainterPath sheet({14, 5});
    sheet.lineTo(27, 5);
    sheet.lineTo(27, 27);
    sheet.lineTo(18, 27);
    sheet.lineTo(14, 23);
    sheet.closeSubpath();
    // A dark 3 px stroke is half covered by the fill after it, leaving a dark edge outside the
    // sheet under the thin outline.
    p.strokePath(sheet, QPen(QColor(0, 0, 0, 150), 3));
    p.fillPath(sheet, QColor(0xFF, 0xFD, 0xF8));
    p.strokePath(sheet, QPen(QColor(0x6A, 0x60, 0x55), 1));
    QPainterPath fold({14, 23});
    fold.lineTo(18, 23);
    fold.lineTo(18, 27);
    fold.closeSubpath();
    p.fillPath(fold, QColor(0xD5, 0xC9, 0xB6));
    // The arrow, outlined white and dark so it shows on any page.
    QPainterPath arrow({1.5, 15.5});
    arrow.lineTo(10, 8);
    arrow.lineTo(10, 12.5);
    arrow.lineTo(22, 12.5);
    arrow.lineTo(22, 18.5);
    arrow.lineTo(10, 18.5);
    arrow.lineTo(10, 23);
    arrow.closeSubpath();
    // 4 px dark, then 2 px white, then the fill: the arrow ends up ringed by white inside a dark
    // edge.
    p.strokePath(arrow, QPen(QColor(0, 0, 0, 170), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.strokePath(arrow, QPen(QColor(0xFF, 0xFF, 0xFF), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(arrow, colour::kTeal);
    return img;
}

platform::ResourceImage ToResourceImage(const QImage& src) {
    // Converting to straight ARGB32 makes each row a run of QRgb values that is copied as is, top
    // row first.
    QImage img = src.convertToFormat(QImage::Format_ARGB32);
    platform::ResourceImage out;
    out.width = img.width();
    out.height = img.height();
    out.pixels.reserve(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        out.pixels.insert(out.pixels.end(), row, row + img.width());
    }
    return out;
}

void Put16(std::vector<uint8_t>& out, uint32_t v) { platform::AppendLe16(out, v); }
void Put32(std::vector<uint8_t>& out, uint32_t v) { platform::AppendLe32(out, v); }

// A Windows BMP file: 24 bits, bottom-up, rows padded to 4 bytes, 96 dots per inch.
std::vector<uint8_t> ToBmp(const QImage& src) {
    QImage img = src.convertToFormat(QImage::Format_RGB32);
    const uint32_t w = static_cast<uint32_t>(img.width()), h = static_cast<uint32_t>(img.height());
    // Rows are rounded up to a multiple of 4 bytes: w = 5 needs 15 bytes and gets 16.
    const uint32_t stride = (w * 3 + 3) & ~3u;
    const uint32_t pixels = stride * h;
    std::vector<uint8_t> out;
    // 54 bytes are the 14-byte file header plus the 40-byte info header.
    out.reserve(54 + pixels);
    out.push_back('B');
    out.push_back('M');
    Put32(out, 54 + pixels);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, w);
    Put32(out, h);
    Put16(out, 1);
    Put16(out, 24);
    // Compression 0: the pixels are stored uncompressed.
    Put32(out, 0);
    Put32(out, pixels);
    // 3780 pixels per metre is 96 dots per inch (96 / 0.0254 ≈ 3779.5).
    Put32(out, 3780);
    Put32(out, 3780);
    // No palette, so both colour counts are 0.
    Put32(out, 0);
    Put32(out, 0);
    // BMP rows go bottom-up, so the last image row is written first, each pixel as blue, green,
    // red.
    for (int y = static_cast<int>(h) - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (uint32_t x = 0; x < w; ++x) {
            out.push_back(static_cast<uint8_t>(qBlue(row[x])));
            out.push_back(static_cast<uint8_t>(qGreen(row[x])));
            out.push_back(static_cast<uint8_t>(qRed(row[x])));
        }
        for (uint32_t pad = w * 3; pad < stride; ++pad) out.push_back(0);
    }
    return out;
}

bool ToJpeg(const QImage& img, int quality, std::vector<uint8_t>* out) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The JPEG is encoded in memory; alpha is dropped by the conversion to RGB888 before writing.
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(img.convertToFormat(QImage::Format_RGB888))) return false;
    const QByteArray& bytes = buffer.data();
    out->assign(bytes.begin(), bytes.end());
    return true;
}

// Turns recipes into catalogue resources, writing previews as it goes and remembering each picture
// by its first id so later recipes can be drawn over it.
class Renderer {
public:
    Renderer(CatalogueWriter& writer, std::string previewDir, std::string* error)
        : writer_(writer), previewDir_(std::move(previewDir)), error_(error) {}

    // The picture is kept in pictures_ before it is added, so later over= references can find it;
    // JPEG pictures are not kept.
    bool Picture(const ImageRecipe& r) {
        QImage img;
        if (!Canvas(r, r.width, r.height, &img)) return false;
        if (!DrawPicture(img, r)) return Fail(r, "unknown picture look " + r.look);
        pictures_[r.ids[0]] = img;
        return AddBitmap(r, r.ids[0], img);
    }

    bool Button(const ImageRecipe& r) {
        // The icon is checked before any state is drawn, so a bad name adds nothing.
        if (!r.Option("icon").empty() && !HasGlyph(r.Option("icon"))) {
            return Fail(r, "unknown icon " + r.Option("icon"));
        }
        // The recipe lists the normal, pressed and hover images in that order.
        const State states[] = {State::Normal, State::Pressed, State::Hover};
        // Each state gets a fresh canvas from Canvas, so an over= background lies under all three
        // images, stored under ids[0], ids[1] and ids[2].
        for (size_t i = 0; i < 3; ++i) {
            QImage img;
            if (!Canvas(r, r.width, r.height, &img)) return false;
            if (!DrawButton(img, r, states[i])) return Fail(r, "unknown button look " + r.look);
            if (!AddBitmap(r, r.ids[i], img)) return false;
        }
        return true;
    }

    bool Cursor(const ImageRecipe& r) {
        if (r.look != "turn-prev" && r.look != "turn-next") return Fail(r, "unknown cursor look " + r.look);
        int hx = 0, hy = 0;
        // The hotspot must be given as X,Y and fall inside the cursor image.
        if (std::sscanf(r.Option("hotspot").c_str(), "%d,%d", &hx, &hy) != 2 || hx < 0 || hy < 0 ||
            hx >= r.width || hy >= r.height) {
            return Fail(r, "cursor needs hotspot=X,Y inside the image");
        }
        QImage img = DrawTurnCursor(r.width, r.height, r.look == "turn-next");
        Preview(std::to_string(r.ids[0]), img);
        platform::CursorImage cursor{ToResourceImage(img), hx, hy};
        return Add(r, writer_.Add(platform::ResourceKind::Cursor, r.ids[0], CatalogueWriter::EncodeCursor(cursor)));
    }

    bool Icon(const ImageRecipe& r) {
        if (r.look != "app") return Fail(r, "unknown icon look " + r.look);
        std::vector<platform::ResourceImage> images;
        // One image per listed size, each with the same symbol scaled to fill it; the painter ends
        // before the image is copied.
        for (int s : r.sizes) {
            QImage img(s, s, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter p(&img);
            DrawBookSymbol(p, QRectF(0, 0, s, s));
            p.end();
            Preview(std::to_string(r.ids[0]) + "-" + std::to_string(s), img);
            images.push_back(ToResourceImage(img));
        }
        return Add(r, writer_.Add(platform::ResourceKind::Icon, r.ids[0], CatalogueWriter::EncodeIcon(images)));
    }

    bool Jpeg(const ImageRecipe& r) {
        QImage img;
        if (!Canvas(r, r.width, r.height, &img)) return false;
        if (!DrawPicture(img, r)) return Fail(r, "unknown picture look " + r.look);
        std::vector<uint8_t> bytes;
        // quality defaults to 88; atoi gives 0 for text that is not a number.
        int quality = std::atoi(r.Option("quality", "88").c_str());
        if (!ToJpeg(img, quality, &bytes)) return Fail(r, "JPEG encoding failed (is Qt's jpeg plugin there?)");
        Preview(r.name, img);
        // JPEGs are stored by their name under the JPEG resource type, not by a number.
        return Add(r, writer_.AddNamed(platform::kJpegResourceType, r.name, std::move(bytes)));
    }

private:
    // Always returns false, with the recipe's location before the reason, so callers can return it
    // directly.
    bool Fail(const ImageRecipe& r, const std::string& why) {
        *error_ = r.where + ": " + why;
        return false;
    }

    // A false from the writer is reported as a resource defined twice.
    bool Add(const ImageRecipe& r, bool added) { return added || Fail(r, "resource defined twice"); }

    // A fresh image, filled with the part of an earlier picture it is drawn over
    // ("over=ID@X,Y") or with the paper colour.
    bool Canvas(const ImageRecipe& r, int w, int h, QImage* img) {
        *img = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
        img->fill(colour::kPaper);
        std::string over = r.Option("over");
        if (over.empty()) return true;
        unsigned id = 0;
        int x = 0, y = 0;
        // "over=100@20,40" copies the w × h region at (20, 40) of picture 100 as the starting
        // image.
        if (std::sscanf(over.c_str(), "%u@%d,%d", &id, &x, &y) != 3) return Fail(r, "over= wants ID@X,Y");
        auto it = pictures_.find(id);
        if (it == pictures_.end()) return Fail(r, "over= names a picture not drawn before it");
        // The whole region must lie inside the earlier picture.
        if (x < 0 || y < 0 || x + w > it->second.width() || y + h > it->second.height()) {
            return Fail(r, "over= reaches outside picture " + std::to_string(id));
        }
        *img = it->second.copy(x, y, w, h).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        return true;
    }

    bool AddBitmap(const ImageRecipe& r, uint32_t id, const QImage& img) {
        Preview(std::to_string(id), img);
        return Add(r, writer_.Add(platform::ResourceKind::Bitmap, id, ToBmp(img)));
    }

    void Preview(const std::string& name, const QImage& img) {
        // Previews are written only when a directory was given; a failed save is not reported.
        if (!previewDir_.empty()) img.save(QString::fromStdString(previewDir_ + "/" + name + ".png"));
    }

    CatalogueWriter& writer_;
    std::string previewDir_;
    std::string* error_;
    std::map<uint32_t, QImage> pictures_;
};

}  // namespace

bool RenderImages(const std::vector<ImageRecipe>& recipes, CatalogueWriter& writer,
                  const std::string& previewDir, std::string* error) {
    Renderer renderer(writer, previewDir, error);
    for (const auto& r : recipes) {
        // Buttons are skipped in this first loop and drawn in the second, so a button's over= can
        // name any picture in the list, wherever it stands.
        bool ok = r.kind == "picture" ? renderer.Picture(r)
                  : r.kind == "cursor" ? renderer.Cursor(r)
                  : r.kind == "icon"   ? renderer.Icon(r)
                  : r.kind == "jpeg"   ? renderer.Jpeg(r)
                                       : true;
        // Stops at the first failure; the error text has already been set by Fail.
        if (!ok) return false;
    }
    for (const auto& r : recipes) {
        if (r.kind == "button" && !renderer.Button(r)) return false;
    }
    return true;
}

}  // namespace fl::resbuild
