// Screen drawing of a full spread (the interactive budget is one frame, 16 ms) and print
// rendering of one photo, with camera-sized JPEG files made at start.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/CanvasEditor.h"
#include "editor/PhotoItem.h"
#include "imaging/Dib.h"
#include "imaging/Image24.h"
#include "imaging/JpegImage.h"
#include "model/Book.h"

namespace fl {
namespace {

// A camera-like picture: smooth gradients with some texture, so it compresses like a photo.
Image24 Picture(int w, int h, int seed) {
    Image24 image;
    image.Create(w, -h);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = image.Row(y);
        for (int x = 0; x < w; ++x) {
            row[3 * x] = uint8_t(x * 255 / w + seed * 40);
            row[3 * x + 1] = uint8_t(y * 255 / h);
            row[3 * x + 2] = uint8_t(((x / 16 + y / 16) & 1) ? 90 + seed : 160);
        }
    }
    return image;
}

// The files and the book live for the whole run.
struct Fixture {
    Fixture() {
        char tmpl[] = "/tmp/fl-editor-bench-XXXXXX";
        folder = ::mkdtemp(tmpl);
        std::filesystem::create_directory(folder + "/Temp");
        for (int i = 0; i < 4; ++i) {
            files.push_back(folder + "/photo" + std::to_string(i) + ".jpg");
            CJpegImage::WriteFromDib(files.back(), Picture(4000, 3000, i), size_t(1) << 30, 0, 0);
        }
        book.SetFormat(0);  // A4S: a spread of 3905 x 2786 page units
        book.SetPhotoContext({folder + "/Temp", 960});  // a 1920 x 1080 screen
        CPageSet& pages = book.Pages();
        pages.GoTo(1);
        std::vector<std::string> twenty;
        for (int i = 0; i < 20; ++i) twenty.push_back(files[size_t(i % 4)]);
        pages.AddPhotos(twenty);
        // A 5 x 4 grid of frames over the spread; a few photos turned.
        const Rect spread = book.Format().Spread();
        std::vector<Rect> frames;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c)
                frames.push_back({spread.Width() * c / 5 + 20, spread.Height() * r / 4 + 20,
                                  spread.Width() * (c + 1) / 5 - 20, spread.Height() * (r + 1) / 4 - 20});
        CanvasPage& page = *pages.CurrentPage();
        for (int i = 0; i < 20; i += 5) page.ItemAt(i)->SetAngle(90);
        page.ItemAt(3)->SetAngle(15);
        page.ItemAt(7)->SetAngle(200);
        pages.FitPhotosToFrames(frames);
    }
    ~Fixture() { std::filesystem::remove_all(folder); }

    std::string folder;
    std::vector<std::string> files;
    CBook book;
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

// The page image of the screen: background and all 20 photos at the display scale of a
// 1600 x 1200 view. Argument 0: a redraw after an edit (the photos' scaled previews are
// reused); 1: the first drawing of the spread at this size (every preview scaled anew, as
// after a page turn or a window resize).
void BM_DrawSpread20Photos(benchmark::State& state) {
    CBook& book = TheFixture().book;
    const Size surface{book.Format().Spread().Width(), book.Format().Spread().Height()};
    const CanvasFit fit = CanvasEditor::FitCanvas({0, 0, 1600, 1200}, 0, surface);
    const bool firstDrawing = state.range(0) != 0;
    CDib pageImage;
    pageImage.Create(fit.pageArea.Width(), -fit.pageArea.Height(), 24);
    CPageSet& pages = book.Pages();
    int frame = 0;
    for (auto _ : state) {
        // Alternating between two scales a hair apart makes every preview scale again.
        const double scale = firstDrawing && (frame++ & 1) ? fit.drawScale * 0.999 : fit.drawScale;
        pages.CurrentPage()->DrawBackground(pageImage, {0, 0, pageImage.Width(), pageImage.Height()}, true);
        pages.DrawItems(pageImage, scale);
        benchmark::DoNotOptimize(pageImage.Bits());
    }
    state.counters["view_px"] = double(pageImage.Width()) * pageImage.Height();
}
BENCHMARK(BM_DrawSpread20Photos)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One 12-megapixel photo rendered at print resolution filling a whole A4S spread:
// decoding the file again, scaling the crop and the blit, at 0 degrees and at a free angle.
void BM_RenderPhotoAtPrintSize(benchmark::State& state) {
    Fixture& fixture = TheFixture();
    const int angle = int(state.range(0));
    PhotoItem photo;
    photo.Load(fixture.files[0], PhotoFileUse::kUseInPlace, {fixture.folder + "/Temp", 960});
    const Rect spread = fixture.book.Format().Spread();
    photo.SetAngle(angle);
    photo.FitToFrame(spread);
    CDib target;
    target.Create(spread.Width(), -spread.Height(), 24);
    for (auto _ : state) {
        photo.Render(target, false);
        benchmark::DoNotOptimize(target.Bits());
    }
}
BENCHMARK(BM_RenderPhotoAtPrintSize)->Arg(0)->Arg(90)->Arg(15)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fl

BENCHMARK_MAIN();
