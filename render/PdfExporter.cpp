// The book as a PDF on cairo's PDF surface: painted page images beneath, JPEG photos as they
// are and text as text on top.
#include "render/PdfExporter.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <numbers>
#include <optional>
#include <vector>

#include "editor/EditorGeometry.h"
#include "editor/PhotoItem.h"
#include "editor/TextItem.h"
#include "editor/VerticalTextItem.h"
#include "editor/text/TextDrawing.h"
#include "editor/text/TextLayout.h"
#include "editor/ImageDecode.h"
#include "imaging/Dib.h"
#include "imaging/JpegImage.h"
#include "imaging/JpegReader.h"
#include "model/AtomicFileWriter.h"
#include "model/Book.h"
#include "platform/codepage.h"
#include "platform/fs.h"
#include "render/PixelView.h"

namespace fl {

namespace {

// cairo's image surfaces are limited to this many pixels a side.
constexpr int kMaxCairoSide = 32767;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

struct FontFaceDeleter {
    void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
using FontFacePtr = std::unique_ptr<cairo_font_face_t, FontFaceDeleter>;

void DestroyBytes(void* bytes) { delete static_cast<std::vector<uint8_t>*>(bytes); }

// Hands the JPEG bytes to the surface, which embeds them instead of its pixels.
bool AttachJpeg(cairo_surface_t* surface, std::vector<uint8_t> jpeg) {
    auto* owned = new std::vector<uint8_t>(std::move(jpeg));
    const cairo_status_t st = cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_JPEG, owned->data(),
                                                          owned->size(), DestroyBytes, owned);
    if (st != CAIRO_STATUS_SUCCESS) {
        delete owned;
        return false;
    }
    return true;
}

// The file of a photo when a PDF can embed it as it is and show exactly what the page image
// shows: a JPEG of grey or YCbCr/RGB samples, stored upright, of the size the photo has.
std::optional<std::vector<uint8_t>> PassThroughJpeg(const PhotoItem& photo) {
    if (!photo.IsValid() || photo.GetAngle() % 360 != 0) return std::nullopt;
    if (photo.GetCrop() != Rect{0, 0, photo.ImageWidth(), photo.ImageHeight()}) return std::nullopt;
    if (photo.ImageWidth() > kMaxCairoSide || photo.ImageHeight() > kMaxCairoSide) return std::nullopt;
    auto bytes = platform::ReadFileBytes(photo.Source(), static_cast<size_t>(kMaxPictureFileBytes));
    if (!bytes) return std::nullopt;
    JpegReader reader;
    if (reader.OpenMemory(*bytes) != ImageStatus::Ok || reader.ReadHeader() != ImageStatus::Ok) return std::nullopt;
    const JpegInfo& info = reader.Info();
    if (info.components != 1 && info.components != 3) return std::nullopt;
    if (info.orientation != 1 || info.width != photo.ImageWidth() || info.height != photo.ImageHeight())
        return std::nullopt;
    return bytes;
}

// A text item's layout when the PDF can carry it as text: a font that may be embedded and
// whose outlines are what the page image shows (no thickening for bold).
std::unique_ptr<TextLayout> TextLayoutFor(const TextItem& text, bool cover) {
    auto layout = std::make_unique<TextLayout>();
    if (!text.MakeLayout(*layout, cover) || !layout->Face()) return nullptr;
    const platform::OutlineSource& source = layout->Face()->Outline();
    if (!source.embeddable || source.syntheticBold || source.file.empty()) return nullptr;
    return layout;
}

// One item of a surface and how the PDF draws it.
struct Layer {
    const PageItem* item = nullptr;
    std::optional<std::vector<uint8_t>> jpeg;  // a photo embedded as its file
    std::unique_ptr<TextLayout> text;          // a text item written as text
    bool Native() const { return jpeg.has_value() || text != nullptr; }
};

// What a painted item covers on the surface.
Rect PaintedExtent(const PageItem& item) {
    if (const auto* photo = dynamic_cast<const PhotoItem*>(&item)) {
        const Rect r = TurnedRect(photo->UnturnedRect(), photo->GetAngle());
        return {r.left - 1, r.top - 1, AddSaturated(r.right, 1), AddSaturated(r.bottom, 1)};
    }
    return item.PlacementRect();
}

// Decides, from the top item down, which items the PDF draws itself: those that can be, and
// on which no painted item lies.
std::vector<Layer> PlanLayers(const std::vector<const PageItem*>& items, bool cover) {
    std::vector<Layer> layers(items.size());
    std::vector<Rect> paintedAbove;
    for (size_t k = items.size(); k-- > 0;) {
        Layer& layer = layers[k];
        layer.item = items[k];
        const Rect extent = PaintedExtent(*items[k]);
        const bool covered = std::any_of(paintedAbove.begin(), paintedAbove.end(),
                                         [&](const Rect& r) { return !IntersectRect(r, extent).IsEmpty(); });
        if (!covered) {
            if (const auto* photo = dynamic_cast<const PhotoItem*>(items[k]))
                layer.jpeg = PassThroughJpeg(*photo);
            else if (const auto* text = dynamic_cast<const TextItem*>(items[k]))
                layer.text = TextLayoutFor(*text, cover);
        }
        if (!layer.Native()) paintedAbove.push_back(extent);
    }
    return layers;
}

// Writes the PDF stream into the atomic writer.
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
    auto* writer = static_cast<AtomicFileWriter*>(closure);
    return writer->Write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

class PdfWriter {
public:
    PdfWriter(CBook& book, bool parallel, PdfExporter::Stats& stats)
        : book_(book), painter_(book), stats_(stats) {
        painter_.SetParallel(parallel);
    }

    ~PdfWriter() {
        // The font faces outlive the context only as long as the surface needs them.
        cr_.reset();
        pdf_.reset();
    }

    bool Begin(AtomicFileWriter& out, Size firstPage, int dpi) {
        pdf_.reset(cairo_pdf_surface_create_for_stream(WriteToFile, &out, Points(firstPage.width, dpi),
                                                       Points(firstPage.height, dpi)));
        if (cairo_surface_status(pdf_.get()) != CAIRO_STATUS_SUCCESS) return false;
        cairo_pdf_surface_set_metadata(pdf_.get(), CAIRO_PDF_METADATA_CREATOR, "Foliant");
        cr_.reset(cairo_create(pdf_.get()));
        return cairo_status(cr_.get()) == CAIRO_STATUS_SUCCESS;
    }

    // Paints the surface without the items the PDF draws itself and writes pages of it: one
    // page per left edge in `pageLefts`, each pageWidth wide.
    bool WriteSurface(const std::vector<const PageItem*>& items, bool cover, Size size, int dpi,
                      const std::vector<int>& pageLefts, int pageWidth, const std::function<void(PixelBuffer&)>& paint) {
        std::vector<Layer> layers = PlanLayers(items, cover);
        painter_.SetSkip([&](const PageItem& item) {
            const auto it = std::find_if(layers.begin(), layers.end(), [&](const Layer& l) { return l.item == &item; });
            return it != layers.end() && it->Native();
        });
        CDib surface;
        if (!surface.Create(size.width, -size.height, 24)) throw std::bad_alloc();
        paint(surface);
        painter_.SetSkip({});

        // One embedded image per photo, shared by the pages it reaches.
        std::map<const PageItem*, SurfacePtr> photos;
        for (const int left : pageLefts) {
            const int from = std::clamp(left, 0, std::max(0, size.width - pageWidth));
            const int width = std::min(pageWidth, size.width);
            if (!NewPage({width, size.height}, dpi)) return false;
            cairo_t* cr = cr_.get();
            cairo_save(cr);
            cairo_scale(cr, 72.0 / dpi, 72.0 / dpi);
            cairo_translate(cr, -from, 0);
            cairo_rectangle(cr, from, 0, width, size.height);
            cairo_clip(cr);

            const PixelView page(surface, {from, 0, from + width, size.height});
            if (!DrawPageImage(page, from, dpi)) return false;
            const Rect pageRect{from, 0, from + width, size.height};
            for (Layer& layer : layers) {
                if (layer.jpeg) {
                    DrawPhoto(layer, photos, pageRect);
                    continue;
                }
                if (layer.text) DrawText(layer);
            }
            cairo_restore(cr);
            ++stats_.pages;
            if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) return false;
        }
        for (const Layer& layer : layers) {
            const bool photo = dynamic_cast<const PhotoItem*>(layer.item) != nullptr;
            if (photo) ++(layer.jpeg ? stats_.photosEmbedded : stats_.photosPainted);
            else ++(layer.text ? stats_.textsAsText : stats_.textsPainted);
        }
        return true;
    }

    bool Finish() {
        if (started_) cairo_show_page(cr_.get());
        cr_.reset();
        cairo_surface_finish(pdf_.get());
        return cairo_surface_status(pdf_.get()) == CAIRO_STATUS_SUCCESS;
    }

    SurfacePainter& Painter() { return painter_; }

private:
    static double Points(int pixels, int dpi) { return pixels * 72.0 / dpi; }

    bool NewPage(Size size, int dpi) {
        if (started_) cairo_show_page(cr_.get());
        started_ = true;
        cairo_pdf_surface_set_size(pdf_.get(), Points(size.width, dpi), Points(size.height, dpi));
        return cairo_status(cr_.get()) == CAIRO_STATUS_SUCCESS;
    }

    // The painted page as a JPEG image filling the page.
    bool DrawPageImage(const PixelBuffer& page, int left, int dpi) {
        std::vector<uint8_t> jpeg;
        if (!CJpegImage::Encode(page, PdfExporter::kPageImageQuality, dpi, dpi, jpeg)) return false;
        SurfacePtr image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, page.Width(), page.Height()));
        if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
        // The pixels too, for any reader of the surface that does not take the JPEG.
        unsigned char* data = cairo_image_surface_get_data(image.get());
        const int stride = cairo_image_surface_get_stride(image.get());
        for (int y = 0; y < page.Height(); ++y) {
            const uint8_t* src = page.Row(y);
            auto* dst = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
            for (int x = 0; x < page.Width(); ++x, src += 3)
                dst[x] = 0xFF000000u | uint32_t{src[2]} << 16 | uint32_t{src[1]} << 8 | src[0];
        }
        cairo_surface_mark_dirty(image.get());
        if (!AttachJpeg(image.get(), std::move(jpeg))) return false;
        cairo_set_source_surface(cr_.get(), image.get(), left, 0);
        cairo_paint(cr_.get());
        return true;
    }

    void DrawPhoto(Layer& layer, std::map<const PageItem*, SurfacePtr>& photos, const Rect& pageRect) {
        const auto& photo = static_cast<const PhotoItem&>(*layer.item);
        const Rect dest = photo.UnturnedRect();
        if (IntersectRect(dest, pageRect).IsEmpty() || dest.IsEmpty()) return;
        SurfacePtr& image = photos[layer.item];
        if (!image) {
            // The pixels are never read: the PDF takes the JPEG, and an opaque surface needs
            // no look at its alpha. The untouched memory is not even paged in.
            image.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, photo.ImageWidth(), photo.ImageHeight()));
            if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
            if (!AttachJpeg(image.get(), *layer.jpeg)) throw std::bad_alloc();
        }
        cairo_t* cr = cr_.get();
        cairo_save(cr);
        cairo_rectangle(cr, dest.left, dest.top, dest.Width(), dest.Height());
        cairo_clip(cr);
        cairo_translate(cr, dest.left, dest.top);
        cairo_scale(cr, double(dest.Width()) / photo.ImageWidth(), double(dest.Height()) / photo.ImageHeight());
        cairo_set_source_surface(cr, image.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
    }

    cairo_font_face_t* FontFor(const platform::OutlineSource& source) {
        const std::string key = source.file + '\n' + std::to_string(source.index);
        FontFacePtr& face = fonts_[key];
        if (!face) {
            FcPattern* pattern = FcPatternCreate();
            FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(source.file.c_str()));
            FcPatternAddInteger(pattern, FC_INDEX, source.index);
            face.reset(cairo_ft_font_face_create_for_pattern(pattern));
            FcPatternDestroy(pattern);
        }
        return face.get();
    }

    void DrawText(Layer& layer) {
        const auto& item = static_cast<const TextItem&>(*layer.item);
        const TextLayout& layout = *layer.text;
        const Rect& box = item.PlacementRect();
        const Rect where = layout.Vertical() ? CentreVertically(box, layout.Measure().height) : box;
        std::vector<PlacedGlyph> glyphs;
        std::vector<Rect> strokes;
        layout.Place(where, glyphs, strokes);

        const platform::OutlineSource& source = layout.Face()->Outline();
        const uint32_t colour = item.Properties().colour;
        cairo_t* cr = cr_.get();
        cairo_save(cr);
        cairo_rectangle(cr, box.left, box.top, box.Width(), box.Height());
        cairo_clip(cr);
        cairo_set_source_rgb(cr, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                             ((colour >> 16) & 0xFF) / 255.0);
        cairo_set_font_face(cr, FontFor(source));
        cairo_matrix_t matrix;
        const double em = source.emPixels;
        // The face's own slant is missing: shear as the page image does (x += 0.2 y, y up).
        cairo_matrix_init(&matrix, em, 0, source.syntheticItalic ? -0.2 * em : 0, em, 0, 0);
        cairo_set_font_matrix(cr, &matrix);

        // Runs of upright glyphs go out together, each glyph its own cluster of its text;
        // glyphs on their side one by one, turned about their origin.
        std::vector<cairo_glyph_t> run;
        std::vector<cairo_text_cluster_t> clusters;
        std::string text;
        auto flush = [&] {
            if (run.empty()) return;
            cairo_show_text_glyphs(cr, text.data(), static_cast<int>(text.size()), run.data(),
                                   static_cast<int>(run.size()), clusters.data(), static_cast<int>(clusters.size()),
                                   cairo_text_cluster_flags_t(0));
            run.clear();
            clusters.clear();
            text.clear();
        };
        for (const PlacedGlyph& g : glyphs) {
            std::string utf8 = platform::Cp932ToUtf8Lossy(g.bytes);
            if (utf8.empty()) utf8 = "?";
            if (g.at.turned) {
                flush();
                cairo_save(cr);
                cairo_translate(cr, g.x, g.y);
                cairo_rotate(cr, std::numbers::pi / 2);
                const cairo_glyph_t one{g.at.glyph, 0, 0};
                const cairo_text_cluster_t cluster{static_cast<int>(utf8.size()), 1};
                cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), &one, 1, &cluster, 1,
                                       cairo_text_cluster_flags_t(0));
                cairo_restore(cr);
                continue;
            }
            run.push_back({g.at.glyph, double(g.x), double(g.y)});
            clusters.push_back({static_cast<int>(utf8.size()), 1});
            text += utf8;
        }
        flush();
        for (const Rect& r : strokes) cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
        cairo_fill(cr);
        cairo_restore(cr);
    }

    CBook& book_;
    SurfacePainter painter_;
    PdfExporter::Stats& stats_;
    std::map<std::string, FontFacePtr> fonts_;
    SurfacePtr pdf_;
    ContextPtr cr_;
    bool started_ = false;
};

}  // namespace

PdfExporter::PdfExporter(CBook& book) : book_(book) {}

RenderResult PdfExporter::Export(const std::string& path, Progress* progress) {
    stats_ = Stats();
    CPageSet& pages = book_.Pages();
    if (progress) {
        progress->SetRange(0, pages.SpreadCount() + 1);
        progress->SetStep(1);
    }
    AtomicFileWriter out;
    if (!out.Begin(path)) return RenderResult::kWriteFailed;
    try {
        PdfWriter writer(book_, parallel_, stats_);
        const int coverDpi = book_.Format().CoverResolution();
        const int pageDpi = book_.Format().PageResolution();
        const Size coverSize = writer.Painter().CoverSize();
        if (!writer.Begin(out, coverSize, coverDpi)) return RenderResult::kNoMemory;

        // The cover: its items and the spine title on top.
        CCoverPart& cover = book_.Cover();
        std::vector<const PageItem*> coverItems;
        for (const auto& item : cover.CoverPage().Items()) coverItems.push_back(item.get());
        if (const VerticalTextItem* spine = cover.SpineTitle()) coverItems.push_back(spine);
        bool ok = writer.WriteSurface(coverItems, true, coverSize, coverDpi, {0}, coverSize.width,
                                      [&](PixelBuffer& s) { writer.Painter().PaintCover(s); });
        if (!ok) return out.Failed() ? RenderResult::kWriteFailed : RenderResult::kNoMemory;
        if (progress) {
            progress->StepIt();
            if (progress->CancelRequested()) return RenderResult::kCancelled;
        }

        const Size spreadSize = writer.Painter().SpreadSize();
        const int pageWidth = spreadSize.width / 2;
        const Rect& spreadRect = book_.Format().Spread();
        for (int s = 0; s < pages.SpreadCount(); ++s) {
            CanvasPage& canvas = *pages.SpreadAt(s);
            std::vector<const PageItem*> items;
            for (const auto& item : canvas.Items()) items.push_back(item.get());
            const int left = canvas.PageRect().left - spreadRect.left;
            std::vector<int> lefts{left};
            if (canvas.HalfMode() == kHalfBoth || canvas.HalfMode() == kHalfCover)
                lefts.push_back(left + canvas.PageRect().Width() / 2);
            ok = writer.WriteSurface(items, false, spreadSize, pageDpi, lefts, pageWidth,
                                     [&](PixelBuffer& surface) { writer.Painter().PaintSpread(s, surface, false); });
            if (!ok) return out.Failed() ? RenderResult::kWriteFailed : RenderResult::kNoMemory;
            if (progress) {
                progress->StepIt();
                if (progress->CancelRequested()) return RenderResult::kCancelled;
            }
        }
        if (!writer.Finish()) return out.Failed() ? RenderResult::kWriteFailed : RenderResult::kNoMemory;
    } catch (const std::bad_alloc&) {
        return RenderResult::kNoMemory;
    }
    return out.Commit() ? RenderResult::kDone : RenderResult::kWriteFailed;
}

}  // namespace fl
