// Copies, stretches, fills and text on 24-bit bitmaps.
#include "ui/DibPaint.h"

#include "imaging/Resample.h"
#include "platform/resource_module.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstring>

namespace fl::ui {

namespace {

Rect Intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Any empty overlap comes back as the default Rect, so callers can test IsEmpty on every
    // result.
    if (r.IsEmpty()) return {};
    return r;
}

// Every drawing function below checks this and does nothing for a null bitmap or for any other
// depth.
bool Is24(const CDib& dib) { return !dib.IsNull() && dib.BitsPerPixel() == 24; }

// Stretches src over the whole of dst (both 24-bit), choosing the filter per direction.
bool Resample(CDib& dst, const CDib& src) {
    const Rect d{0, 0, dst.Width(), dst.Height()};
    const Rect s{0, 0, src.Width(), src.Height()};
    const bool growX = dst.Width() > src.Width(), growY = dst.Height() > src.Height();
    // Shrinking both ways uses area averaging and growing both ways uses bilinear enlargement;
    // equal sizes count as shrinking.
    if (!growX && !growY) return ShrinkArea(dst, d, src, s);
    if (growX && growY) return EnlargeBilinear(dst, d, src, s);
    // One side grows, the other shrinks: enlarge to the larger size first, then shrink.
    CDib wide;
    // A negative height makes the bitmap top-down; for 100x300 to 200x150 the intermediate is
    // 200x300, enlarged from the source and then shrunk to the target.
    if (!wide.Create(std::max(dst.Width(), src.Width()), -std::max(dst.Height(), src.Height()), 24)) return false;
    const Rect w{0, 0, wide.Width(), wide.Height()};
    return EnlargeBilinear(wide, w, src, s) && ShrinkArea(dst, d, wide, w);
}

}  // namespace

bool LoadResourceBitmap(uint32_t id, CDib& out) {
    const platform::ResourceModule* module = platform::CurrentResourceModule();
    if (!module) return false;
    std::span<const uint8_t> bytes = module->Bitmap(id);
    if (bytes.empty()) return false;
    CDib file;
    if (!file.LoadBmp(bytes)) return false;
    // The module's bitmaps are 24-bit; they are turned top-down for showing through a QImage.
    if (file.BitsPerPixel() != 24) return false;
    CDib top;
    if (!top.Create(file.Width(), -file.Height(), 24)) return false;
    // Only Width*3 bytes are copied per row, so any padding at the row ends is left out.
    for (int y = 0; y < file.Height(); ++y) std::memcpy(top.Row(y), file.Row(y), size_t(file.Width()) * 3);
    out = std::move(top);
    return true;
}

QImage DibImage(CDib& dib) {
    // A QImage takes its first row as the top, so bottom-up bitmaps are refused.
    if (!Is24(dib) || dib.IsBottomUp()) return {};
    return QImage(dib.Bits(), dib.Width(), dib.Height(), dib.Stride(), QImage::Format_BGR888);
}

QImage DibImage(const CDib& dib) {
    if (!Is24(dib) || dib.IsBottomUp()) return {};
    // Built over const bits, the QImage copies the pixels before any write, so painting on it
    // never changes the bitmap.
    return QImage(dib.Bits(), dib.Width(), dib.Height(), dib.Stride(), QImage::Format_BGR888);
}

void BlitDib(CDib& dst, int x, int y, const CDib& src) {
    BlitDib(dst, x, y, src, Rect{0, 0, src.Width(), src.Height()});
}

void BlitDib(CDib& dst, int x, int y, const CDib& src, const Rect& srcRect) {
    if (!Is24(dst) || !Is24(src)) return;
    const Rect s = Intersect(srcRect, Rect{0, 0, src.Width(), src.Height()});
    if (s.IsEmpty()) return;
    // Where the source part lands, cut to the destination.
    const int ox = x + (s.left - srcRect.left), oy = y + (s.top - srcRect.top);
    const Rect d = Intersect(Rect{ox, oy, ox + s.Width(), oy + s.Height()}, Rect{0, 0, dst.Width(), dst.Height()});
    if (d.IsEmpty()) return;
    // The reverse adjustment applies when the destination clips: ox -3 gives d.left 0, so reading
    // starts 3 columns further into the source.
    const int sx = s.left + (d.left - ox), sy = s.top + (d.top - oy);
    for (int row = 0; row < d.Height(); ++row) {
        std::memcpy(dst.Row(d.top + row) + size_t(d.left) * 3, src.Row(sy + row) + size_t(sx) * 3,
                    size_t(d.Width()) * 3);
    }
}

void StretchDib(CDib& dst, const Rect& dstRect, const CDib& src) {
    if (!Is24(dst) || !Is24(src) || dstRect.IsEmpty()) return;
    const Rect inside = Intersect(dstRect, Rect{0, 0, dst.Width(), dst.Height()});
    if (inside.IsEmpty()) return;
    // Equal sizes need no filtering and become a plain copy.
    if (dstRect.Width() == src.Width() && dstRect.Height() == src.Height()) {
        BlitDib(dst, dstRect.left, dstRect.top, src);
        return;
    }
    CDib scaled;
    // The scaled copy has the full size of dstRect even when part of it lies outside dst; BlitDib
    // then clips it.
    if (!scaled.Create(dstRect.Width(), -dstRect.Height(), 24)) return;
    if (!Resample(scaled, src)) return;
    BlitDib(dst, dstRect.left, dstRect.top, scaled);
}

void FillDib(CDib& dst, const Rect& r, uint32_t colour) {
    if (!Is24(dst)) return;
    const Rect d = Intersect(r, Rect{0, 0, dst.Width(), dst.Height()});
    if (d.IsEmpty()) return;
    // The bytes are stored in B, G, R order, matching the QImage format used by DibImage.
    const uint8_t b = uint8_t(colour >> 16), g = uint8_t(colour >> 8), red = uint8_t(colour);
    for (int y = d.top; y < d.bottom; ++y) {
        uint8_t* p = dst.Row(y) + size_t(d.left) * 3;
        for (int x = d.left; x < d.right; ++x, p += 3) {
            p[0] = b;
            p[1] = g;
            p[2] = red;
        }
    }
}

void FrameDib(CDib& dst, const Rect& r, uint32_t colour) {
    if (r.IsEmpty()) return;
    // Four 1-pixel strips whose corners overlap; for a rectangle 1 pixel wide or high they draw
    // the same pixels as a fill.
    FillDib(dst, Rect{r.left, r.top, r.right, r.top + 1}, colour);
    FillDib(dst, Rect{r.left, r.bottom - 1, r.right, r.bottom}, colour);
    FillDib(dst, Rect{r.left, r.top, r.left + 1, r.bottom}, colour);
    FillDib(dst, Rect{r.right - 1, r.top, r.right, r.bottom}, colour);
}

void DrawDibText(CDib& dst, const Rect& r, const QString& text, const QFont& font, uint32_t colour) {
    // The painter works on a QImage over dst's own pixels, so the text lands in the bitmap
    // directly; other kinds of bitmap give a null image and nothing is drawn.
    QImage image = DibImage(dst);
    if (image.isNull() || text.isEmpty()) return;
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(QColor(ColourRefToRgb(colour)));
    const QRectF box(r.left, r.top, r.Width(), r.Height());
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
}

// Moves the low byte to red and the third byte to blue: 0x626B2E becomes rgb(0x2E, 0x6B, 0x62).
QRgb ColourRefToRgb(uint32_t colour) { return qRgb(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)); }

}  // namespace fl::ui
