// Character-by-character layout of Japanese text.
#include "editor/text/TextLayout.h"

#include "platform/codepage.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <unordered_map>

namespace fl {

namespace {

constexpr int kVerticalEscapement = 2700;

Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Lengths and positions are summed in 64 bits: a long text in a large font, or a box near the
// ends of the int range (both can come from a file), must not wrap around.
int SaturateToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

// Whether [left, right) x [top, bottom) meets the rectangle.
bool Meets(int64_t left, int64_t top, int64_t right, int64_t bottom, const Rect& r) {
    return std::max<int64_t>(left, r.left) < std::min<int64_t>(right, r.right) &&
           std::max<int64_t>(top, r.top) < std::min<int64_t>(bottom, r.bottom);
}

}  // namespace

void MakeVerticalFace(platform::LogFont& font) {
    std::string face = font.FaceName();
    if (!face.empty() && face[0] == '@') return;
    font.SetFaceName("@" + face);
}

std::vector<std::string> SplitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    for (;;) {
        size_t lf = text.find('\n', pos);
        std::string_view line = text.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line.empty() ? std::string_view(" ") : line);
        if (lf == std::string_view::npos) break;
        pos = lf + 1;
    }
    return lines;
}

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
    int em = static_cast<int>(std::llabs(static_cast<long long>(font_.height)) * dpiY / 720);
    face_ = platform::FontFace::Open(font_, std::max(em, 1));
    lines_.clear();
    if (!face_) return false;

    // Texts repeat their characters: each is measured once.
    std::unordered_map<std::string, platform::CharMetrics> measured;
    for (const std::string& text : SplitTextLines(cp932Text)) {
        Line line;
        int64_t length = 0;
        for (std::string& bytes : SplitLineCharacters(text)) {
            Char c;
            auto known = measured.find(bytes);
            if (known == measured.end()) known = measured.emplace(bytes, face_->Measure(bytes)).first;
            c.metrics = known->second;
            c.bytes = std::move(bytes);
            const platform::CharMetrics& m = c.metrics;
            c.advance = (m.a == 0 && m.b == 0 && m.c == 0) ? m.cx : SaturateToInt(int64_t{m.a} + m.b + m.c);
            length += c.advance;
            line.thickness = std::max(line.thickness, m.cy);
            line.chars.push_back(std::move(c));
        }
        if (!line.chars.empty()) {
            if (line.chars.front().metrics.a < 0) line.leading = SaturateToInt(-int64_t{line.chars.front().metrics.a});
            if (line.chars.back().metrics.c < 0) line.trailing = SaturateToInt(-int64_t{line.chars.back().metrics.c});
        }
        line.length = SaturateToInt(length + line.leading + line.trailing);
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
    const int across = SaturateToInt(int64_t{thickest} * static_cast<int64_t>(lines_.size()));
    return vertical_ ? Size{across, longest} : Size{longest, across};
}

int TextLayout::Overhang() const {
    int o = 0;
    for (const Line& l : lines_) o = std::max(o, l.leading);
    return o;
}

template <typename Visit>
void TextLayout::ForEachCell(const Rect& box, Visit visit) const {
    if (!face_ || lines_.empty()) return;
    const Size size = Measure();
    const int64_t o = Overhang();
    const int64_t n = static_cast<int64_t>(lines_.size());

    if (!vertical_) {
        const int64_t band = size.height / n;
        for (int64_t k = 0; k < n; ++k) {
            const Line& line = lines_[static_cast<size_t>(k)];
            const int64_t top = box.top + band * k, bottom = box.top + band * (k + 1);
            int64_t m = box.left;
            if (alignment_ == 1) m = box.left + (int64_t{box.right} - box.left - line.length) / 2;
            else if (alignment_ == 2) m = int64_t{box.right} - line.length;
            const int64_t left = m + o, right = m + size.width + o;
            if (!Meets(left, top, right, bottom, box)) continue;
            int64_t x = left;
            for (const Char& c : line.chars) {
                visit(c, x, top, int64_t{c.advance}, band);
                x += c.advance;
            }
        }
        return;
    }

    int64_t right = box.right;
    if (centred_) right -= (int64_t{box.right} - box.left - o - size.width) / 2;
    const Rect centred{box.left, box.top, SaturateToInt(right), box.bottom};
    const int64_t band = size.width / n;
    for (int64_t k = 0; k < n; ++k) {
        const Line& line = lines_[static_cast<size_t>(k)];
        const int64_t left = right - band * (k + 1), top = box.top + o;
        if (!Meets(left, top, right - band * k, box.top + int64_t{size.height} + o, centred)) continue;
        int64_t y = top;
        for (const Char& c : line.chars) {
            visit(c, left, y, band, int64_t{c.advance});
            y += c.advance;
        }
    }
}

void TextLayout::DrawInto(PixelBuffer& target, const Rect& box, const Rect& clipIn, uint32_t colour) const {
    if (target.BitsPerPixel() != 24) return;
    const Rect clip = Intersect(clipIn, Rect{0, 0, target.Width(), target.Height()});
    if (clip.IsEmpty()) return;
    const uint8_t bgr[3] = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                            static_cast<uint8_t>(colour)};
    ForEachCell(box, [&](const Char& c, int64_t cellLeft, int64_t cellTop, int64_t cellWidth, int64_t cellHeight) {
        DrawChar(target, clip, c, cellLeft, cellTop, cellWidth, cellHeight, colour);
        for (const Box64& r : StrokeBoxes(c, cellLeft, cellTop, cellWidth, cellHeight)) {
            const int64_t x0 = std::max<int64_t>(r.left, clip.left), x1 = std::min<int64_t>(r.right, clip.right);
            const int64_t y0 = std::max<int64_t>(r.top, clip.top), y1 = std::min<int64_t>(r.bottom, clip.bottom);
            for (int64_t y = y0; y < y1; ++y)
                for (int64_t x = x0; x < x1; ++x) std::copy(bgr, bgr + 3, target.Row(int(y)) + x * 3);
        }
    });
}

void TextLayout::Place(const Rect& box, std::vector<PlacedGlyph>& glyphs, std::vector<Rect>& strokes) const {
    ForEachCell(box, [&](const Char& c, int64_t cellLeft, int64_t cellTop, int64_t cellWidth, int64_t cellHeight) {
        // The character's own cell centred in the line's, as DrawChar places it.
        const int ownWidth = vertical_ ? c.metrics.cy : c.metrics.cx;
        const int ownHeight = vertical_ ? c.metrics.cx : c.metrics.cy;
        PlacedGlyph g;
        g.bytes = c.bytes;
        g.at = face_->Place(c.bytes);
        g.x = SaturateToInt(cellLeft + (cellWidth - ownWidth) / 2 + g.at.originX);
        g.y = SaturateToInt(cellTop + (cellHeight - ownHeight) / 2 + g.at.originY);
        glyphs.push_back(std::move(g));
        for (const Box64& r : StrokeBoxes(c, cellLeft, cellTop, cellWidth, cellHeight))
            strokes.push_back({SaturateToInt(r.left), SaturateToInt(r.top), SaturateToInt(r.right), SaturateToInt(r.bottom)});
    });
}

std::vector<TextLayout::Box64> TextLayout::StrokeBoxes(const Char& c, int64_t cellLeft, int64_t cellTop,
                                                       int64_t cellWidth, int64_t cellHeight) const {
    std::vector<Box64> rects;
    if (!font_.underline && !font_.strikeOut) return rects;
    const int t = face_->StrokeThickness();
    // Offsets across the line from the cell's start side to a stroke below the baseline by d.
    auto across = [&](int below) { return int64_t{face_->Ascent()} + below; };
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0 && !font_.underline) continue;
        if (pass == 1 && !font_.strikeOut) continue;
        const int64_t at = across(pass == 0 ? face_->UnderlineOffset() : -face_->StrikeOutOffset());
        if (!vertical_) {
            const int64_t top = cellTop + (cellHeight - c.metrics.cy) / 2 + at;
            rects.push_back({cellLeft, top, cellLeft + c.advance, top + t});
            continue;
        }
        // The line is turned clockwise: what lies below the baseline lies to its left.
        const int64_t right = cellLeft + (cellWidth - c.metrics.cy) / 2 + c.metrics.cy - at;
        rects.push_back({right - t, cellTop, right, cellTop + c.advance});
    }
    return rects;
}

// Draws one character centred in its cell, blending the text colour by the ink coverage.
void TextLayout::DrawChar(PixelBuffer& target, const Rect& clip, const Char& c, int64_t cellLeft, int64_t cellTop,
                          int64_t cellWidth, int64_t cellHeight, uint32_t colour) const {
    // The character's own cell (advance along the line, height across it), centred.
    const int ownWidth = vertical_ ? c.metrics.cy : c.metrics.cx;
    const int ownHeight = vertical_ ? c.metrics.cx : c.metrics.cy;
    const int64_t ownLeft = cellLeft + (cellWidth - ownWidth) / 2;
    const int64_t ownTop = cellTop + (cellHeight - ownHeight) / 2;
    // A glyph's ink stays within a few of its cells around it: far off the clip, nothing of it
    // can show, and it is not rendered.
    const int64_t reach = 2 * (int64_t{std::abs(c.metrics.cx)} + std::abs(c.metrics.cy)) + 64;
    if (!Meets(ownLeft - reach, ownTop - reach, ownLeft + ownWidth + reach, ownTop + ownHeight + reach, clip)) return;
    platform::GlyphImage g = face_->Render(c.bytes);
    if (g.coverage.empty()) return;
    const int64_t x0 = ownLeft + g.left;
    const int64_t y0 = ownTop + g.top;

    const int blue = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, red = colour & 0xFF;
    const int64_t yStart = std::max<int64_t>(y0, clip.top), yEnd = std::min<int64_t>(y0 + g.height, clip.bottom);
    const int64_t xStart = std::max<int64_t>(x0, clip.left), xEnd = std::min<int64_t>(x0 + g.width, clip.right);
    for (int64_t y = yStart; y < yEnd; ++y) {
        uint8_t* row = target.Row(static_cast<int>(y));
        const uint8_t* cov = g.coverage.data() + static_cast<size_t>(y - y0) * g.width;
        for (int64_t x = xStart; x < xEnd; ++x) {
            int a = cov[x - x0];
            if (a == 0) continue;
            uint8_t* p = row + x * 3;
            p[0] = static_cast<uint8_t>((blue * a + p[0] * (255 - a) + 127) / 255);
            p[1] = static_cast<uint8_t>((green * a + p[1] * (255 - a) + 127) / 255);
            p[2] = static_cast<uint8_t>((red * a + p[2] * (255 - a) + 127) / 255);
        }
    }
}

}  // namespace fl
