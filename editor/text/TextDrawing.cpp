// Drawing laid-out text onto pages.
#include "editor/text/TextDrawing.h"

#include "editor/EditorGeometry.h"
#include "imaging/ImageLimits.h"
#include "imaging/Resample.h"

#include <algorithm>
#include <memory>

namespace fl {

namespace {

// This counter and surface are shared through TextScratch by every user of the scratch surface.
int g_scratchUsers = 0;
std::unique_ptr<CDib> g_scratch;

void FillWhite(PixelBuffer& dib, const Rect& r) {
    // The pixels are 24-bit, so columns become bytes by × 3 and every byte in the span is set to
    // 0xFF.
    for (int y = r.top; y < r.bottom; ++y) std::fill(dib.Row(y) + r.left * 3, dib.Row(y) + r.right * 3, 0xFF);
}

bool TooLarge(Size s, Size limit) { return s.width > limit.width || s.height > limit.height; }

}  // namespace

int FontHeightFor(int points, int screenDpi, int resolution) {
    // A non-positive DPI yields 0 rather than a division by zero or a negative height.
    if (screenDpi <= 0) return 0;
    // Sizes come from files too: an absurd one saturates rather than overflowing.
    return TruncToInt(static_cast<double>(points) / screenDpi * resolution * 10);
}

void TextScratch::AddUser() {
    // If creating the first surface fails, g_scratch stays null and GrowTo returns null until the
    // count drops to zero and a new first user arrives.
    if (g_scratchUsers++ == 0) {
        g_scratch = std::make_unique<CDib>();
        if (!g_scratch->Create(1, 1, 24)) g_scratch.reset();
    }
}

void TextScratch::RemoveUser() {
    // The guard keeps an unmatched RemoveUser from driving the count negative.
    if (g_scratchUsers > 0 && --g_scratchUsers == 0) g_scratch.reset();
}

int TextScratch::Users() { return g_scratchUsers; }

const CDib* TextScratch::Surface() { return g_scratch.get(); }

CDib* TextScratch::GrowTo(int w, int h) {
    if (!g_scratch) return nullptr;
    // The surface never shrinks. A larger one is made without its old pixels, which every draw
    // paints over anyway.
    if (g_scratch->Width() >= w && g_scratch->Height() >= h) return g_scratch.get();
    auto grown = std::make_unique<CDib>();
    if (!grown->Create(std::max(w, g_scratch->Width()), std::max(h, g_scratch->Height()), 24)) return nullptr;
    g_scratch = std::move(grown);
    return g_scratch.get();
}

Rect CentreVertically(const Rect& box, int textHeight) {
    const int64_t spare = int64_t{box.bottom} - box.top - textHeight;
    const int64_t top = int64_t{box.top} + spare / 2;
    // Box 0–100 with text 60 gives spare 40 and 20–120. With text 141, spare is −41, spare / 2
    // truncates to −20, and bottom is 100 + 21, so the result is −20–121, exactly the text's
    // height.
    const int64_t bottom = spare >= 0 ? int64_t{box.bottom} + spare / 2 : int64_t{box.bottom} - (spare - spare / 2);
    auto clamp = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return {box.left, clamp(top), box.right, clamp(bottom)};
}

bool DrawTextBlended(PixelBuffer& target, const TextLayout& layout, Size boxSize, double scale, uint32_t colour,
                     int dstLeft, int dstTop) {
    const double scaledW = boxSize.width * scale, scaledH = boxSize.height * scale;
    // Written as a negation so that a NaN scale also fails every comparison and is rejected.
    if (!(scaledW >= 1 && scaledH >= 1 && scaledW <= kMaxImageDimension && scaledH <= kMaxImageDimension) ||
        boxSize.width <= 0 || boxSize.height <= 0)
        return false;
    const int maskW = static_cast<int>(scaledW);
    const int maskH = static_cast<int>(scaledH);
    // The scratch surface is sized to the unscaled box, because the text is drawn at full size
    // before shrinking.
    CDib* scratch = TextScratch::GrowTo(boxSize.width, boxSize.height);
    if (!scratch) return false;

    // Black on white at full size; the layout's own colour does not matter here.
    const Rect full{0, 0, boxSize.width, boxSize.height};
    FillWhite(*scratch, full);
    Rect where = layout.Vertical() ? CentreVertically(full, layout.Measure().height) : full;
    // Colour 0 draws the text in black, which the shrink turns into grey-level coverage.
    layout.DrawInto(*scratch, where, full, 0);

    CDib mask;
    if (!mask.Create(maskW, maskH, 24)) return false;
    FillWhite(mask, {0, 0, maskW, maskH});
    if (!ShrinkFixed(mask, {0, 0, maskW, maskH}, *scratch, full)) return false;

    // 255 in the mask is background, 0 full ink.
    const int t[3] = {static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                      static_cast<int>(colour & 0xFF)};
    // The part of the mask over the target, in 64 bits: the position may lie anywhere.
    const int y0 = static_cast<int>(std::clamp<int64_t>(-int64_t{dstTop}, 0, maskH));
    // Only the rows and columns that land inside the target are visited. For example, dstTop = −5
    // skips the mask's first five rows.
    const int y1 = static_cast<int>(std::clamp<int64_t>(int64_t{target.Height()} - dstTop, 0, maskH));
    const int x0 = static_cast<int>(std::clamp<int64_t>(-int64_t{dstLeft}, 0, maskW));
    const int x1 = static_cast<int>(std::clamp<int64_t>(int64_t{target.Width()} - dstLeft, 0, maskW));
    for (int y = y0; y < y1; ++y) {
        const uint8_t* m = mask.Row(y);
        uint8_t* p = target.Row(dstTop + y);
        for (int x = x0; x < x1; ++x) {
            uint8_t* px = p + (dstLeft + x) * 3;
            const uint8_t* mx = m + x * 3;
            // Ink takes weight 256 − m and the old pixel takes m, then >> 8. With m = 0 the result
            // is pure colour; with m = 255, an old value of 200 becomes (0 × t + 200 × 255) >> 8 =
            // 199.
            for (int c = 0; c < 3; ++c) px[c] = static_cast<uint8_t>(((256 - mx[c]) * t[c] + px[c] * mx[c]) >> 8);
        }
    }
    return true;
}

void RenderTextDirect(PixelBuffer& target, const TextLayout& layout, const Rect& box) {
    Rect where = layout.Vertical() ? CentreVertically(box, layout.Measure().height) : box;
    layout.DrawInto(target, where, box);
}

int CheckDialogText(std::string_view cp932Text, const platform::LogFont& font, int points, int screenDpi,
                    int resolution, Size limit) {
    if (cp932Text.size() > kMaxTextBytes) return 6000;
    platform::LogFont f = font;
    // The height is always recomputed from the points, and the height passed in with the font is
    // ignored.
    f.height = FontHeightFor(points, screenDpi, resolution);
    TextLayout space;
    // A single space is measured first, so a font too large even for one character gets its own
    // message.
    if (!space.Set(screenDpi, f, " ") || TooLarge(space.Measure(), limit)) return 6001;
    TextLayout whole;
    if (!whole.Set(screenDpi, f, cp932Text) || TooLarge(whole.Measure(), limit)) return 6002;
    return 0;
}

}  // namespace fl
