// Lays out code-page-932 text character by character, horizontally or in vertical
// columns, measures it and draws it into a 24-bit bitmap. One layout serves one
// measurement or drawing; nothing of it is stored.
#pragma once

#include "imaging/Geometry.h"
#include "imaging/PixelBuffer.h"
#include "platform/font.h"
#include "platform/logfont.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fl {

// Gives a face name the "@" of vertical writing when it has none.
void MakeVerticalFace(platform::LogFont& font);

// Splits text into lines at each line feed; a carriage return before it is dropped and an
// empty line becomes one space, so that it keeps its height.
std::vector<std::string> SplitTextLines(std::string_view cp932Text);
// Splits a line into characters of one or two bytes (half-width katakana are one byte).
std::vector<std::string> SplitLineCharacters(std::string_view line);

// One character of a layout as an outline would draw it: the glyph's origin on the target.
struct PlacedGlyph {
    std::string bytes;  // the CP932 character
    platform::GlyphPlacement at;
    int x = 0;
    int y = 0;
};

class TextLayout {
public:
    // Copies the font and splits the text. The font's height is in tenths of a point on a
    // surface of `dpiY` pixels per inch (em height in pixels = |height| × dpiY / 720). A face
    // name starting with "@" lays the text out in vertical columns (escapement 2700).
    // False when no font can be opened for the record.
    bool Set(int dpiY, const platform::LogFont& font, std::string_view cp932Text);

    void SetColour(uint32_t colour) { colour_ = colour; }  // 0x00BBGGRR
    void SetCentred(bool centred) { centred_ = centred; }
    void SetAlignment(int alignment) { alignment_ = alignment; }  // 0 left, 1 centre, 2 right

    bool Vertical() const { return vertical_; }
    const platform::LogFont& Font() const { return font_; }
    int LineCount() const { return static_cast<int>(lines_.size()); }

    // Width and height of the whole text.
    Size Measure() const;
    // The greatest leading overhang of any line.
    int Overhang() const;

    // Draws every line into the box on a 24-bit target, touching no pixel outside `clip`,
    // in the layout's colour or the one given.
    void DrawInto(PixelBuffer& target, const Rect& box, const Rect& clip) const { DrawInto(target, box, clip, colour_); }
    void DrawInto(PixelBuffer& target, const Rect& box, const Rect& clip, uint32_t colour) const;

    // Where DrawInto would draw: every character's glyph and the underline and strike-out
    // rectangles, unclipped. For drawing the text as outlines (PDF pages).
    void Place(const Rect& box, std::vector<PlacedGlyph>& glyphs, std::vector<Rect>& strokes) const;
    // The face the layout measures with; null when Set failed.
    const platform::FontFace* Face() const { return face_.get(); }

private:
    struct Char {
        std::string bytes;
        platform::CharMetrics metrics;
        int advance = 0;
    };
    struct Line {
        std::vector<Char> chars;
        int leading = 0;   // overhang before the first character
        int trailing = 0;  // overhang after the last character
        int length = 0;    // along the line: advances and overhangs
        int thickness = 0; // across the line: the tallest character cell
    };
    void DrawChar(PixelBuffer& target, const Rect& clip, const Char& c, int cellLeft, int cellTop, int cellWidth,
                  int cellHeight, uint32_t colour) const;
    // Underline and strike-out of one character's cell, as the font record asks.
    std::vector<Rect> StrokeRects(const Char& c, int cellLeft, int cellTop, int cellWidth, int cellHeight) const;
    // Calls visit(char, cellLeft, cellTop, cellWidth, cellHeight) for every character laid
    // into the box, line by line.
    template <typename Visit>
    void ForEachCell(const Rect& box, Visit visit) const;

    platform::LogFont font_;
    std::unique_ptr<platform::FontFace> face_;
    std::vector<Line> lines_;
    uint32_t colour_ = 0;
    bool vertical_ = false;
    bool centred_ = false;
    int alignment_ = 0;
};

}  // namespace fl
