// Photos with real files: loading and the private copy, previews, the visible rectangle,
// cropping, fitting, resizing, and drawing and rendering against plain references and
// ImageMagick.
#include "editor/PhotoItem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>

#include "editor/ImageDecode.h"
#include "editor/RotateBlit.h"
#include "imaging/Dib.h"
#include "imaging/Resample.h"
#include "tests/editor/EditorTestUtil.h"
#include "tests/support/test_support.h"

namespace fl {
namespace {

// Formats a rectangle as "(left,top,right,bottom)" so that a failing comparison prints all four
// edges; the tests compare these strings instead of the rectangles themselves.
std::string Str(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// Returns the bare file names, not full paths, of the entries directly inside folder, without
// descending into subfolders; std::filesystem::directory_iterator throws if the folder cannot be
// opened.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
    return out;
}

class PhotoItemTest : public ::testing::Test {
protected:
    // Each test gets its own Temp folder inside its temporary directory, so private copies land
    // there and a test can check that none is left behind; the preview-size expectations below are
    // written against the limit of 512.
    PhotoItemTest() {
        std::filesystem::create_directory(temp.path() + "/Temp");
        context.tempFolder = temp.path() + "/Temp";
        context.previewLimit = 512;
    }

    // Writes a generated w x h picture, varied by seed, as a BMP in the temporary directory and
    // returns its path; it uses EXPECT rather than ASSERT because gtest's fatal assertions only
    // work in functions returning void.
    std::string Bmp(const std::string& name, int w, int h, uint32_t seed = 1) {
        const std::string path = temp / name;
        EXPECT_TRUE(test::WriteBmp(path, test::MakeImage(w, h, seed)));
        return path;
    }

    // Loads with a private copy and expects success; on failure the item is still returned, so the
    // test goes on and its later expectations report the damage.
    std::unique_ptr<PhotoItem> Load(const std::string& path) {
        auto photo = std::make_unique<PhotoItem>();
        EXPECT_EQ(photo->Load(path, PhotoFileUse::kCopy, context), PhotoItem::kLoaded) << path;
        return photo;
    }

    test::TempDir temp;
    PhotoContext context;
};

TEST_F(PhotoItemTest, LoadMakesAPrivateCopyThatLivesWithTheItem) {
    const std::string source = Bmp("a.bmp", 160, 120);
    std::string copy;
    {
        std::unique_ptr<PhotoItem> photo = Load(source);
        copy = photo->Source();
        // rfind with position 0 is a starts-with test: the copy must lie directly in the
        // configured temp folder.
        EXPECT_EQ(copy.rfind(context.tempFolder + "/", 0), 0u);
        EXPECT_EQ(copy.substr(copy.size() - 4), ".fle");
        EXPECT_EQ(test::ReadAll(copy), test::ReadAll(source));
        EXPECT_TRUE(photo->IsValid());
        // Both sides of 160 x 120 are at least 100, so the placement is the picture's own pixel
        // size at the origin and the crop is the whole picture.
        EXPECT_EQ(Str(photo->PlacementRect()), Str({0, 0, 160, 120}));
        EXPECT_EQ(Str(photo->GetCrop()), Str({0, 0, 160, 120}));
        EXPECT_EQ(photo->Preview().Width(), 160);
    }
    // The item has gone out of scope here, so its private copy is deleted while the original file
    // is left alone.
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_TRUE(std::filesystem::exists(source));

    // A file used in place is never deleted; one taken over is.
    const std::string extracted = Bmp("extracted.tmp", 120, 120);
    {
        // Both items are destroyed at the closing brace, which is when the taken-over file is
        // removed.
        PhotoItem inPlace, takenOver;
        EXPECT_EQ(inPlace.Load(source, PhotoFileUse::kUseInPlace, context), PhotoItem::kLoaded);
        EXPECT_EQ(takenOver.Load(extracted, PhotoFileUse::kTakeOver, context), PhotoItem::kLoaded);
    }
    EXPECT_TRUE(std::filesystem::exists(source));
    EXPECT_FALSE(std::filesystem::exists(extracted));
}

TEST_F(PhotoItemTest, LoadFailures) {
    const std::string garbage = temp / "garbage.jpg";
    test::WriteAll(garbage, "\xFF\xD8 not really a JPEG");
    const std::string text = temp / "text.bmp";
    test::WriteAll(text, "hello");
    const std::string fifo = temp / "pipe.jpg";
    // A named pipe: opening it for reading would block until a writer appears, so getting
    // kCopyFailed back also shows that Load does not read it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string good = Bmp("good.bmp", 120, 120);

    // The first five cases fail before decoding (missing file, pipe, a directory, a temp folder
    // that does not exist or is empty); the last two are copied and then fail to decode.
    struct Case { std::string path; std::string tempFolder; int result; };
    const Case cases[] = {
        {temp / "missing.jpg", context.tempFolder, PhotoItem::kCopyFailed},
        {fifo, context.tempFolder, PhotoItem::kCopyFailed},   // refused, not read (no hang)
        {temp.path(), context.tempFolder, PhotoItem::kCopyFailed},
        {good, temp / "no-such-folder", PhotoItem::kCopyFailed},
        {good, "", PhotoItem::kCopyFailed},
        {garbage, context.tempFolder, PhotoItem::kDecodeFailed},
        {text, context.tempFolder, PhotoItem::kDecodeFailed},
    };
    for (const Case& c : cases) {
        // A copy of the fixture's context, so that one case's temp folder does not carry over to
        // the next.
        PhotoContext ctx = context;
        ctx.tempFolder = c.tempFolder;
        // Declared inside the loop so that each item, and any copy it made, is destroyed before
        // the next case; that is what lets the temp folder be checked empty afterwards.
        PhotoItem photo;
        EXPECT_EQ(photo.Load(c.path, PhotoFileUse::kCopy, ctx), c.result) << c.path;
    }
    // The copies of the photos that could not be decoded went with their items.
    EXPECT_TRUE(FilesIn(context.tempFolder).empty());
}

// The shorter side is raised to 100 and the other is scaled with it: 60 x 40 becomes 150 x 100
// (factor 2.5), 100 x 99 gives 100 * 100 / 99 = 101.01, kept as 101, and 300 x 100 already has a
// side of 100 and stays as it is. The crop stays in image pixels.
TEST_F(PhotoItemTest, SmallPicturesAreRaisedToTheMinimumSide) {
    struct Case { int w, h; Rect placement; };
    const Case cases[] = {
        {60, 40, {0, 0, 150, 100}},
        {40, 60, {0, 0, 100, 150}},
        {100, 99, {0, 0, 101, 100}},
        {300, 100, {0, 0, 300, 100}},
    };
    for (const Case& c : cases) {
        // The same file name is rewritten for every case; each item works from its own copy.
        std::unique_ptr<PhotoItem> photo = Load(Bmp("small.bmp", c.w, c.h));
        EXPECT_EQ(Str(photo->PlacementRect()), Str(c.placement)) << c.w << "x" << c.h;
        EXPECT_EQ(Str(photo->GetCrop()), Str({0, 0, c.w, c.h}));
    }
}

TEST_F(PhotoItemTest, PreviewIsBoundedByTheLimit) {
    const std::string path = temp / "big.jpg";
    ASSERT_TRUE(test::WriteJpeg(path, test::MakeImage(4000, 3000)));
    std::unique_ptr<PhotoItem> photo = Load(path);
    EXPECT_EQ(photo->ImageWidth(), 4000);
    EXPECT_EQ(photo->ImageHeight(), 3000);
    // The longer side is limited to 512 and the other follows: 3000 * 512 / 4000 = 384. The
    // placement still uses the full 4000 x 3000.
    EXPECT_EQ(photo->Preview().Width(), 512);
    EXPECT_EQ(photo->Preview().Height(), 384);
    EXPECT_EQ(Str(photo->PlacementRect()), Str({0, 0, 4000, 3000}));
}

TEST_F(PhotoItemTest, PreviewsOfLargeJpegsAreDecodedReducedAndMatchTheFullDecode) {
    // The preview comes from the JPEG decoder's 1/2, 1/4 or 1/8 reduction; shrunk from there it
    // must stay as close to the full decode shrunk the same way as print rendering does.
    struct Case { int w, h, limit, pw, ph; };
    // Traced sizes: 801 x 599 at limit 200 gives 599 * 200 / 801 = 149.6, kept as 149; 400 x 1200
    // at 256 gives 400 * 256 / 1200 = 85.3, so 85; 450 x 350 gives 350 * 256 / 450 = 199.1, so
    // 199.
    const Case cases[] = {
        {800, 600, 200, 200, 150},     // 1/4 is exactly the preview
        {801, 599, 200, 200, 149},     // 1/4 is a pixel larger and is shrunk
        {400, 1200, 256, 85, 256},     // upright: 1/4 (100 x 300), 1/8 is too small
        {450, 350, 256, 256, 199},     // half is too small: full decode
        {150, 100, 256, 150, 100},     // below the limit: the picture itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " limit " + std::to_string(c.limit));
        const std::string path = temp / "photo.jpg";
        // A photograph's mix of smooth areas and fine detail, by ImageMagick.
        ASSERT_EQ(test::RunCommand(std::string(test::kConvert) + " -seed 5 -size " + std::to_string(c.w) + "x" +
                                   std::to_string(c.h) + " plasma:fractal -quality 92 " + test::ShellQuote(path)),
                  0);
        // Set on the fixture's context before each load; it stays changed for the rest of the
        // test.
        context.previewLimit = c.limit;
        std::unique_ptr<PhotoItem> photo = Load(path);
        EXPECT_EQ(photo->ImageWidth(), c.w);
        EXPECT_EQ(photo->ImageHeight(), c.h);
        ASSERT_EQ(photo->Preview().Width(), c.pw);
        ASSERT_EQ(photo->Preview().Height(), c.ph);

        // The reference is the full decode shrunk with ShrinkFixed straight to the preview size;
        // the preview may differ from it by a mean of 1.5 and by at most 12 per channel.
        Image24 full;
        ASSERT_TRUE(DecodeImageFile(path, full));
        Image24 reference;
        ASSERT_TRUE(reference.Create(c.pw, -c.ph));
        ASSERT_TRUE(ShrinkFixed(reference, {0, 0, c.pw, c.ph}, full, {0, 0, c.w, c.h}));
        EXPECT_LE(test::MeanDifference(photo->Preview(), reference), 1.5);
        EXPECT_LE(test::MaxDifference(photo->Preview(), reference), 12);
    }
}

TEST_F(PhotoItemTest, WithoutPreviewsOnlyTheSizeIsReadAndRenderingIsTheSame) {
    const std::string path = temp / "photo.jpg";
    ASSERT_TRUE(test::WriteJpeg(path, test::MakeImage(640, 480, 3)));
    std::unique_ptr<PhotoItem> shown = Load(path);
    // Affects only later loads: shown was loaded with a preview, printed without one.
    context.previews = false;
    std::unique_ptr<PhotoItem> printed = Load(path);
    EXPECT_EQ(printed->ImageWidth(), 640);
    EXPECT_EQ(printed->ImageHeight(), 480);
    EXPECT_EQ(Str(printed->PlacementRect()), Str(shown->PlacementRect()));
    EXPECT_EQ(printed->Preview().Width(), 0);

    // The screen gets nothing; page images are the same pixels.
    Image24 screen = test::MakeSolidImage(200, 200, 0x123456);
    // Without a preview Draw leaves the screen image untouched, which the exact comparison with a
    // fresh solid image confirms.
    printed->Draw(screen, 0.25, false);
    EXPECT_EQ(test::MaxDifference(screen, test::MakeSolidImage(200, 200, 0x123456)), 0);
    // Both items get the same crop, placement and a free angle, so the only difference left
    // between them is the preview.
    for (PhotoItem* p : {shown.get(), printed.get()}) {
        p->SetCrop({100, 50, 500, 350});
        p->SetRect({10, 20, 410, 320});
        p->SetAngle(30);
    }
    Image24 a = test::MakeSolidImage(500, 400, 0xFFFFFF), b = a;
    shown->Render(a, false);
    printed->Render(b, false);
    // Identical page images mean Render's result does not depend on whether a preview was made.
    EXPECT_EQ(test::MaxDifference(a, b), 0);

    // What cannot be a picture is still refused at once.
    const std::string garbage = temp / "garbage.jpg";
    test::WriteAll(garbage, "\xFF\xD8 not really a JPEG");
    PhotoItem bad;
    EXPECT_EQ(bad.Load(garbage, PhotoFileUse::kCopy, context), PhotoItem::kDecodeFailed);
}

TEST_F(PhotoItemTest, VisibleRectangleAtEveryAngle) {
    // GetRect is the bounding box of the placement turned about its centre. For 200 x 100 at 90
    // degrees the box is 100 wide and 200 tall round the centre (100, 50), giving (50, -50, 150,
    // 150); at 30 degrees it is about 200 cos 30 + 100 sin 30 = 223 wide and 200 sin 30 + 100 cos
    // 30 = 187 tall.
    std::unique_ptr<PhotoItem> photo = Load(Bmp("p.bmp", 200, 100));
    struct Case { Rect placement; int angle; Rect visible; };
    const Case cases[] = {
        {{0, 0, 200, 100}, 0, {0, 0, 200, 100}},
        {{0, 0, 200, 100}, 180, {0, 0, 200, 100}},
        {{0, 0, 200, 100}, 90, {50, -50, 150, 150}},
        {{0, 50, 200, 150}, 90, {50, 0, 150, 200}},
        {{0, 50, 200, 150}, 270, {50, 0, 150, 200}},
        {{0, 0, 200, 100}, 45, {-6, -56, 206, 156}},
        {{0, 0, 200, 100}, 30, {-11, -43, 212, 144}},
        {{-301, -101, -101, -1}, 90, {-251, -151, -151, 49}},  // centre floors below zero
    };
    for (const Case& c : cases) {
        photo->SetRect(c.placement);
        photo->SetAngle(c.angle);
        EXPECT_EQ(Str(photo->GetRect()), Str(c.visible)) << Str(c.placement) << " at " << c.angle;
    }
}

TEST_F(PhotoItemTest, RotationAndCrop) {
    std::unique_ptr<PhotoItem> photo = Load(Bmp("p.bmp", 400, 200));
    struct Case { int delta; int angle; };
    const Case turns[] = {{-90, 270}, {180, 90}, {450, 180}, {-359, 181}, {-721, 180}};
    // Rotate adds the delta and wraps into 0..359: from 0, -90 gives 270; 270 + 180 = 450 gives
    // 90; 90 + 450 = 540 gives 180; 180 - 359 = -179 gives 181; 181 - 721 = -540 gives 180.
    for (const Case& c : turns) {
        photo->Rotate(c.delta);
        EXPECT_EQ(photo->GetAngle(), c.angle) << c.delta;
    }
    photo->SetAngle(0);

    // Half scale at (10, 20): the crop maps through the placement.
    photo->SetRect({10, 20, 210, 120});
    EXPECT_TRUE(photo->SetCrop({100, 50, 300, 150}));
    EXPECT_EQ(Str(photo->GetRect()), Str({60, 45, 160, 95}));
    // A crop reaching past the image is cut to it and accepted.
    EXPECT_TRUE(photo->SetCrop({-50, -50, 1000, 1000}));  // limited to the image
    EXPECT_EQ(Str(photo->GetCrop()), Str({0, 0, 400, 200}));
    // A crop with nothing left inside the image, or with no width, is refused and leaves the
    // previous crop in place.
    EXPECT_FALSE(photo->SetCrop({500, 0, 600, 100}));     // nothing of the image left
    EXPECT_FALSE(photo->SetCrop({10, 10, 10, 100}));
    EXPECT_EQ(Str(photo->GetCrop()), Str({0, 0, 400, 200}));
}

TEST_F(PhotoItemTest, FitToFrameCentresTheWholeVisiblePart) {
    std::unique_ptr<PhotoItem> photo = Load(Bmp("p.bmp", 400, 200));
    photo->SetCrop({100, 50, 300, 150});  // visible 200 x 100 at (100, 50)
    // The 200 x 100 crop at scale 0.5 is 100 x 50, centred vertically in the 100 x 100 frame at
    // (0, 25). The whole image then spans 200 x 100, reaching 100 * 0.5 = 50 left and 50 * 0.5 =
    // 25 above the visible part, so the placement is (-50, 0, 150, 100).
    photo->FitToFrame({0, 0, 100, 100});
    EXPECT_EQ(Str(photo->GetRect()), Str({0, 25, 100, 75}));
    EXPECT_EQ(Str(photo->PlacementRect()), Str({-50, 0, 150, 100}));

    photo->SetAngle(90);  // now 50 x 100 on the page: fits the height of a wide frame
    // The frame's height limits: the turned 50 x 100 part doubles to 100 x 200 and is centred on x
    // = 1200, spanning 1150 to 1250.
    photo->FitToFrame({1000, 0, 1400, 200});
    EXPECT_EQ(Str(photo->GetRect()), Str({1150, 0, 1250, 200}));
}

TEST_F(PhotoItemTest, ResizeKeepsTheSamePartOfTheImage) {
    std::unique_ptr<PhotoItem> photo = Load(Bmp("p.bmp", 400, 200));
    photo->SetCrop({100, 50, 300, 150});
    // The placement is still the image's full size, so the visible rectangle equals the crop.
    ASSERT_EQ(Str(photo->GetRect()), Str({100, 50, 300, 150}));
    // Dragging the right edge 200 to the right makes the visible part 400 wide; the aspect is
    // kept, so it becomes 400 x 200 with the left and top edges fixed. At scale 2 the whole image
    // is 800 x 400, reaching 2 * 100 left and 2 * 50 above the visible part, and the crop in image
    // pixels does not change.
    photo->ApplyResize(kHitRight, {0, 0}, {200, 0}, 0);
    EXPECT_EQ(Str(photo->GetRect()), Str({100, 50, 500, 250}));
    EXPECT_EQ(Str(photo->PlacementRect()), Str({-100, -50, 700, 350}));
    EXPECT_EQ(Str(photo->GetCrop()), Str({100, 50, 300, 150}));

    photo->ApplyResize(kHitLeft, {0, 0}, {250, 0}, 0);  // to 150 wide: the height stops at 100
    // The left edge dragged 250 right would leave 150 x 75; the height is held at 100 instead, so
    // the width becomes 200, with the right and bottom edges fixed at 500 and 250.
    EXPECT_EQ(Str(photo->GetRect()), Str({300, 150, 500, 250}));
}

// Plain forward reference of the quarter turns: where each source pixel must land.
Point QuarterTurnTarget(const Rect& d, int sw, int sh, int angle, int sx, int sy) {
    // For 90 and 270 the turned block is sh wide and sw tall, centred on d's centre; for 0 and 180
    // it keeps d's top-left corner. At 90 source row sy becomes column sh - 1 - sy, so the top row
    // ends up at the right: a clockwise turn with y running down.
    const Point c = CentreOf(d);
    const int left0 = c.x - sh / 2, top0 = c.y - sw / 2;
    switch (angle) {
        case 90: return {left0 + (sh - 1 - sy), top0 + sx};
        case 180: return {d.left + (sw - 1 - sx), d.top + (sh - 1 - sy)};
        case 270: return {left0 + sy, top0 + (sw - 1 - sx)};
        default: return {d.left + sx, d.top + sy};
    }
}

TEST(RotateBlit, QuarterTurnsMoveEveryPixelExactly) {
    const Image24 src = test::MakeImage(7, 4, 3);
    struct Case { Rect d; int angle; };
    const Case cases[] = {
        {{5, 6, 12, 10}, 0},   {{5, 6, 12, 10}, 90},  {{5, 6, 12, 10}, 180}, {{5, 6, 12, 10}, 270},
        {{-3, -2, 4, 2}, 0},   {{-3, -2, 4, 2}, 90},  {{16, 17, 23, 21}, 180}, {{16, 17, 23, 21}, 270},  // clipped
        {{5, -5, 12, -1}, 90}, // the turned block reaches the target although d does not
    };
    for (const Case& c : cases) {
        Image24 target = test::MakeSolidImage(20, 20, 0x123456);
        ASSERT_TRUE(BlitQuarterTurn(target, c.d, src, c.angle));
        Image24 expected = test::MakeSolidImage(20, 20, 0x123456);
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 7; ++sx) {
                const Point p = QuarterTurnTarget(c.d, 7, 4, c.angle, sx, sy);
                // Positions outside the 20 x 20 target are skipped, so the expected picture is
                // clipped exactly as the blit must clip.
                if (p.x < 0 || p.y < 0 || p.x >= 20 || p.y >= 20) continue;
                // Copies the three bytes of one source pixel to its expected position.
                std::copy(test::PixelAt(src, sx, sy), test::PixelAt(src, sx, sy) + 3, expected.Row(p.y) + 3 * p.x);
            }
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(test::ColourAt(target, x, y), test::ColourAt(expected, x, y))
                    << Str(c.d) << " at " << c.angle << ": pixel " << x << "," << y;
    }
    Image24 target = test::MakeSolidImage(20, 20, 0);
    // d is 6 x 4 while the source is 7 x 4, so the blit refuses and reports false.
    EXPECT_FALSE(BlitQuarterTurn(target, {0, 0, 6, 4}, src, 90));  // src is not d's size
}

// The free-angle rule written out per pixel, without the table and the row cache.
void FreeAngleReference(PixelBuffer& target, const Rect& d, const PixelBuffer& s, int angle) {
    // Every pixel of the turned rectangle, bounds included, is mapped back into the source in
    // fixed point with 10 fractional bits. At 30 degrees b is -0.5236, so C = int(0.866 * 1024) =
    // 886 and Sn = int(-0.5 * 1024) = -512.
    const Rect r = TurnedRect(d, angle);
    const Point c = CentreOf(d);
    const int sx = s.Width() / 2, sy = s.Height() / 2;
    const double b = -angle * 0.017453292519;
    const int C = int(std::cos(b) * 1024), Sn = int(std::sin(b) * 1024);
    // Scales a difference by a weight 0..255 out of 256, with C++ division truncating toward zero:
    // T(-255, 255) = -65025 / 256 = -254.
    auto T = [](int dv, int f) { return dv * f / 256; };
    auto lim = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
    for (int j = r.top; j <= r.bottom; ++j)
        for (int i = r.left; i <= r.right; ++i) {
            if (i < 0 || j < 0 || i >= target.Width() || j >= target.Height()) continue;
            const int X = sx * 1024 + C * (i - c.x) - Sn * (j - c.y);
            const int Y = sy * 1024 + Sn * (i - c.x) + C * (j - c.y);
            // x and y are the whole source pixel; fx and fy keep the top 8 of the 10 fractional
            // bits as a weight 0..255.
            const int x = X >> 10, y = Y >> 10, fx = (X & 1023) >> 2, fy = (Y & 1023) >> 2;
            uint8_t* o = target.Row(j) + 3 * i;
            // Inside the source with a right and a lower neighbour: blend along x on two rows,
            // then along y between them, clamping each step to 0..255.
            if (X >= 0 && Y >= 0 && x < s.Width() - 1 && y < s.Height() - 1) {
                for (int k = 0; k < 3; ++k) {
                    const int p00 = s.Row(y)[3 * x + k], p10 = s.Row(y)[3 * x + 3 + k];
                    const int p01 = s.Row(y + 1)[3 * x + k], p11 = s.Row(y + 1)[3 * x + 3 + k];
                    const int top = lim(p00 + T(p10 - p00, fx)), bottom = lim(p01 + T(p11 - p01, fx));
                    o[k] = uint8_t(lim(top + T(bottom - top, fy)));
                }
            } else if (X >= 0 && Y >= 0 &&
                       ((x == s.Width() - 1 && y <= s.Height() - 1) || (x < s.Width() - 1 && y == s.Height() - 1))) {
                // On the last column or last row there is no neighbour to blend with, so the
                // source pixel is copied as it is; positions that map outside the source leave the
                // target unchanged.
                std::copy(s.Row(y) + 3 * x, s.Row(y) + 3 * x + 3, o);
            }
        }
}

TEST(RotateBlit, FreeAngleMatchesThePlainRule) {
    const Image24 src = test::MakeImage(31, 17, 5);
    // Exact agreement (mean difference 0) is required at angles off the quarter turns and for
    // placements cut by the target's top-left and bottom-right edges.
    for (int angle : {1, 30, 45, 135, 200, 315, 359}) {
        for (Rect d : {Rect{20, 15, 51, 32}, Rect{-10, -5, 21, 12}, Rect{50, 40, 81, 57}}) {
            Image24 target = test::MakeSolidImage(70, 50, 0x0A0B0C);
            Image24 expected = test::MakeSolidImage(70, 50, 0x0A0B0C);
            ASSERT_TRUE(BlitFreeAngle(target, d, src, angle));
            FreeAngleReference(expected, d, src, angle);
            ASSERT_EQ(test::MeanDifference(target, expected), 0.0) << Str(d) << " at " << angle;
        }
    }
    // LerpStep agrees with T: 255 * 128 / 256 = 127.5 gives 127, and -1 * 255 / 256 truncates to
    // 0.
    EXPECT_EQ(LerpStep(-255, 255), -254);
    EXPECT_EQ(LerpStep(255, 128), 127);
    EXPECT_EQ(LerpStep(-1, 255), 0);
}

// ImageMagick as the judge of the direction and the result of a rendered, turned photo.
class PhotoRenderTest : public PhotoItemTest {
protected:
    // The photo rendered at angle into a white target of the turned size.
    Image24 Rendered(const std::string& source, int angle, int w, int h) {
        std::unique_ptr<PhotoItem> photo = Load(source);
        photo->SetAngle(angle);
        const Rect v = photo->GetRect();
        // Shifts the photo so its visible rectangle starts at (0, 0), which puts the whole turned
        // picture inside the w x h target.
        photo->Offset(-v.left, -v.top);
        Image24 target = test::MakeSolidImage(w, h, 0xFFFFFF);
        photo->Render(target, false);
        return target;
    }
};

TEST_F(PhotoRenderTest, QuarterTurnsMatchImageMagick) {
    const std::string source = Bmp("p.bmp", 160, 120, 9);
    for (int angle : {90, 180, 270}) {
        // At 90 and 270 the 160 x 120 picture becomes 120 x 160; ImageMagick's positive -rotate
        // turns clockwise, and the result must match exactly.
        const bool swapped = angle != 180;
        Image24 ours = Rendered(source, angle, swapped ? 120 : 160, swapped ? 160 : 120);
        std::optional<Image24> magick = test::MagickDecode(source, "-rotate " + std::to_string(angle));
        ASSERT_TRUE(magick.has_value());
        EXPECT_EQ(test::MaxDifference(ours, *magick), 0) << angle;
    }
}

TEST_F(PhotoRenderTest, FreeAngleAgreesWithImageMagick) {
    // Smooth content, so that both interpolations agree closely.
    Image24 smooth;
    // A gradient: first channel x, second y, third (x + 2y) / 2, at most (199 + 298) / 2 = 248, so
    // each value fits a byte.
    smooth.Create(200, -150);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            uint8_t* p = smooth.Row(y) + 3 * x;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t((x + 2 * y) / 2);
        }
    const std::string source = temp / "smooth.bmp";
    ASSERT_TRUE(test::WriteBmp(source, smooth));
    // Loaded only to learn the size of the visible rectangle at 30 degrees, which becomes the
    // target size.
    std::unique_ptr<PhotoItem> probe = Load(source);
    probe->SetAngle(30);
    const Rect v = probe->GetRect();
    Image24 ours = Rendered(source, 30, v.Width(), v.Height());
    // A white background, matching the white target, fills the corners.
    std::optional<Image24> magick = test::MagickDecode(source, "-background white -rotate 30");
    ASSERT_TRUE(magick.has_value());
    // Compare the middle, away from the edges where the two fills differ.
    const int cx = ours.Width() / 2, cy = ours.Height() / 2;
    const int mcx = magick->Width() / 2, mcy = magick->Height() / 2;
    double total = 0;
    int n = 0;
    for (int y = -40; y < 40; ++y)
        for (int x = -60; x < 60; ++x)
            for (int k = 0; k < 3; ++k) {
                total += std::abs(int(test::PixelAt(ours, cx + x, cy + y)[k]) -
                                  int(test::PixelAt(*magick, mcx + x, mcy + y)[k]));
                ++n;
            }
    EXPECT_LT(total / n, 2.5);  // turned the wrong way round it would be far above 20
}

TEST_F(PhotoItemTest, DrawFromThePreviewMatchesAnImageMagickBoxShrink) {
    const std::string source = Bmp("p.bmp", 160, 120, 4);
    std::unique_ptr<PhotoItem> photo = Load(source);
    // Offset (40, 20) at scale 0.5 puts the 80 x 60 drawing at (20, 10) on the target.
    photo->Offset(40, 20);
    Image24 target = test::MakeSolidImage(200, 100, 0xFFFFFF);
    photo->Draw(target, 0.5, false);
    // ImageMagick's -scale averages boxes of pixels; the drawing may differ from it by at most 1
    // per channel.
    std::optional<Image24> magick = test::MagickDecode(source, "-scale 50%");
    ASSERT_TRUE(magick.has_value());
    int worst = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            for (int k = 0; k < 3; ++k)
                worst = std::max(worst, std::abs(int(test::PixelAt(target, 20 + x, 10 + y)[k]) -
                                                 int(test::PixelAt(*magick, x, y)[k])));
    EXPECT_LE(worst, 1);
    // Pixels just left of the drawing (x = 19) and just right of it (x = 20 + 80 = 100) stay
    // white.
    EXPECT_EQ(test::ColourAt(target, 19, 10), 0xFFFFFFu);
    EXPECT_EQ(test::ColourAt(target, 100, 10), 0xFFFFFFu);
}

TEST_F(PhotoItemTest, RedrawingReusesTheScaledPreviewOnlyWhileItFits) {
    const std::string source = Bmp("p.bmp", 300, 200, 6);
    std::unique_ptr<PhotoItem> drawn = Load(source);
    // A new item set up and drawn once: the reference each step of the reused item must equal
    // exactly.
    auto drawFresh = [&](const Rect& placement, const Rect& crop, int angle, double scale) {
        std::unique_ptr<PhotoItem> fresh = Load(source);
        fresh->SetRect(placement);
        fresh->SetCrop(crop);
        fresh->SetAngle(angle);
        Image24 target = test::MakeSolidImage(200, 160, 0xFFFFFF);
        fresh->Draw(target, scale, false);
        return target;
    };
    struct Step { Rect placement; Rect crop; int angle; double scale; };
    const Step steps[] = {
        {{0, 0, 300, 200}, {0, 0, 300, 200}, 0, 0.5},
        {{40, 30, 340, 230}, {0, 0, 300, 200}, 0, 0.5},    // moved: same pixels, elsewhere
        {{40, 30, 340, 230}, {0, 0, 300, 200}, 90, 0.5},   // turned
        {{40, 30, 340, 230}, {50, 20, 250, 180}, 90, 0.5}, // trimmed
        {{40, 30, 340, 230}, {50, 20, 250, 180}, 90, 0.4}, // another scale
        {{0, 0, 150, 100}, {50, 20, 250, 180}, 0, 0.4},    // resized
    };
    // The same item goes through every step in turn, so anything it carries over from an earlier
    // draw must still fit or be replaced; a stale picture would show as a difference.
    for (const Step& step : steps) {
        drawn->SetRect(step.placement);
        drawn->SetCrop(step.crop);
        drawn->SetAngle(step.angle);
        Image24 target = test::MakeSolidImage(200, 160, 0xFFFFFF);
        drawn->Draw(target, step.scale, false);
        EXPECT_EQ(test::MaxDifference(target, drawFresh(step.placement, step.crop, step.angle, step.scale)), 0)
            << Str(step.placement) << " " << Str(step.crop) << " at " << step.angle;
    }
}

TEST_F(PhotoItemTest, DrawingAFarOffOrEmptyPhotoChangesNothing) {
    std::unique_ptr<PhotoItem> photo = Load(Bmp("p.bmp", 160, 120));
    Image24 target = test::MakeSolidImage(50, 50, 0xFFFFFF);
    // Far off the target, zero width, and 200,000,000 wide: none of them may touch the 50 x 50
    // target, by Draw or by Render.
    for (Rect r : {Rect{5000, 5000, 5160, 5120}, Rect{0, 0, 0, 120}, Rect{-100000000, 0, 100000000, 120}}) {
        photo->SetRect(r);
        photo->Draw(target, 1.0, false);
        photo->Render(target, false);
    }
    EXPECT_EQ(test::MeanDifference(target, test::MakeSolidImage(50, 50, 0xFFFFFF)), 0.0);

    // A default-constructed item has no picture: Draw does nothing and DrawWholeImage fails.
    PhotoItem empty;
    EXPECT_FALSE(empty.IsValid());
    empty.Draw(target, 1.0, false);
    CDib whole;
    EXPECT_FALSE(empty.DrawWholeImage(whole));
}

// Placements and crops read from a file may be anything: every operation stays defined.
TEST_F(PhotoItemTest, ExtremePlacementsStayDefined) {
    std::unique_ptr<PhotoItem> photo = Load(Bmp("p.bmp", 160, 120));
    // Widths such as INT_MAX - INT_MIN do not fit an int, and edges at INT_MAX leave no room to
    // add to them.
    const Rect placements[] = {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX - 10, 0, INT_MAX, 10},
                               {INT_MIN, -5, INT_MIN + 1, 5}, {0, 0, INT_MAX, 1}};
    Image24 target = test::MakeSolidImage(40, 30, 0xFFFFFF);
    for (const Rect& placement : placements) {
        for (int angle : {0, 90, 33}) {
            photo->SetRect(placement);
            photo->SetAngle(angle);
            photo->SetCrop({1, 1, 159, 119});
            (void)photo->GetRect();
            photo->Draw(target, 0.01, false);
            photo->Render(target, false);
            // Every resize code from kHitTopLeft to kHitLeft, each from the same placement and
            // with points at opposite extremes.
            for (int code = kHitTopLeft; code <= kHitLeft; ++code) {
                photo->SetRect(placement);
                photo->ApplyResize(code, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, 3);
            }
            photo->SetRect(placement);
            photo->FitToFrame({0, 0, 400, 300});
        }
    }
    // The test has no expectations: it passes if every call above returns.
    SUCCEED();
}

TEST_F(PhotoItemTest, DrawWholeImageDecodesTheFullPicture) {
    const std::string source = temp / "big.bmp";
    const Image24 picture = test::MakeImage(1200, 900, 2);
    ASSERT_TRUE(test::WriteBmp(source, picture));
    std::unique_ptr<PhotoItem> photo = Load(source);
    // The preview is limited to 512 wide, yet DrawWholeImage decodes the full 1200 x 900; BMP is
    // lossless, so its pixels must equal the written picture exactly.
    EXPECT_EQ(photo->Preview().Width(), 512);
    CDib whole;
    ASSERT_TRUE(photo->DrawWholeImage(whole));
    EXPECT_EQ(whole.Width(), 1200);
    EXPECT_EQ(whole.Height(), 900);
    EXPECT_EQ(test::MeanDifference(whole, picture), 0.0);
}

}  // namespace
}  // namespace fl
