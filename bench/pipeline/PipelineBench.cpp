// fl_pipeline: the order's rendering job as one process, for timing against a libvips
// command-line pipeline (vips_pipeline.py runs both).
//
//   fl_pipeline make WORKDIR
//       writes the synthetic 12-megapixel photos WORKDIR/photo0.jpg ... (4000 x 3000, q 92).
//   fl_pipeline project WORKDIR PROJECT
//       builds the same book and saves it as the project file PROJECT (the whole-process
//       comparison runs `flnt render` on it), then prints the plan of its upload files.
//   fl_pipeline render WORKDIR OUTDIR [--sequential] [--full-decode]
//       builds a 28-page A4S book in memory (two photos in frames on every page and on the
//       cover, a text item on every spread, a spine title), renders the upload files into
//       OUTDIR and prints "render_ms", "render_cpu_ms" (all threads), "peak_extra_mb" (the
//       peak resident memory during the render above what the process held before it), the
//       surface sizes, and the plan that the libvips pipeline follows: one "page" line per
//       file with its photos and text.
//       --sequential runs on one thread; --full-decode turns shrink-on-load off.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/SyntheticPhoto.h"
#include "editor/PhotoItem.h"
#include "editor/TextItem.h"
#include "imaging/JpegImage.h"
#include "model/Book.h"
#include "model/ProjectFile.h"
#include "platform/codepage.h"
#include "platform/font.h"
#include "platform/fs.h"
#include "render/PageRenderer.h"

namespace fl {
namespace {

constexpr int kPhotoFiles = 8;
constexpr int kPhotoWidth = 4000;
constexpr int kPhotoHeight = 3000;
constexpr const char* kPageText = "家族の夏休み 2024";
constexpr int kTextPoints = 24;

int Fail(const std::string& message) {
    std::fprintf(stderr, "fl_pipeline: %s\n", message.c_str());
    return 1;
}

std::string PhotoPath(const std::string& work, int i) { return work + "/photo" + std::to_string(i) + ".jpg"; }

int Make(const std::string& work) {
    for (int i = 0; i < kPhotoFiles; ++i) {
        std::vector<uint8_t> bytes;
        if (!CJpegImage::Encode(bench::MakeSyntheticPhoto(kPhotoWidth, kPhotoHeight, uint32_t(11 + i)), 92, 0, 0,
                                bytes) ||
            !platform::WriteFileAtomic(PhotoPath(work, i), bytes))
            return Fail("cannot write " + PhotoPath(work, i));
    }
    return 0;
}

// Peak resident memory (VmHWM) and current (VmRSS) in kB from /proc/self/status.
long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::string(key).size());
    return -1;
}

// Starts a new peak: the kernel sets VmHWM back to VmRSS.
// User and system time of all threads so far, in milliseconds.
double CpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

void ResetPeak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
}

TextProperties Text(const std::string& utf8) {
    TextProperties p;
    p.text = platform::Utf8ToCp932(utf8).value_or("");
    p.font = DefaultTextFont();
    p.size = kTextPoints;
    p.colour = 0x202020;
    return p;
}

// Two frames stacked on a page whose left edge is x0.
std::vector<Rect> PageFrames(int x0, int pageWidth, int height) {
    const int m = 100;
    const int mid = height / 2;
    return {{x0 + m, m, x0 + pageWidth - m, mid - m / 2}, {x0 + m, mid + m / 2, x0 + pageWidth - m, height - m}};
}

void Build(CBook& book, const std::string& work) {
    book.SetFormat(2);  // A4S, 28 pages
    book.SetPhotoContext({work, 64});
    int next = 0;
    auto place = [&](CanvasPage& page, const std::vector<Rect>& frames) {
        std::vector<std::string> files;
        for (size_t i = 0; i < frames.size(); ++i) files.push_back(PhotoPath(work, next++ % kPhotoFiles));
        PhotoContext context{work, 64};
        for (const std::string& f : files) {
            auto photo = std::make_unique<PhotoItem>();
            if (photo->Load(f, PhotoFileUse::kUseInPlace, context) == PhotoItem::kLoaded)
                page.AppendItem(std::move(photo));
        }
        page.FitPhotosToFrames(frames);
    };
    const Rect spread = book.Format().Spread();
    const int half = spread.Width() / 2;
    CPageSet& pages = book.Pages();
    for (int s = 0; s < pages.SpreadCount(); ++s) {
        CanvasPage& page = *pages.SpreadAt(s);
        std::vector<Rect> frames;
        if (page.HalfMode() != kHalfRight)
            for (const Rect& r : PageFrames(0, half, spread.Height())) frames.push_back(r);
        // The frames of a book's first page are given as for a left page (the page shifts them).
        if (page.HalfMode() == kHalfBoth)
            for (const Rect& r : PageFrames(half, half, spread.Height())) frames.push_back(r);
        if (page.HalfMode() == kHalfRight)
            for (const Rect& r : PageFrames(0, half, spread.Height())) frames.push_back(r);
        place(page, frames);
        // The text in the middle of the left page (the only page of a one-page spread).
        const int index = page.AddText(Text(kPageText));
        if (page.HalfMode() == kHalfBoth) page.ItemAt(index)->Offset(-half / 2, 0);
    }
    const Rect& sheet = book.Format().CoverSheet();
    const Rect& back = book.Format().BackCover();
    const Rect& front = book.Format().FrontCover();
    CanvasPage& cover = book.Cover().CoverPage();
    cover.SetBackgroundColour(0xE0F0F8);
    (void)sheet;
    place(cover, {{back.left + 150, back.top + 300, back.right - 150, back.bottom - 300},
                  {front.left + 150, front.top + 300, front.right - 150, front.bottom - 300}});
    cover.AddText(Text("夏の思い出"));
    book.Cover().SetSpineTitle(Text("夏の思い出 2024"));
}

// The plan of one output file: its photos (page coordinates of the file) and text boxes.
void PrintPlan(CBook& book, const std::vector<std::string>& files) {
    auto items = [](const CanvasPage& page, int x0, int x1) {
        for (const auto& item : page.Items()) {
            const Rect r = item->Kind() == kPhotoKind ? static_cast<const PhotoItem&>(*item).UnturnedRect()
                                                      : item->PlacementRect();
            if (r.left < x0 || r.left >= x1) continue;
            if (item->Kind() == kPhotoKind)
                std::printf("photo %s %d %d %d %d\n", static_cast<const PhotoItem&>(*item).Source().c_str(),
                            r.left - x0, r.top, r.Width(), r.Height());
            else
                std::printf("text %d %d %d %d %d\n", r.left - x0, r.top, r.Width(), r.Height(), kTextPoints);
        }
    };
    const Rect& sheet = book.Format().CoverSheet();
    std::printf("page %s %d %d %d\n", files[0].c_str(), sheet.Width(), sheet.Height(), book.Format().CoverResolution());
    items(book.Cover().CoverPage(), 0, sheet.Width());
    const Rect& spread = book.Format().Spread();
    const int half = spread.Width() / 2;
    size_t f = 1;
    for (int s = 0; s < book.Pages().SpreadCount(); ++s) {
        const CanvasPage& page = *book.Pages().SpreadAt(s);
        for (int side = 0; side < 2; ++side) {
            if ((side == 0 && page.HalfMode() == kHalfRight) || (side == 1 && page.HalfMode() == kHalfLeft)) continue;
            if (f >= files.size()) return;
            std::printf("page %s %d %d %d\n", files[f++].c_str(), half, spread.Height(), book.Format().PageResolution());
            items(page, side * half, side * half + half);
        }
    }
}

int Render(const std::string& work, const std::string& out, bool sequential, bool fullDecode) {
    platform::SetFontAliasFile(FL_FONTS_CONF);
    CBook book;
    Build(book, work);
    PageRenderer renderer(book);
    renderer.SetParallel(!sequential);
    renderer.Painter().SetShrinkOnLoad(!fullDecode);
    std::vector<std::string> files;

    ResetPeak();
    const long before = StatusKb("VmRSS:");
    const double cpuStart = CpuMs();
    const auto start = std::chrono::steady_clock::now();
    const RenderResult r = renderer.RenderUploadFiles(out, files, nullptr);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const long peak = StatusKb("VmHWM:");
    const double cpu = CpuMs() - cpuStart;
    if (r != RenderResult::kDone) return Fail(std::string("render: ") + RenderResultName(r));

    const Rect& spread = book.Format().Spread();
    const Rect& sheet = book.Format().CoverSheet();
    std::printf("render_ms %.1f\n", ms);
    std::printf("render_cpu_ms %.1f\n", cpu);
    std::printf("peak_extra_mb %.1f\n", (peak - before) / 1024.0);
    std::printf("spread_mb %.1f\n", double(spread.Width()) * spread.Height() * 3 / (1024.0 * 1024.0));
    std::printf("cover_mb %.1f\n", double(sheet.Width()) * sheet.Height() * 3 / (1024.0 * 1024.0));
    std::printf("files %zu\n", files.size());
    PrintPlan(book, files);
    return 0;
}

int Project(const std::string& work, const std::string& project) {
    platform::SetFontAliasFile(FL_FONTS_CONF);
    CBook book;
    Build(book, work);
    CCustomColours colours;
    if (CProjectFile(colours).Save(project, book) != kProjectOk) return Fail("cannot save " + project);
    std::vector<std::string> files;
    for (int i = 0; i <= book.Format().PageCount(); ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.jpg", i);
        files.push_back(name);
    }
    PrintPlan(book, files);
    return 0;
}

}  // namespace
}  // namespace fl

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "make") return fl::Make(args[1]);
    if (args.size() == 3 && args[0] == "project") return fl::Project(args[1], args[2]);
    if (args.size() >= 3 && args[0] == "render") {
        bool sequential = false, fullDecode = false;
        for (size_t i = 3; i < args.size(); ++i) {
            if (args[i] == "--sequential") sequential = true;
            else if (args[i] == "--full-decode") fullDecode = true;
            else return fl::Fail("unknown option " + args[i]);
        }
        return fl::Render(args[1], args[2], sequential, fullDecode);
    }
    return fl::Fail(
        "usage: fl_pipeline make WORKDIR | project WORKDIR PROJECT | render WORKDIR OUTDIR [--sequential] "
        "[--full-decode]");
}
