// Fonts for text items: fontconfig, FreeType and HarfBuzz.
#include "platform/font.h"

#include "platform/codepage.h"
#include "platform/fs.h"
#include "platform/paths.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace fl::platform {

namespace {

constexpr int kMaxEmPixels = 8192;  // 400 points at 1200 dpi is well inside

// FreeType's library and fontconfig's configuration are shared by all faces; creating
// and destroying faces goes through this lock.
std::mutex g_mutex;
FT_Library g_library = nullptr;
FcConfig* g_config = nullptr;
std::string g_aliasFile;

bool EnsureLibraries(std::string* error) {
    if (!g_library && FT_Init_FreeType(&g_library) != 0) {
        g_library = nullptr;
        if (error) *error = "FreeType cannot be initialised";
        return false;
    }
    if (!g_config) {
        g_config = FcInitLoadConfigAndFonts();
        if (!g_config) {
            if (error) *error = "fontconfig cannot be initialised";
            return false;
        }
        std::string alias = g_aliasFile;
        if (alias.empty()) alias = ExecutableFolder().value_or("") + "fonts.conf";
        if (IsRegularFile(alias))
            FcConfigParseAndLoad(g_config, reinterpret_cast<const FcChar8*>(alias.c_str()), FcFalse);
    }
    return true;
}

// The Unicode code point of one CP932 character ('?' when it has none).
uint32_t CodePoint(std::string_view cp932Char) {
    std::string u = Cp932ToUtf8Lossy(cp932Char);
    if (u.empty()) return '?';
    auto b = reinterpret_cast<const unsigned char*>(u.data());
    if (b[0] < 0x80) return b[0];
    if ((b[0] & 0xE0) == 0xC0 && u.size() >= 2) return (b[0] & 0x1Fu) << 6 | (b[1] & 0x3Fu);
    if ((b[0] & 0xF0) == 0xE0 && u.size() >= 3) return (b[0] & 0x0Fu) << 12 | (b[1] & 0x3Fu) << 6 | (b[2] & 0x3Fu);
    if ((b[0] & 0xF8) == 0xF0 && u.size() >= 4)
        return (b[0] & 0x07u) << 18 | (b[1] & 0x3Fu) << 12 | (b[2] & 0x3Fu) << 6 | (b[3] & 0x3Fu);
    return '?';
}

int Round26(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }
int Floor26(FT_Pos v) { return static_cast<int>(v >> 6); }
int Ceil26(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

}  // namespace

void SetFontAliasFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_aliasFile = path;
}

struct FontFace::Impl {
    FT_Face face = nullptr;
    hb_font_t* hb = nullptr;
    FT_Pos boldStrength = 0;  // 26.6 pixels added to every stroke; 0 for none
    bool italic = false;      // slanted by a shear when the face itself is upright
    bool vertical = false;

    ~Impl() {
        if (hb) hb_font_destroy(hb);
        std::lock_guard<std::mutex> lock(g_mutex);
        if (face) FT_Done_Face(face);
    }

    // Loads a glyph's outline with the synthetic bold and italic applied; false when the
    // glyph cannot be loaded.
    bool Load(uint32_t glyph, FT_Pos* advance) const {
        if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
        FT_GlyphSlot slot = face->glyph;
        *advance = slot->advance.x;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return true;
        if (italic) {
            FT_Matrix shear{0x10000, 0x3333, 0, 0x10000};  // x += 0.2 y
            FT_Outline_Transform(&slot->outline, &shear);
        }
        if (boldStrength) {
            FT_Outline_EmboldenXY(&slot->outline, boldStrength, 0);
            *advance += boldStrength;
        }
        return true;
    }
};

FontFace::FontFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Open(const LogFont& font, int emPixels, std::string* error) {
    if (emPixels <= 0 || emPixels > kMaxEmPixels) {
        if (error) *error = "font size out of range";
        return nullptr;
    }
    std::string name = font.FaceName();
    bool vertical = !name.empty() && name[0] == '@';
    if (vertical) name.erase(0, 1);
    std::string family = Cp932ToUtf8Lossy(name);

    auto impl = std::make_unique<Impl>();
    impl->vertical = vertical;
    std::string file;
    int index = 0;
    int matchedWeight = FC_WEIGHT_REGULAR;
    int matchedSlant = FC_SLANT_ROMAN;
    FcBool embolden = FcFalse;
    bool sheared = false;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!EnsureLibraries(error)) return nullptr;
        FcPattern* pattern = FcPatternCreate();
        if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcPatternAddInteger(pattern, FC_WEIGHT, font.weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcConfigSubstitute(g_config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(g_config, pattern, &result);
        FcPatternDestroy(pattern);
        FcChar8* path = nullptr;
        FcChar8* matchedFamily = nullptr;
        if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            file = reinterpret_cast<const char*>(path);
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
            FcPatternGetInteger(match, FC_SLANT, 0, &matchedSlant);
            // fontconfig answers a bold request for a face without a bold with the regular
            // face, reported as bold and marked for emboldening: the strokes are ours to add.
            FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
            // The same for italic: an upright face reported as oblique, with a shear to apply.
            FcMatrix* matrix = nullptr;
            sheared = FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix && matrix->xy != 0;
            if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch)
                family = reinterpret_cast<const char*>(matchedFamily);
        }
        if (match) FcPatternDestroy(match);
        if (file.empty() || FT_New_Face(g_library, file.c_str(), index, &impl->face) != 0) {
            impl->face = nullptr;
            if (error) *error = "no font for \"" + family + "\"";
            return nullptr;
        }
    }
    if (FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(emPixels)) != 0) {
        if (error) *error = "font cannot be scaled";
        return nullptr;
    }
    impl->hb = hb_ft_font_create_referenced(impl->face);
    if (font.weight >= 600 && (matchedWeight < FC_WEIGHT_DEMIBOLD || embolden)) impl->boldStrength = std::max<FT_Pos>(64, emPixels * 64 / 24);
    impl->italic = font.italic && (matchedSlant == FC_SLANT_ROMAN || sheared);

    // The cell height follows the Windows metrics of the face when it has them.
    int ascent, descent;
    const FT_Face face = impl->face;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && face->units_per_EM && (os2->usWinAscent || os2->usWinDescent)) {
        ascent = static_cast<int>(std::lround(double(os2->usWinAscent) * emPixels / face->units_per_EM));
        descent = static_cast<int>(std::lround(double(os2->usWinDescent) * emPixels / face->units_per_EM));
    } else {
        ascent = Ceil26(face->size->metrics.ascender);
        descent = Ceil26(-face->size->metrics.descender);
    }

    // Stroke places from the font's own tables where it has them.
    int thickness = face->units_per_EM ? static_cast<int>(std::lround(double(face->underline_thickness) * emPixels / face->units_per_EM)) : 0;
    int underline = face->units_per_EM ? static_cast<int>(std::lround(-double(face->underline_position) * emPixels / face->units_per_EM)) : 0;
    int strikeOut = (os2 && os2->version != 0xFFFF && face->units_per_EM)
                        ? static_cast<int>(std::lround(double(os2->yStrikeoutPosition) * emPixels / face->units_per_EM))
                        : ascent / 3;

    std::unique_ptr<FontFace> result(new FontFace(std::move(impl)));
    result->underlineOffset_ = std::max(1, underline);
    result->strikeOutOffset_ = std::max(1, strikeOut);
    result->strokeThickness_ = std::max(1, thickness);
    result->vertical_ = vertical;
    result->ascent_ = ascent;
    result->descent_ = descent;
    result->family_ = family;
    OutlineSource& outline = result->outline_;
    outline.file = file;
    outline.index = index;
    outline.emPixels = emPixels;
    outline.syntheticBold = result->impl_->boldStrength != 0;
    outline.syntheticItalic = result->impl_->italic;
    // fsType: the value 2 in the low bits forbids embedding; bit 9 allows bitmaps only.
    const unsigned fsType = (os2 && os2->version != 0xFFFF) ? os2->fsType : 0u;
    outline.embeddable = (fsType & 0x000Fu) != 0x0002u && (fsType & 0x0200u) == 0;
    return result;
}

uint32_t FontFace::GlyphIndex(std::string_view cp932Char) const {
    uint32_t cp = CodePoint(cp932Char);
    if (!(vertical_ && !HalfWidth(cp932Char))) return FT_Get_Char_Index(impl_->face, cp);
    // Full-width characters in a vertical column take the font's vertical forms.
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, &cp, 1, 0, 1);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, HB_SCRIPT_HIRAGANA);
    hb_buffer_set_language(buffer, hb_language_from_string("ja", -1));
    static const hb_feature_t features[] = {
        {HB_TAG('v', 'e', 'r', 't'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('v', 'r', 't', '2'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    };
    hb_shape(impl_->hb, buffer, features, 2);
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    uint32_t glyph = count ? info[0].codepoint : 0;
    hb_buffer_destroy(buffer);
    return glyph;
}

CharMetrics FontFace::Measure(std::string_view cp932Char) const {
    CharMetrics m;
    m.cy = Height();
    FT_Pos advance = 0;
    if (!impl_->Load(GlyphIndex(cp932Char), &advance)) return m;
    m.cx = Round26(advance);
    FT_GlyphSlot slot = impl_->face->glyph;
    FT_BBox box{};
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) FT_Outline_Get_CBox(&slot->outline, &box);
    if (box.xMax <= box.xMin) {
        // No ink (a space): all of the advance is the black box, as the system reports it.
        m.a = 0;
        m.b = m.cx;
        m.c = 0;
        return m;
    }
    m.a = Floor26(box.xMin);
    m.b = Ceil26(box.xMax) - m.a;
    m.c = m.cx - m.a - m.b;
    return m;
}

GlyphPlacement FontFace::Place(std::string_view cp932Char) const {
    GlyphPlacement p;
    p.glyph = GlyphIndex(cp932Char);
    if (vertical_ && HalfWidth(cp932Char)) {
        // Render turns the upright cell clockwise: its baseline origin (0, ascent) lands at
        // (descent, 0) of the turned cell.
        p.originX = descent_;
        p.originY = 0;
        p.turned = true;
        return p;
    }
    p.originY = ascent_;
    if (vertical_) {
        FT_Pos advance = 0;
        const int adv = impl_->Load(p.glyph, &advance) ? Round26(advance) : 0;
        p.originX = (Height() - adv) / 2;
        p.originY += (adv - Height()) / 2;
    }
    return p;
}

GlyphImage FontFace::Render(std::string_view cp932Char) const {
    GlyphImage g;
    FT_Pos advance = 0;
    if (!impl_->Load(GlyphIndex(cp932Char), &advance)) return g;
    FT_GlyphSlot slot = impl_->face->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return g;

    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    const int adv = Round26(advance);
    // Where the ink sits in an upright cell of adv × Height() with the baseline at the ascent.
    int left = slot->bitmap_left;
    int top = ascent_ - slot->bitmap_top;
    auto src = [&](int x, int y) { return bm.buffer[static_cast<ptrdiff_t>(y) * bm.pitch + x]; };

    if (vertical_ && HalfWidth(cp932Char)) {
        // Half-width characters lie on their side: the upright cell turned 90° clockwise
        // becomes a cell Height() wide and adv tall.
        g.width = h;
        g.height = w;
        g.left = Height() - (top + h);
        g.top = left;
        g.coverage.resize(static_cast<size_t>(g.width) * g.height);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) g.coverage[static_cast<size_t>(y) * g.width + x] = src(y, h - 1 - x);
        return g;
    }
    if (vertical_) {
        // Upright in a cell Height() wide and adv tall: centre the adv × Height() box in it.
        left += (Height() - adv) / 2;
        top += (adv - Height()) / 2;
    }
    g.left = left;
    g.top = top;
    g.width = w;
    g.height = h;
    g.coverage.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        std::copy(bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch, bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch + w,
                  g.coverage.begin() + static_cast<ptrdiff_t>(y) * w);
    return g;
}

}  // namespace fl::platform
