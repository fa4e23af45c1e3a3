// Filling a book from a folder of photos.
#include "model/AutoFill.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

#include "editor/CanvasPage.h"
#include "editor/PhotoItem.h"
#include "imaging/ExifDate.h"
#include "imaging/JpegImage.h"
#include "model/Book.h"
#include "model/LayoutCatalog.h"
#include "editor/CanvasEditor.h"
#include "editor/UndoRecords.h"

namespace fl {

namespace {

// Weights of the layout choice: a page without a frame of its own weighs most, then a
// portrait photo in a landscape frame (where it shows small), then every frame more or
// fewer than the share of photos, then a landscape photo in a portrait frame.
constexpr int kPageWithoutFrameCost = 1000;
constexpr int kPortraitMismatchCost = 150;
constexpr int kFrameCountCost = 100;
constexpr int kLandscapeMismatchCost = 10;

// A square counts as landscape: only a strictly taller rectangle is portrait. FillSurface applies
// the same rule to a loaded photo's orientation.
bool PortraitRect(const Rect& r) { return r.Height() > r.Width(); }

std::string FileTimeText(const std::string& path) {
    struct stat st {};
    // When the file's time cannot be read, this date sorts before every real one, so such photos
    // come first.
    if (::stat(path.c_str(), &st) != 0) return "0000:00:00 00:00:00";
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    char text[32];
    // The text is year first with fixed-width fields, so comparing the texts compares the times.
    // The time is the file's modification time in local time.
    std::strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", &local);
    return text;
}

int32_t LittleEndian32(const unsigned char* p) {
    // Assembles the bytes in little-endian order; bytes 10 00 00 00 give 16.
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

// The pages of a surface as ranges of x, for telling which page a frame serves.
std::vector<std::pair<int, int>> PageRanges(const CanvasPage& page) {
    const Rect& r = page.PageRect();
    // A surface showing both halves has two pages split at its middle. For example, left 0 and
    // width 2000 give [0, 1000) and [1000, 2000). Any other surface counts as one page.
    if (page.HalfMode() == kHalfBoth) {
        const int middle = r.left + r.Width() / 2;
        return {{r.left, middle}, {middle, r.right}};
    }
    return {{r.left, r.right}};
}

// The pages (of PageRanges) without a frame centred on them.
int PagesWithoutFrame(const CanvasPage& page, const std::vector<Rect>& frames) {
    int missing = 0;
    for (const auto& [from, to] : PageRanges(page)) {
        const bool has = std::any_of(frames.begin(), frames.end(), [&](const Rect& f) {
            // A frame belongs to the page that holds its centre, so a frame across the fold serves
            // one page only. The ranges are half-open, so a centre exactly on the middle counts
            // for the right page.
            const int centre = f.left + f.Width() / 2;
            return centre >= from && centre < to;
        });
        if (!has) ++missing;
    }
    return missing;
}

// How many of `count` photos from `first` must go into frames of the other orientation:
// portrait photos beyond the portrait frames, and landscape ones beyond the landscape frames.
struct Mismatches {
    int portrait = 0;
    int landscape = 0;
};
Mismatches CountMismatches(const std::vector<Rect>& frames, const std::vector<FolderPhoto>& photos, size_t first,
                           size_t count) {
    int portraitPhotos = 0;
    for (size_t i = first; i < first + count; ++i) portraitPhotos += photos[i].Portrait() ? 1 : 0;
    const int portraitFrames = static_cast<int>(std::count_if(frames.begin(), frames.end(), PortraitRect));
    const int landscapePhotos = static_cast<int>(count) - portraitPhotos;
    const int landscapeFrames = static_cast<int>(frames.size()) - portraitFrames;
    // For example, 4 photos, 3 of them portrait, placed in 1 portrait and 3 landscape frames give
    // 2 portrait mismatches and 0 landscape ones.
    return {std::max(0, portraitPhotos - portraitFrames), std::max(0, landscapePhotos - landscapeFrames)};
}

// The layout's frames where they lie on the surface (the first page's are written for the
// right page alone).
std::vector<Rect> FramesOn(const CanvasPage& page, const std::vector<Rect>& frames) {
    // On a surface showing only its right half, the layout's frames move right by half the surface
    // width. On any other surface they stay where the layout puts them.
    const int shift = page.HalfMode() == kHalfRight ? page.SurfaceRect().Width() / 2 : 0;
    std::vector<Rect> placed;
    for (const Rect& f : frames) placed.push_back(OffsetRect(f, shift, 0));
    return placed;
}

// The layout of the catalogue for the next photos: see the weights above.
std::vector<Rect> ChooseLayout(const CanvasPage& page, const CLayoutCatalog& catalog,
                               const std::vector<FolderPhoto>& photos, size_t first, int surfacesLeft) {
    const size_t left = photos.size() - first;
    // share is the number of photos left per remaining surface, rounded up; 10 photos over 3
    // surfaces gives 4.
    const int share = static_cast<int>((left + surfacesLeft - 1) / std::max(1, surfacesLeft));
    // With fewer photos than pages, some page must stay empty, so the missing-page weight is not
    // applied.
    const bool pagesCanAllHave = left >= PageRanges(page).size();
    std::vector<Rect> best;
    int bestCost = INT_MAX;
    for (const auto& layout : catalog.Layouts()) {
        if (layout.empty()) continue;
        const std::vector<Rect> frames = FramesOn(page, layout);
        // Mismatches count only the photos that will actually go in, so a layout with more frames
        // than photos left is judged on all of those photos.
        const size_t use = std::min(frames.size(), left);
        // For example, with a share of 4, a 6-frame layout starts at 200, and each portrait photo
        // that cannot get a portrait frame adds 150.
        int cost = std::abs(static_cast<int>(frames.size()) - share) * kFrameCountCost;
        if (pagesCanAllHave) cost += PagesWithoutFrame(page, frames) * kPageWithoutFrameCost;
        const Mismatches m = CountMismatches(frames, photos, first, use);
        cost += m.portrait * kPortraitMismatchCost + m.landscape * kLandscapeMismatchCost;
        // Only a strictly lower cost wins, so among equal costs the catalogue's earlier layout
        // stays. The result is empty when every layout is empty.
        if (cost < bestCost) {
            bestCost = cost;
            best = frames;
        }
    }
    return best;
}

int PageKindOf(const CBook& book, int spread) {
    // Spread 0 is the first page even in a one-spread book, because it is tested before the last.
    if (spread == 0) return kLayoutFirstPage;
    if (spread == book.Pages().SpreadCount() - 1) return kLayoutLastPage;
    return kLayoutMiddle;
}

}  // namespace

Size PictureFileSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[26] = {};
    // Only JPEG (FF D8) and BMP ("BM") files are recognised. Anything else, or a file shorter than
    // its header, gives an empty size, which callers drop.
    if (!in.read(reinterpret_cast<char*>(head), 2)) return {};
    if (head[0] == 0xFF && head[1] == 0xD8) {
        int w = 0, h = 0;
        return CJpegImage::GetSize(path, w, h) ? Size{w, h} : Size{};
    }
    if (head[0] != 'B' || head[1] != 'M' || !in.read(reinterpret_cast<char*>(head + 2), 24)) return {};
    // Reads the width and height from the BMP info header, at bytes 18 and 22 of the file.
    const int32_t w = LittleEndian32(head + 18);
    const int32_t h = LittleEndian32(head + 22);
    // A negative height marks rows stored top-down. INT32_MIN is refused because its negation
    // would overflow.
    if (w <= 0 || h == 0 || h == INT32_MIN) return {};
    return {w, h < 0 ? -h : h};
}

std::vector<FolderPhoto> ListFolderPhotos(const std::string& folder) {
    std::vector<std::string> paths;
    std::error_code ec;
    // The error_code forms stop at an unreadable folder or entry instead of throwing. Only the
    // folder's own entries are listed, not those in its subfolders.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // An entry whose type cannot be read counts as not a regular file and is skipped.
        if (it->is_regular_file(typeError)) paths.push_back(it->path().string());
    }
    return PhotosInDateOrder(paths);
}

std::vector<FolderPhoto> PhotosInDateOrder(const std::vector<std::string>& paths) {
    std::vector<FolderPhoto> photos;
    for (const std::string& path : paths) {
        FolderPhoto photo;
        photo.path = path;
        photo.size = PictureFileSize(photo.path);
        // Files that are not recognised pictures, or that have an empty size, are left out here.
        if (photo.size.width <= 0 || photo.size.height <= 0) continue;
        // Uses the Exif date when the JPEG has one, and otherwise the file's modification time.
        photo.date = ReadJpegFileDate(photo.path).value_or(FileTimeText(photo.path));
        photos.push_back(std::move(photo));
    }
    std::sort(photos.begin(), photos.end(), [](const FolderPhoto& a, const FolderPhoto& b) {
        // The path breaks ties between equal dates, so the order does not depend on the order of
        // the folder listing.
        return a.date != b.date ? a.date < b.date : a.path < b.path;
    });
    return photos;
}

int FillSurface(CanvasPage& page, const std::vector<Rect>& frames, const std::vector<FolderPhoto>& photos,
                size_t first, const PhotoContext& context, AutoFillReport& report) {
    // Load photos until every frame has one or the folder is used up.
    std::vector<std::unique_ptr<PhotoItem>> loaded;
    // next counts every photo tried, readable or not, so the caller skips past the unreadable ones
    // too.
    size_t next = first;
    while (loaded.size() < frames.size() && next < photos.size()) {
        auto item = std::make_unique<PhotoItem>();
        // A photo that fails to load takes no frame; the loop goes on to the next photo while
        // frames are free.
        if (item->Load(photos[next++].path, PhotoFileUse::kCopy, context) == PhotoItem::kLoaded)
            loaded.push_back(std::move(item));
        else
            ++report.unreadable;
    }
    // Each photo, in order, takes the first free frame of its orientation; the rest take
    // what is left, in order.
    std::vector<int> frameOf(loaded.size(), -1);
    std::vector<bool> taken(frames.size(), false);
    // Pass 0 gives each photo the first free frame of its own orientation; pass 1 gives each photo
    // still without a frame the first free frame of any kind. For example, with frames [portrait,
    // landscape] and two landscape photos, the first photo gets the landscape frame in pass 0 and
    // the second gets the portrait frame in pass 1.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < loaded.size(); ++i) {
            if (frameOf[i] >= 0) continue;
            const bool portrait = loaded[i]->ImageHeight() > loaded[i]->ImageWidth();
            for (size_t f = 0; f < frames.size(); ++f) {
                if (taken[f] || (pass == 0 && PortraitRect(frames[f]) != portrait)) continue;
                taken[f] = true;
                frameOf[i] = static_cast<int>(f);
                break;
            }
        }
    }
    for (size_t i = 0; i < loaded.size(); ++i) {
        // Every loaded photo has a frame by this point: no more photos were loaded than there are
        // frames, so pass 1 finds a free one for each.
        const Rect& frame = frames[static_cast<size_t>(frameOf[i])];
        const bool portrait = loaded[i]->ImageHeight() > loaded[i]->ImageWidth();
        if (portrait && !PortraitRect(frame)) ++report.portraitInLandscape;
        if (!portrait && PortraitRect(frame)) ++report.landscapeInPortrait;
        // Photos are appended in photo order, not frame order, each one fitted to its frame.
        loaded[i]->FitToFrame(frame);
        page.AppendItem(std::move(loaded[i]));
        ++report.placed;
    }
    // The count returned includes unreadable photos. It is 0 only when no photos were left or
    // frames is empty.
    return static_cast<int>(next - first);
}

AutoFillReport AutoFillBook(CBook& book, const std::vector<FolderPhoto>& photos, const std::string& programFolder,
                            const PhotoContext& context, const AutoFillStep& step) {
    AutoFillReport report;
    const CBookFormat& format = book.Format();
    CLayoutCatalog catalog(programFolder);
    size_t next = 0;

    CanvasPage& cover = book.Cover().CoverPage();
    // The cover is filled only when it holds no photo yet.
    if (cover.PhotoCount() == 0 && next < photos.size()) {
        catalog.LoadAll(format.SizeKind(), kLayoutCover, format);
        // The cover takes the first photo alone, in the frame that suits it best.
        const std::vector<FolderPhoto> one(photos.begin(), photos.begin() + 1);
        const std::vector<Rect> frames = ChooseLayout(cover, catalog, one, 0, 1);
        if (!frames.empty()) {
            const int before = report.placed;
            // Only the first frame of the chosen layout is used. Unreadable photos ahead of the
            // first good one are consumed here too.
            next += FillSurface(cover, {frames.front()}, photos, next, context, report);
            report.cover = report.placed > before;
        }
    }

    CPageSet& pages = book.Pages();
    std::vector<int> empty;
    for (int s = 0; s < pages.SpreadCount(); ++s)
        if (pages.SpreadAt(s)->PhotoCount() == 0) empty.push_back(s);
    // There is one progress step before the spreads, plus one per empty spread. When step returns
    // false, filling stops after the current spread.
    const int total = static_cast<int>(empty.size()) + 1;
    bool going = !step || step(1, total);
    for (size_t k = 0; going && k < empty.size() && next < photos.size(); ++k) {
        const int s = empty[k];
        CanvasPage& spread = *pages.SpreadAt(s);
        catalog.LoadAll(format.SizeKind(), PageKindOf(book, s), format);
        const std::vector<Rect> frames =
            ChooseLayout(spread, catalog, photos, next, static_cast<int>(empty.size() - k));
        // A spread without a usable layout stays empty but still counts as a progress step.
        if (frames.empty()) {
            going = !step || step(static_cast<int>(k) + 2, total);
            continue;
        }
        const int before = report.placed;
        next += FillSurface(spread, frames, photos, next, context, report);
        // Only spreads that gained a photo are reported; they are the ones that get an undo
        // record.
        if (report.placed > before) report.spreads.push_back(s);
        going = !step || step(static_cast<int>(k) + 2, total);
    }
    // Counts the photos never tried; unreadable ones are counted in report.unreadable instead.
    report.leftOut = static_cast<int>(photos.size() - next);
    return report;
}

AutoFillReport AutoFillBookAsOneStep(CBook& book, const std::vector<FolderPhoto>& photos,
                                     const std::string& programFolder, const AutoFillStep& step) {
    CanvasPage& cover = book.Cover().CoverPage();
    CPageSet& pages = book.Pages();
    const int coverBefore = cover.PhotoCount();
    std::vector<int> before;
    // Photo counts before filling, indexed by spread, so that each spread's gain can be measured
    // afterwards.
    for (int s = 0; s < pages.SpreadCount(); ++s) before.push_back(pages.SpreadAt(s)->PhotoCount());

    // The photo context comes from the page editor and serves the cover as well.
    const PhotoContext context = book.EditorOfKind(kPageEditor)->GetPhotoContext();
    AutoFillReport report = AutoFillBook(book, photos, programFolder, context, step);

    // One record per surface filled (the photos it gained are its top photos), in one step.
    std::vector<std::unique_ptr<UndoRecord>> parts;
    // The cover gets a record only when a photo was placed on it, and its count is the number of
    // photos it gained.
    if (report.cover)
        parts.push_back(MakeAddedRecord(PlaceAfterEdit(kCoverEditor, cover), cover.PhotoCount() - coverBefore, true));
    for (const int s : report.spreads) {
        const CanvasPage& spread = *pages.SpreadAt(s);
        parts.push_back(MakeAddedRecord(PlaceAfterEdit(kPageEditor, spread),
                                        spread.PhotoCount() - before[static_cast<size_t>(s)], true));
    }
    // All the records go into one composite, so a single undo removes the whole fill. Nothing is
    // recorded when nothing was placed.
    if (!parts.empty()) book.RecordEdit(MakeCompositeRecord(std::move(parts)));
    return report;
}

}  // namespace fl
