// Character-by-character layout of Japanese text.
#include "editor/text/TextLayout.h"

#include "platform/codepage.h"

#include <algorithm>
#include <cstdlib>

namespace fl {

namespace {

constexpr int kVerticalEscapement = 2700;

// Nothing is normalised: for disjoint rectangles such as {0,0,10,10} and {20,0,30,10} the result
// is {20,0,10,10}, with left past right, so the pixel loops in DrawInto and DrawChar run no times
// over it.
Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

}  // namespace

// Calling it again changes nothing, because a name that already starts with "@" is left alone; an
// empty name becomes "@".
void MakeVerticalFace(platform::LogFont& font) {
    std::string face = font.FaceName();
    if (!face.empty() && face[0] == '@') return;
    font.SetFaceName("@" + face);
}

// Empty text gives one line " ", and "a\r\n" gives "a" then " ", because the text after the last
// line feed is kept as a line too.
std::vector<std::string> SplitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    for (;;) {
        size_t lf = text.find('\n', pos);
        std::string_view line = text.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
        // A carriage return is dropped only when a line feed follows it, so one at the very end of
        // the text stays in the last line.
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line.empty() ? std::string_view(" ") : line);
        if (lf == std::string_view::npos) break;
        pos = lf + 1;
    }
    return lines;
}

// Each piece is as many bytes as CharLengthAt reports at its start, so a two-byte CP932 character
// is never cut in half.
std::vector<std::string> SplitLineCharacters(std::string_view line) {
    std::vector<std::string> chars;
    for (size_t i = 0; i < line.size();) {
        size_t n = platform::CharLengthAt(line, i);
        chars.emplace_back(line.substr(i, n));
        i += n;
    }
    return chars;
}

bool TextLayout::Set(int dpiY, const platform::LogFont& font, std::string_view cp932Text) {
    font_ = font;
    std::string face = font_.FaceName();
    vertical_ = !face.empty() && face[0] == '@';
    if (vertical_) font_.escapement = kVerticalEscapement;
    // The height may be negative, hence llabs; the long long keeps height times dpiY from
    // overflowing. Example: height -120 at 96 dpi gives 120 × 96 / 720 = 16 pixels. At least 1 is
    // passed to Open.
    int em = static_cast<int>(std::llabs(static_cast<long long>(font_.height)) * dpiY / 720);
    face_ = platform::FontFace::Open(font_, std::max(em, 1));
    // The lines are cleared before the face is checked, so a failed Set leaves an empty layout
    // that ForEachCell skips.
    lines_.clear();
    if (!face_) return false;

    for (const std::string& text : SplitTextLines(cp932Text)) {
        Line line;
        for (std::string& bytes : SplitLineCharacters(text)) {
            Char c;
            // The character is measured before its bytes are moved into the cell.
            c.metrics = face_->Measure(bytes);
            c.bytes = std::move(bytes);
            const platform::CharMetrics& m = c.metrics;
            // The sum of the three ABC widths is the advance unless all three are zero, when the
            // cell width is used. Example: a = -1, b = 10, c = 2 gives 11.
            c.advance = (m.a == 0 && m.b == 0 && m.c == 0) ? m.cx : m.a + m.b + m.c;
            line.length += c.advance;
            line.thickness = std::max(line.thickness, m.cy);
            line.chars.push_back(std::move(c));
        }
        if (!line.chars.empty()) {
            // A negative A width on the first character is ink before the line's start, and a
            // negative C width on the last is ink after its end; both are added to the line's
            // length.
            if (line.chars.front().metrics.a < 0) line.leading = -line.chars.front().metrics.a;
            if (line.chars.back().metrics.c < 0) line.trailing = -line.chars.back().metrics.c;
        }
        line.length += line.leading + line.trailing;
        lines_.push_back(std::move(line));
    }
    return true;
}

Size TextLayout::Measure() const {
    int longest = 0, thickest = 0;
    for (const Line& l : lines_) {
        longest = std::max(longest, l.length);
        thickest = std::max(thickest, l.thickness);
    }
    int n = static_cast<int>(lines_.size());
    // Every line is given the band of the thickest one. Example: three horizontal lines of
    // thickness 16 and lengths 40, 60 and 50 measure {60, 48}; vertical, the same text is {48,
    // 60}.
    return vertical_ ? Size{thickest * n, longest} : Size{longest, thickest * n};
}

int TextLayout::Overhang() const {
    int o = 0;
    for (const Line& l : lines_) o = std::max(o, l.leading);
    return o;
}

template <typename Visit>
void TextLayout::ForEachCell(const Rect& boxIn, Visit visit) const {
    if (!face_ || lines_.empty()) return;
    const Size size = Measure();
    // Every line is shifted by the greatest leading overhang, so ink left of the first character
    // stays inside the measured size.
    const int o = Overhang();
    const int n = static_cast<int>(lines_.size());
    Rect box = boxIn;

    if (!vertical_) {
        const int band = size.height / n;
        for (int k = 0; k < n; ++k) {
            const Line& line = lines_[static_cast<size_t>(k)];
            Rect r{0, box.top + band * k, 0, box.top + band * (k + 1)};
            int m = box.left;
            // Any value other than 1 or 2 aligns left. Example: box 100 wide, line length 60,
            // alignment 1 gives m = 20, and with an overhang of 2 the first cell starts 22 pixels
            // right of box.left.
            if (alignment_ == 1) m = box.left + (box.Width() - line.length) / 2;
            else if (alignment_ == 2) m = box.right - line.length;
            r.left = m + o;
            r.right = m + size.width + o;
            // A line whose band misses the box is skipped whole; in a line that is drawn,
            // characters are not checked one by one, and clipping is left to the drawing.
            if (Intersect(r, box).IsEmpty()) continue;
            int x = r.left;
            for (const Char& c : line.chars) {
                visit(c, x, r.top, c.advance, r.Height());
                x += c.advance;
            }
        }
        return;
    }

    // Alignment is not used for columns; centring moves the right edge in by half the spare width.
    // Example: box 100 wide, overhang 2, text 48 wide moves it in by 25.
    if (centred_) box.right -= (box.Width() - o - size.width) / 2;
    const int band = size.width / n;
    for (int k = 0; k < n; ++k) {
        const Line& line = lines_[static_cast<size_t>(k)];
        // Columns run right to left: with a band of 16 and box.right 200, column 0 spans 184 to
        // 200 and column 1 spans 168 to 184.
        Rect r{box.right - band * (k + 1), box.top + o, box.right - band * k, box.top + size.height + o};
        if (Intersect(r, box).IsEmpty()) continue;
        int y = r.top;
        for (const Char& c : line.chars) {
            visit(c, r.left, y, r.Width(), c.advance);
            y += c.advance;
        }
    }
}

void TextLayout::DrawInto(PixelBuffer& target, const Rect& box, const Rect& clipIn, uint32_t colour) const {
    if (target.BitsPerPixel() != 24) return;
    // Limiting the clip to the bitmap keeps both the glyph blending and the stroke fill inside the
    // rows Row returns.
    const Rect clip = Intersect(clipIn, Rect{0, 0, target.Width(), target.Height()});
    ForEachCell(box, [&](const Char& c, int cellLeft, int cellTop, int cellWidth, int cellHeight) {
        DrawChar(target, clip, c, cellLeft, cellTop, cellWidth, cellHeight, colour);
        for (const Rect& r : StrokeRects(c, cellLeft, cellTop, cellWidth, cellHeight)) {
            const Rect f = Intersect(r, clip);
            const uint8_t bgr[3] = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                                    static_cast<uint8_t>(colour)};
            // Strokes are filled solid in the text colour after the glyph, with no coverage
            // blending.
            for (int y = f.top; y < f.bottom; ++y)
                for (int x = f.left; x < f.right; ++x) std::copy(bgr, bgr + 3, target.Row(y) + x * 3);
        }
    });
}

// The results are added to whatever the vectors already hold, and positions use the same centring
// as DrawChar, with the face's placement origin in place of the rendered bitmap's offset.
void TextLayout::Place(const Rect& box, std::vector<PlacedGlyph>& glyphs, std::vector<Rect>& strokes) const {
    ForEachCell(box, [&](const Char& c, int cellLeft, int cellTop, int cellWidth, int cellHeight) {
        // The character's own cell centred in the line's, as DrawChar places it.
        const int ownWidth = vertical_ ? c.metrics.cy : c.metrics.cx;
        // In a vertical column the cell is turned, so the character's height lies along x and its
        // width along y.
        const int ownHeight = vertical_ ? c.metrics.cx : c.metrics.cy;
        PlacedGlyph g;
        g.bytes = c.bytes;
        g.at = face_->Place(c.bytes);
        g.x = cellLeft + (cellWidth - ownWidth) / 2 + g.at.originX;
        g.y = cellTop + (cellHeight - ownHeight) / 2 + g.at.originY;
        glyphs.push_back(std::move(g));
        for (const Rect& r : StrokeRects(c, cellLeft, cellTop, cellWidth, cellHeight)) strokes.push_back(r);
    });
}

std::vector<Rect> TextLayout::StrokeRects(const Char& c, int cellLeft, int cellTop, int cellWidth,
                                          int cellHeight) const {
    std::vector<Rect> rects;
    if (!font_.underline && !font_.strikeOut) return rects;
    const int t = face_->StrokeThickness();
    // Offsets across the line from the cell's start side to a stroke below the baseline by d.
    auto across = [&](int below) { return face_->Ascent() + below; };
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0 && !font_.underline) continue;
        if (pass == 1 && !font_.strikeOut) continue;
        // The offset is measured from the top of the character's own cell. Example: ascent 14 and
        // underline offset 2 give 16; with cellTop 10, cellHeight 20 and cy 18 the horizontal
        // underline starts at y = 10 + 1 + 16 = 27.
        const int at = across(pass == 0 ? face_->UnderlineOffset() : -face_->StrikeOutOffset());
        if (!vertical_) {
            const int top = cellTop + (cellHeight - c.metrics.cy) / 2 + at;
            rects.push_back({cellLeft, top, cellLeft + c.advance, top + t});
            continue;
        }
        // The line is turned clockwise: what lies below the baseline lies to its left.
        const int right = cellLeft + (cellWidth - c.metrics.cy) / 2 + c.metrics.cy - at;
        rects.push_back({right - t, cellTop, right, cellTop + c.advance});
    }
    return rects;
}

// Draws one character centred in its cell, blending the text colour by the ink coverage.
void TextLayout::DrawChar(PixelBuffer& target, const Rect& clip, const Char& c, int cellLeft, int cellTop,
                          int cellWidth, int cellHeight, uint32_t colour) const {
    platform::GlyphImage g = face_->Render(c.bytes);
    // Nothing is drawn for a character whose rendering has no coverage.
    if (g.coverage.empty()) return;
    // The character's own cell (advance along the line, height across it), centred.
    int ownWidth = vertical_ ? c.metrics.cy : c.metrics.cx;
    int ownHeight = vertical_ ? c.metrics.cx : c.metrics.cy;
    int x0 = cellLeft + (cellWidth - ownWidth) / 2 + g.left;
    int y0 = cellTop + (cellHeight - ownHeight) / 2 + g.top;

    const int blue = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, red = colour & 0xFF;
    // Clamping to the clip keeps y - y0 and x - x0 at zero or above, so the coverage index stays
    // inside the glyph image.
    const int yStart = std::max(y0, clip.top), yEnd = std::min(y0 + g.height, clip.bottom);
    const int xStart = std::max(x0, clip.left), xEnd = std::min(x0 + g.width, clip.right);
    for (int y = yStart; y < yEnd; ++y) {
        uint8_t* row = target.Row(y);
        const uint8_t* cov = g.coverage.data() + static_cast<size_t>(y - y0) * g.width;
        for (int x = xStart; x < xEnd; ++x) {
            int a = cov[x - x0];
            if (a == 0) continue;
            uint8_t* p = row + x * 3;
            // Each channel blends as (text × a + old × (255 − a) + 127) / 255, rounded: a = 255
            // gives the text colour exactly, and a = 128 over 0 with text 255 gives 128.
            p[0] = static_cast<uint8_t>((blue * a + p[0] * (255 - a) + 127) / 255);
            p[1] = static_cast<uint8_t>((green * a + p[1] * (255 - a) + 127) / 255);
            p[2] = static_cast<uint8_t>((red * a + p[2] * (255 - a) + 127) / 255);
        }
    }
}

}  // namespace fl
