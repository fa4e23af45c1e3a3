// The cover image, the page images and the previews.
#include "render/PageRenderer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

#include "imaging/Dib.h"
#include "imaging/ImageLimits.h"
#include "imaging/JpegImage.h"
#include "imaging/Resample.h"
#include "model/Book.h"
#include "render/PixelView.h"
#include "render/SideBySide.h"

namespace fl {

namespace {

// Enough numbered names for any folder a viewer may keep files open in.
constexpr int kMaxPreviewNumber = 100000;

// "tmp" and "tmp/" both give "tmp/a.jpg"; an empty folder gives just "a.jpg".
std::string InFolder(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// Uses symlink_status, so a link whose target is missing still counts as existing. Any error reads
// as absent.
bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Removes a file (or a symbolic link, never what it points to); anything else stays.
void DeleteFile(const std::string& path) { ::unlink(path.c_str()); }

// Deletes every file directly in the folder; folders in it are left alone.
void DeleteFilesIn(const std::string& folder) {
    // Iteration stops at the first error. Links to folders are not treated as folders here, so
    // only the link itself is removed.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->symlink_status(typeError).type() == std::filesystem::file_type::directory) continue;
        DeleteFile(it->path().string());
    }
}

// Runs a rendering step; running out of memory anywhere in it (a photo's decode on the helper
// thread included) ends it with kNoMemory instead of an exception.
template <typename Step>
RenderResult Guarded(Step step) {
    try {
        return step();
    } catch (const std::bad_alloc&) {
        return RenderResult::kNoMemory;
    }
}

// A 24-bit top-down surface; false when the memory cannot be had.
bool MakeSurface(CDib& dib, Size size) { return dib.Create(size.width, -size.height, 24); }

}  // namespace

const char* RenderResultName(RenderResult result) {
    switch (result) {
        case RenderResult::kDone: return "done";
        case RenderResult::kCancelled: return "cancelled";
        case RenderResult::kNoMemory: return "out of memory";
        case RenderResult::kWriteFailed: return "write failed";
        case RenderResult::kBadRequest: return "bad request";
    }
    return "unknown";
}

PageRenderer::PageRenderer(CBook& book) : book_(book), painter_(book) {}

// For example, 2000×1500 at width 800 gives 1500/2000·800 + 0.5 = 600.5, truncated to 600. The
// limit is checked on the double before the cast, so a huge height cannot overflow the int.
std::optional<Size> PageRenderer::ScaledSize(Size full, int widthRequest) {
    if (widthRequest <= 0) return full;
    if (full.width <= 0 || full.height <= 0) return std::nullopt;
    const double height = double(full.height) / full.width * widthRequest + 0.5;
    if (height > double(kMaxImageDimension)) return std::nullopt;
    const Size size{widthRequest, std::max(1, static_cast<int>(height))};
    if (!IsAcceptableImageSize(size.width, size.height)) return std::nullopt;
    return size;
}

// Numbers under four digits are zero-padded: 7 gives "0007.jpg", while 12345 gives "12345.jpg".
std::string PageRenderer::PageFileName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "%04d.jpg", number);
    return name;
}

RenderResult PageRenderer::WriteScaled(const PixelBuffer& surface, int widthRequest, const std::string& path,
                                       size_t maxBytes, int dpi) {
    const std::optional<Size> size = ScaledSize({surface.Width(), surface.Height()}, widthRequest);
    if (!size) return RenderResult::kBadRequest;
    // The old file is removed first, so a failed write leaves no stale image behind under that
    // name.
    DeleteFile(path);
    if (widthRequest <= 0)
        return CJpegImage::WriteFromDib(path, surface, maxBytes, dpi, dpi) ? RenderResult::kDone
                                                                          : RenderResult::kWriteFailed;
    CDib scaled;
    if (!MakeSurface(scaled, *size)) return RenderResult::kNoMemory;
    ShrinkFixed(scaled, {0, 0, size->width, size->height}, surface, {0, 0, surface.Width(), surface.Height()});
    return CJpegImage::WriteFromDib(path, scaled, maxBytes, dpi, dpi) ? RenderResult::kDone
                                                                     : RenderResult::kWriteFailed;
}

RenderResult PageRenderer::RenderCover(const std::string& folder, int widthRequest, std::string* path) {
    return Guarded([&] {
        // The request is validated before the full-size surface is allocated. *path is set before
        // writing, so it holds the name even when the write fails.
        if (!ScaledSize(painter_.CoverSize(), widthRequest)) return RenderResult::kBadRequest;
        CDib surface;
        if (!MakeSurface(surface, painter_.CoverSize())) return RenderResult::kNoMemory;
        painter_.PaintCover(surface);
        const std::string file = InFolder(folder, kCoverFileName);
        if (path) *path = file;
        return WriteScaled(surface, widthRequest, file, kCoverMaxBytes, book_.Format().CoverResolution());
    });
}

RenderResult PageRenderer::RenderPages(const std::string& folder, std::vector<std::string>& list,
                                       Progress* progress) {
    return Guarded([&] {
        const Size spreadSize = painter_.SpreadSize();
        // Each page is half a spread wide. Pages are cut from the one reused surface, which is
        // repainted for every spread.
        const int pageWidth = spreadSize.width / 2;
        CDib spread;
        if (!MakeSurface(spread, spreadSize)) return RenderResult::kNoMemory;
        const int dpi = book_.Format().PageResolution();
        const Rect& spreadRect = book_.Format().Spread();
        CPageSet& pages = book_.Pages();
        int number = 1;
        for (int s = 0; s < pages.SpreadCount(); ++s) {
            const CanvasPage& canvas = *pages.SpreadAt(s);
            painter_.PaintSpread(s, spread, false);

            // The spread's page, or its left and right page, each from the page rectangle's
            // left edge or its middle.
            struct PageFile {
                int left;
                std::string path;
                bool written = false;
            };
            // The offset is relative to the spread rectangle. The clamp in write keeps the cut
            // inside the surface: for a spread 2000 wide, an offset of −5 becomes 0 and 1500
            // becomes 1000.
            const int left = canvas.PageRect().left - spreadRect.left;
            std::vector<PageFile> files{{left, InFolder(folder, PageFileName(number))}};
            if (canvas.HalfMode() == kHalfBoth || canvas.HalfMode() == kHalfCover)
                files.push_back({left + canvas.PageRect().Width() / 2, InFolder(folder, PageFileName(number + 1))});
            auto write = [&](PageFile& f) {
                const int from = std::clamp(f.left, 0, spreadSize.width - pageWidth);
                const PixelView page(spread, {from, 0, from + pageWidth, spreadSize.height});
                DeleteFile(f.path);
                f.written = CJpegImage::WriteFromDib(f.path, page, kPageMaxBytes, dpi, dpi);
            };
            // Only a two-page spread is encoded on two threads, and only when parallel_ is set.
            // Otherwise both run on this thread.
            RunSideBySide(
                parallel_ && files.size() == 2, [&] { write(files[0]); },
                [&] {
                    if (files.size() == 2) write(files[1]);
                });
            // Every file written is listed, so that the caller can remove it again.
            bool failed = false;
            for (const PageFile& f : files) {
                if (f.written)
                    list.push_back(f.path);
                else
                    failed = true;
            }
            if (failed) return RenderResult::kWriteFailed;
            // A one-page spread advances the number by one and a two-page spread by two, so file
            // names stay consecutive.
            number += static_cast<int>(files.size());
            if (progress) {
                progress->StepIt();
                // Cancellation is checked only after a spread's files are listed, so a cancel ends
                // the run between spreads.
                if (progress->CancelRequested()) return RenderResult::kCancelled;
            }
        }
        return RenderResult::kDone;
    });
}

RenderResult PageRenderer::RenderUploadFiles(const std::string& folder, std::vector<std::string>& list,
                                             Progress* progress) {
    list.clear();
    if (progress) {
        // For example, 24 pages give 24/2 + 2 = 14 steps. The cover makes one of them and each
        // spread one more.
        progress->SetRange(0, book_.Format().PageCount() / 2 + 2);
        progress->SetStep(1);
    }
    std::string cover;
    // The cover is written at full size. Its path is added to the list only when it was written.
    const RenderResult r = RenderCover(folder, 0, &cover);
    if (r != RenderResult::kDone) return r;
    list.push_back(cover);
    if (progress) progress->StepIt();
    return RenderPages(folder, list, progress);
}

RenderResult PageRenderer::RenderPreview(const std::string& folder, int widthRequest, int surfaceIndex,
                                         std::string& path) {
    return Guarded([&] {
        path.clear();
        const bool cover = surfaceIndex == kCoverSurface;
        // An unknown spread index is rejected before anything is allocated or deleted.
        if (!cover && !book_.Pages().SpreadAt(surfaceIndex)) return RenderResult::kBadRequest;
        const Size size = cover ? painter_.CoverSize() : painter_.SpreadSize();
        if (!ScaledSize(size, widthRequest)) return RenderResult::kBadRequest;
        CDib surface;
        if (!MakeSurface(surface, size)) return RenderResult::kNoMemory;
        if (cover)
            painter_.PaintCover(surface);
        else
            painter_.PaintSpread(surfaceIndex, surface, true);

        DeleteFilesIn(folder);
        std::string file = InFolder(folder, std::string(kPreviewName) + ".jpg");
        // A name that still exists after the folder was emptied (a file that could not be deleted,
        // or a folder) is skipped. The loop tries PreviewImage0 through PreviewImage99999 and then
        // gives up with kWriteFailed.
        for (int n = 0; Exists(file); ++n) {
            if (n == kMaxPreviewNumber) return RenderResult::kWriteFailed;
            file = InFolder(folder, std::string(kPreviewName) + std::to_string(n) + ".jpg");
        }
        const int dpi = cover ? book_.Format().CoverResolution() : book_.Format().PageResolution();
        const RenderResult r = WriteScaled(surface, widthRequest, file, kPreviewMaxBytes, dpi);
        // path stays empty unless the write succeeded.
        if (r == RenderResult::kDone) path = file;
        return r;
    });
}

}  // namespace fl
