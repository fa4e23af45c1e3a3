// Preview images: the requested width, the density, the white half of a one-page spread, the
// clean-up of the preview folder and the choice of the file name.
#include "render/PageRenderer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/render/RenderTestUtil.h"

namespace fl {
namespace {

using test::Identified;
using test::Identify;

// Each case pairs a full surface size and a requested width with the size ScaledSize should
// return, or with nullopt when no bitmap can be made at that width.
TEST(PreviewSize, HeightFollowsTheWidthRequest) {
    struct Case {
        Size full;
        int request;
        std::optional<Size> scaled;
    };
    const Case cases[] = {
        {{2000, 1000}, 400, Size{400, 200}},
        {{3905, 2785}, 400, Size{400, 285}},   // 285.27 + 0.5 truncated
        {{4146, 2938}, 400, Size{400, 283}},   // 283.45 + 0.5 truncated
        {{3, 2}, 3, Size{3, 2}},
        {{1000, 3}, 100, Size{100, 1}},        // 0.8 truncated to 0 would be no image: 1
        {{3905, 2785}, 0, Size{3905, 2785}},   // 0 or less: full size
        {{3905, 2785}, -5, Size{3905, 2785}},
        {{3905, 2785}, 100000, std::nullopt},  // beyond any bitmap
        {{100, 3000}, 30000, std::nullopt},
    };
    for (const Case& c : cases) {
        // The full size and request are streamed so a failing case can be told apart from the
        // others in the loop.
        EXPECT_EQ(PageRenderer::ScaledSize(c.full, c.request), c.scaled) << c.full.width << "x" << c.full.height
                                                                         << " to " << c.request;
    }
}

// In this fixture, a format-0 book's first and last spreads get a green background and a red
// photo. Every other spread is left as the format makes it.
class Previews : public ::testing::Test {
protected:
    static constexpr uint32_t kBackground = 0x40A040;
    static constexpr uint32_t kPhotoColour = 0x2020E0;
    // The box spans x 1500 to 2500 of the 3905-wide spread, so it crosses x 1952 where the two
    // halves meet. On a one-page spread, part of the photo therefore lies in the half that has no
    // page.
    static constexpr Rect kAcrossTheMiddle{1500, 1000, 2500, 2000};

    void SetUp() override {
        test::UseProgramFonts();
        test::MakeSolidPhoto(dir_ / "red.jpg", 200, 200, kPhotoColour);
        book_.SetFormat(0);
        CPageSet& pages = book_.Pages();
        // The first and the last spread hold a photo reaching into the half without a page.
        for (int s : {0, pages.SpreadCount() - 1}) {
            pages.SpreadAt(s)->SetBackgroundColour(kBackground);
            test::PlacePhoto(*pages.SpreadAt(s), dir_ / "red.jpg", kAcrossTheMiddle);
        }
    }

    // A new renderer is built on each call. The result is checked with EXPECT rather than ASSERT,
    // so the path is still returned to the caller, and it stays empty when the request is refused.
    std::string Render(int surface, int width, RenderResult expected = RenderResult::kDone) {
        PageRenderer renderer(book_);
        std::string path;
        EXPECT_EQ(renderer.RenderPreview(folder_.path(), width, surface, path), expected);
        return path;
    }

    test::TempDir dir_;
    test::TempDir folder_;
    CBook book_;
};

TEST_F(Previews, ScaledToTheWidthWithTheSurfacesDensity) {
    struct Case {
        int surface;
        int width;
        int expectedWidth, expectedHeight, dpi;
    };
    // Spread 1 at width 400 comes out at 400 x 285 and 271 dpi. The cover at the same width is 400
    // x 283 and 260 dpi. A width of 0 leaves the cover at its full 4146 x 2938.
    const Case cases[] = {
        {1, 400, 400, 285, 271},
        {PageRenderer::kCoverSurface, 400, 400, 283, 260},
        {PageRenderer::kCoverSurface, 0, 4146, 2938, 260},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("surface " + std::to_string(c.surface) + " width " + std::to_string(c.width));
        const std::string path = Render(c.surface, c.width);
        // The same name comes back on every render because the clean-up removes the previous
        // preview before a name is chosen.
        EXPECT_EQ(path, folder_ / "PreviewImage.jpg");
        const std::optional<Identified> id = Identify(path);
        ASSERT_TRUE(id);
        EXPECT_EQ(id->width, c.expectedWidth);
        EXPECT_EQ(id->height, c.expectedHeight);
        EXPECT_EQ(id->xDpi, c.dpi);
        EXPECT_EQ(id->yDpi, c.dpi);
        EXPECT_EQ(id->units, "PixelsPerInch");
        EXPECT_LE(id->bytes, 1500000);
    }
}

TEST_F(Previews, OnePageSpreadsShowTheirOtherHalfWhite) {
    const int last = book_.Pages().SpreadCount() - 1;
    struct Case {
        int spread;
        int whiteX, photoX;  // spread coordinates on a row through the photo
    };
    // Spread 0 has its page in the right half, so x 1700 (left of 1952) must be white and x 2300
    // must be photo. The last spread has its page in the left half, so the two points swap.
    const Case cases[] = {{0, 1700, 2300}, {last, 2300, 1700}};
    for (const Case& c : cases) {
        SCOPED_TRACE("spread " + std::to_string(c.spread));
        const std::optional<Image24> image = test::MagickDecode(Render(c.spread, 0));
        ASSERT_TRUE(image);
        ASSERT_EQ(image->Width(), 3905);
        EXPECT_LE(test::ColourDistance(*image, c.whiteX, 1500, 0xFFFFFF), 6);
        EXPECT_LE(test::ColourDistance(*image, c.photoX, 1500, kPhotoColour), 10);
        // The used half keeps its background around the photo.
        EXPECT_LE(test::ColourDistance(*image, c.photoX, 2500, kBackground), 10);
        // The last column of the odd-width spread belongs to no half; it is white as well.
        if (c.spread == last) {
            // 3905 is 2 x 1952 + 1, so column 3904 is the one left over after both halves.
            EXPECT_LE(test::ColourDistance(*image, 3904, 1500, 0xFFFFFF), 6);
        }
    }
}

TEST_F(Previews, TheFolderIsEmptiedOfFilesAndTheNameUsedAgain) {
    // The folder is seeded with two earlier previews, an unrelated file, a subfolder holding a
    // file, and a link whose target lies outside the folder.
    test::WriteAll(folder_ / "PreviewImage.jpg", "an earlier preview");
    test::WriteAll(folder_ / "PreviewImage4.jpg", "another");
    test::WriteAll(folder_ / "notes.txt", "anything");
    ASSERT_EQ(::mkdir((folder_ / "sub").c_str(), 0700), 0);
    test::WriteAll(folder_ / "sub" + "/kept.txt", "in a folder");
    test::WriteAll(dir_ / "outside.txt", "outside");
    ASSERT_EQ(::symlink((dir_ / "outside.txt").c_str(), (folder_ / "link.jpg").c_str()), 0);

    EXPECT_EQ(Render(2, 300), folder_ / "PreviewImage.jpg");
    std::string listing;
    test::RunCommand("ls -A " + test::ShellQuote(folder_.path()), &listing);
    // Only the new preview and the subfolder remain. Plain files and the link are deleted whatever
    // their names.
    EXPECT_EQ(listing, "PreviewImage.jpg\nsub\n");
    EXPECT_EQ(test::ReadAll(folder_ / "sub" + "/kept.txt"), "in a folder");
    // Deleting the link leaves its target's content unchanged.
    EXPECT_EQ(test::ReadAll(dir_ / "outside.txt"), "outside");
}

TEST_F(Previews, ANameStillTakenGetsTheNextNumber) {
    // Folders are not deleted by the clean-up, so they keep names taken.
    const std::vector<std::vector<std::string>> taken = {
        {"PreviewImage.jpg"},
        {"PreviewImage.jpg", "PreviewImage0.jpg"},
        {"PreviewImage.jpg", "PreviewImage0.jpg", "PreviewImage1.jpg", "PreviewImage3.jpg"},
    };
    // The number chosen is the lowest free one counting from 0, not one past the highest. In the
    // third case, 2 is used although 3 is taken.
    const std::string expected[] = {"PreviewImage0.jpg", "PreviewImage1.jpg", "PreviewImage2.jpg"};
    for (size_t i = 0; i < taken.size(); ++i) {
        test::TempDir folder;
        // Folders are used to hold names because the clean-up does not remove them.
        for (const std::string& name : taken[i]) ASSERT_EQ(::mkdir((folder / name).c_str(), 0700), 0);
        PageRenderer renderer(book_);
        std::string path;
        ASSERT_EQ(renderer.RenderPreview(folder.path(), 200, 1, path), RenderResult::kDone);
        EXPECT_EQ(path, folder / expected[i]);
        EXPECT_TRUE(Identify(path));
    }
}

// Three requests are refused: a spread index one past the last, a negative surface number, and a
// width no bitmap can reach. The earlier preview survives all three, so each refusal comes before
// any clean-up of the folder.
TEST_F(Previews, ImpossibleRequestsChangeNothing) {
    test::WriteAll(folder_ / "PreviewImage.jpg", "still here");
    EXPECT_EQ(Render(book_.Pages().SpreadCount(), 400, RenderResult::kBadRequest), "");
    EXPECT_EQ(Render(-2, 400, RenderResult::kBadRequest), "");
    EXPECT_EQ(Render(1, 1 << 20, RenderResult::kBadRequest), "");
    EXPECT_EQ(test::ReadAll(folder_ / "PreviewImage.jpg"), "still here");
}

}  // namespace
}  // namespace fl
