// PageRenderer: the JPEG files made from a book. For an order: the cover image "0000.jpg" and
// one image per page, "0001.jpg" on, each page cut from its painted spread; for the screens:
// one preview image of the cover or of a spread in the preview folder.
//
// Every surface is painted once at full output resolution (SurfacePainter) and then split or
// scaled. While pages are written the renderer holds one spread surface, made once and
// reused; the pages are encoded straight out of it (the left and right page side by side), so
// memory stays below one spread plus one page. Files are written with a byte cap met by
// lowering the JPEG quality and carry their resolution in the JFIF header: the cover
// resolution for the cover and cover previews, the page resolution for pages and spread
// previews.
//
//   PageRenderer renderer(book);
//   std::vector<std::string> files;
//   RenderResult r = renderer.RenderUploadFiles(tempFolder, files, &progress);
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "imaging/Geometry.h"
#include "render/SurfacePainter.h"
#include "upload/Progress.h"

namespace fl {

class CBook;

enum class RenderResult {
    kDone = 0,
    kCancelled,    // the user cancelled between two spreads; the files written so far stay
    kNoMemory,     // a surface could not be made, or memory ran out while painting
    kWriteFailed,  // a file could not be written; the files written before it stay
    kBadRequest,   // a width request whose image would be too large, or no such spread
};

const char* RenderResultName(RenderResult result);

class PageRenderer {
public:
    static constexpr size_t kCoverMaxBytes = 1500000;
    static constexpr size_t kPreviewMaxBytes = 1500000;
    static constexpr size_t kPageMaxBytes = 750000;
    static constexpr const char* kCoverFileName = "0000.jpg";
    static constexpr const char* kPreviewName = "PreviewImage";
    // The surface argument of RenderPreview that means the cover.
    static constexpr int kCoverSurface = -1;

    explicit PageRenderer(CBook& book);

    SurfacePainter& Painter() { return painter_; }

    // Photos are prepared and the two pages of a spread encoded on two threads (on by
    // default); off, everything runs on the calling thread.
    void SetParallel(bool on) {
        parallel_ = on;
        painter_.SetParallel(on);
    }

    // The cover image folder/"0000.jpg" (an existing file of that name is deleted first), at
    // full size or scaled to widthRequest pixels wide when that is above 0. *path receives
    // the file's path.
    RenderResult RenderCover(const std::string& folder, int widthRequest, std::string* path = nullptr);

    // The page images at full size: each spread is painted, its page or pages are cut out and
    // written as folder/"%04d.jpg" numbered from 1, and each path written is appended to
    // list. The progress steps once per spread; a cancel seen after a step ends the run.
    RenderResult RenderPages(const std::string& folder, std::vector<std::string>& list, Progress* progress);

    // What an order uploads, in its order: the list is cleared, the progress set to
    // (page count / 2) + 2 steps of 1, the cover written first (and a step made), then the
    // pages.
    RenderResult RenderUploadFiles(const std::string& folder, std::vector<std::string>& list, Progress* progress);

    // A preview of the cover (kCoverSurface) or of spread `surface`: the surface is painted
    // (a one-page spread with its other half white), every file in the folder is deleted,
    // and the image is written as "PreviewImage.jpg" or, when that name is still taken,
    // "PreviewImage0.jpg", "PreviewImage1.jpg" ..., at full size or widthRequest wide.
    RenderResult RenderPreview(const std::string& folder, int widthRequest, int surface, std::string& path);

    // The size of an image of `full` scaled to widthRequest pixels wide: the height is
    // trunc(h / w * a + 0.5), at least 1. `full` itself for a request of 0 or less; nullopt
    // when the result would exceed the bitmap limits.
    static std::optional<Size> ScaledSize(Size full, int widthRequest);

    // "%04d.jpg".
    static std::string PageFileName(int number);

private:
    // Writes the surface, scaled when asked, to path (deleted first).
    static RenderResult WriteScaled(const PixelBuffer& surface, int widthRequest, const std::string& path,
                                    size_t maxBytes, int dpi);

    CBook& book_;
    SurfacePainter painter_;
    bool parallel_ = true;
};

}  // namespace fl
