// PdfExporter: the whole book as one PDF file, the cover first and then every page, each at
// its print size (the cover at the cover resolution, the pages at the page resolution).
//
// A page is what the order's page image shows, built in layers so that the file keeps what
// it can of the originals:
//   - photos placed unturned and uncropped from a JPEG file are embedded as that file, byte
//     for byte (no second encoding), scaled by the page;
//   - text items whose font may be embedded are real text (selectable, searchable) in that
//     font, glyph for glyph where the page image puts them;
//   - everything else (the background, turned or cropped photos, text in fonts that forbid
//     embedding or that are thickened for bold) is painted into the page image as the order
//     renders it, which is embedded as a JPEG beneath.
// An item that a painted item lies on keeps to the painted image as well, so that the
// stacking order is the page image's.
//
// The file is written through a temporary file and renamed when complete: a cancelled or
// failed export leaves whatever was at the path before.
//
//   PdfExporter exporter(book);
//   RenderResult r = exporter.Export("/home/me/book.pdf", &progress);
#pragma once

#include <string>

#include "render/PageRenderer.h"
#include "upload/Progress.h"

namespace fl {

class CBook;

class PdfExporter {
public:
    // The quality of the painted page images.
    static constexpr int kPageImageQuality = 92;

    // What the last export put into the file.
    struct Stats {
        int pages = 0;             // PDF pages, the cover included
        int photosEmbedded = 0;    // photo placements that embed their JPEG file as it is
        int photosPainted = 0;     // photo placements painted into the page image
        int textsAsText = 0;       // text items (and the spine title) written as text
        int textsPainted = 0;      // text items painted into the page image
    };

    explicit PdfExporter(CBook& book);

    // Photos are prepared on two threads (on by default).
    void SetParallel(bool on) { parallel_ = on; }

    // Writes the PDF. The progress gets (spread count + 1) steps of 1, one after the cover
    // and one after each spread; a cancel seen after a step ends the export (kCancelled) and
    // nothing is written.
    RenderResult Export(const std::string& path, Progress* progress);

    const Stats& LastStats() const { return stats_; }

private:
    CBook& book_;
    bool parallel_ = true;
    Stats stats_;
};

}  // namespace fl
