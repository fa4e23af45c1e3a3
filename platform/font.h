// Fonts for text items: a logical-font record resolved through fontconfig (with the
// program folder's face-name aliases), measured and drawn with FreeType, with HarfBuzz
// choosing the vertical forms of full-width characters in vertical writing.
#pragma once

#include "platform/logfont.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fl::platform {

// Extent and A, B, C widths of one character, in pixels.
struct CharMetrics {
    int cx = 0;  // advance along the line
    int cy = 0;  // cell height across the line (ascent + descent)
    int a = 0;   // space before the ink (negative: the ink overhangs to the left)
    int b = 0;   // width of the ink
    int c = 0;   // space after the ink (negative: overhang to the right)
};

// 8-bit ink coverage of one character, placed relative to the top-left corner of the
// character's cell (its advance along the line by the font's height across it; in vertical
// writing the cell is `height` wide and `advance` tall). Offsets may be negative where the
// ink overhangs the cell.
struct GlyphImage {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // width × height, 0 = no ink, 255 = full ink
};

// Where one character's glyph goes when it is drawn as an outline rather than as pixels
// (a PDF page): the glyph (after vertical substitution), its origin on the baseline relative
// to the top-left corner of the character's cell as GlyphImage places it, and whether it
// lies on its side (turned 90° clockwise about the origin, as half-width characters in
// vertical writing are).
struct GlyphPlacement {
    uint32_t glyph = 0;
    int originX = 0;
    int originY = 0;
    bool turned = false;
};

// The font file behind a face, for programs that draw its outlines themselves.
struct OutlineSource {
    std::string file;
    int index = 0;          // the face's index in a collection
    int emPixels = 0;       // the em height the face was opened at
    bool syntheticBold = false;    // strokes are thickened: the outlines alone are too thin
    bool syntheticItalic = false;  // slanted by x += 0.2 y: the face itself is upright
    bool embeddable = false;       // the font's licence lets documents embed it
};

// The fontconfig file with the face-name aliases; by default "fonts.conf" in the
// executable's folder. Call before the first font is opened.
void SetFontAliasFile(const std::string& path);

class FontFace {
public:
    // Opens the font that a logical-font record names, with an em height in pixels. The face
    // name is code page 932; a leading "@" selects vertical writing. Null when no font can
    // be found or opened (fontconfig always offers some font, so in practice only for a
    // broken installation) or the size is out of range.
    static std::unique_ptr<FontFace> Open(const LogFont& font, int emPixels, std::string* error = nullptr);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool Vertical() const { return vertical_; }
    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    int Height() const { return ascent_ + descent_; }
    // Where underline and strike-out strokes go: their distance below (underline) and above
    // (strike-out) the baseline, and their thickness, in pixels.
    int UnderlineOffset() const { return underlineOffset_; }
    int StrikeOutOffset() const { return strikeOutOffset_; }
    int StrokeThickness() const { return strokeThickness_; }
    // The family fontconfig chose, for diagnostics.
    const std::string& Family() const { return family_; }

    // One character of 1 or 2 bytes of code page 932.
    CharMetrics Measure(std::string_view cp932Char) const;
    GlyphImage Render(std::string_view cp932Char) const;

    // The glyph that a character is drawn with, after vertical substitution (0 = missing).
    uint32_t GlyphIndex(std::string_view cp932Char) const;
    // Where the character's glyph goes in its cell; the same place Render puts its pixels.
    GlyphPlacement Place(std::string_view cp932Char) const;
    const OutlineSource& Outline() const { return outline_; }

private:
    struct Impl;
    explicit FontFace(std::unique_ptr<Impl> impl);
    bool HalfWidth(std::string_view cp932Char) const { return cp932Char.size() == 1; }

    std::unique_ptr<Impl> impl_;
    bool vertical_ = false;
    int ascent_ = 0;
    int descent_ = 0;
    int underlineOffset_ = 0;
    int strikeOutOffset_ = 0;
    int strokeThickness_ = 1;
    std::string family_;
    OutlineSource outline_;
};

}  // namespace fl::platform
