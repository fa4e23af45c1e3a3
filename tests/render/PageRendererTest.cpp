// The order's files of a small book: names, order, sizes, densities and content as
// ImageMagick sees them; cancelling, failing writes, and files already in the folder.
#include "render/PageRenderer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/render/RenderTestUtil.h"

namespace fl {
namespace {

using test::Identified;
using test::Identify;
using test::MagickDecode;

// A 12-page A4S book (7 spreads of 3905 x 2785, pages of 1952): every spread has its own
// background colour, the right pages of spreads 1 to 5 a square photo at (400, 800) -
// (1200, 1600) of the page, spread 3 a text on its left page; the cover a colour, a photo on
// the front and a spine title.
class OrderFiles : public ::testing::Test {
protected:
    static constexpr uint32_t kSpreadColours[7] = {0x3050A0, 0x40C040, 0xA04030, 0x30A0A0,
                                                   0x9030A0, 0x208060, 0x808080};
    static constexpr uint32_t kPhotoColour = 0x2020E0;  // red
    static constexpr uint32_t kCoverColour = 0xC0E0F0;
    static constexpr uint32_t kCoverPhotoColour = 0xE02020;  // blue
    static constexpr int kPageWidth = 1952;
    static constexpr Rect kPhotoOnPage{400, 800, 1200, 1600};
    static constexpr Rect kTextBox{300, 300, 1500, 600};

    void SetUp() override {
        test::UseProgramFonts();
        test::MakeSolidPhoto(dir_ / "red.jpg", 300, 300, kPhotoColour);
        test::MakeSolidPhoto(dir_ / "blue.jpg", 400, 300, kCoverPhotoColour);
        book_.SetFormat(0);
        CPageSet& pages = book_.Pages();
        for (int s = 0; s < pages.SpreadCount(); ++s) {
            CanvasPage& page = *pages.SpreadAt(s);
            page.SetBackgroundColour(kSpreadColours[s]);
            if (page.HalfMode() == kHalfBoth) test::PlacePhoto(page, dir_ / "red.jpg", OffsetRect(kPhotoOnPage, kPageWidth, 0));
        }
        CanvasPage& spread3 = *pages.SpreadAt(3);
        const int text = spread3.AddText(test::TextOf("本文テキスト", 40));
        const Rect box = spread3.ItemAt(text)->PlacementRect();
        spread3.ItemAt(text)->Offset(kTextBox.left - box.left, kTextBox.top - box.top);

        CCoverPart& cover = book_.Cover();
        cover.CoverPage().SetBackgroundColour(kCoverColour);
        test::PlacePhoto(cover.CoverPage(), dir_ / "blue.jpg", {2400, 600, 3600, 1500});
        ASSERT_TRUE(cover.SetSpineTitle(test::TextOf("夏の思い出", 20)));
    }

    std::string Out(const std::string& name) const { return out_ / name; }

    test::TempDir dir_;
    test::TempDir out_;
    CBook book_;
};

TEST_F(OrderFiles, CoverThenEveryPageInOrderWithSizeDensityAndContent) {
    PageRenderer renderer(book_);
    std::vector<std::string> files{"left over from before"};
    test::RecordingProgress progress;
    ASSERT_EQ(renderer.RenderUploadFiles(out_.path(), files, &progress), RenderResult::kDone);

    std::vector<std::string> expected{Out("0000.jpg")};
    for (int n = 1; n <= 12; ++n) expected.push_back(Out(PageRenderer::PageFileName(n)));
    EXPECT_EQ(files, expected);
    // One step for the cover and one per spread fill the range.
    EXPECT_EQ(progress.low_, 0);
    EXPECT_EQ(progress.high_, 12 / 2 + 2);
    EXPECT_EQ(progress.step_, 1);
    EXPECT_EQ(progress.steps_, 8);

    const std::optional<Identified> cover = Identify(files[0]);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->width, 4146);
    EXPECT_EQ(cover->height, 2938);
    EXPECT_EQ(cover->xDpi, 260);
    EXPECT_EQ(cover->yDpi, 260);
    EXPECT_EQ(cover->units, "PixelsPerInch");
    EXPECT_LE(cover->bytes, 1500000);
    const std::optional<Image24> coverPixels = MagickDecode(files[0]);
    ASSERT_TRUE(coverPixels);
    EXPECT_LE(test::ColourDistance(*coverPixels, 300, 300, kCoverColour), 8);
    EXPECT_LE(test::ColourDistance(*coverPixels, 3000, 1050, kCoverPhotoColour), 8);
    EXPECT_TRUE(test::HasDarkPixel(*coverPixels, book_.Format().Spine()));  // the spine title

    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE("page " + std::to_string(n));
        const int spread = n / 2;
        const bool right = n % 2 == 1;
        const std::optional<Identified> id = Identify(files[size_t(n)]);
        ASSERT_TRUE(id);
        EXPECT_EQ(id->width, kPageWidth);
        EXPECT_EQ(id->height, 2785);
        EXPECT_EQ(id->xDpi, 271);
        EXPECT_EQ(id->yDpi, 271);
        EXPECT_EQ(id->units, "PixelsPerInch");
        EXPECT_LE(id->bytes, 750000);
        const std::optional<Image24> page = MagickDecode(files[size_t(n)]);
        ASSERT_TRUE(page);
        EXPECT_LE(test::ColourDistance(*page, 100, 2600, kSpreadColours[spread]), 8);
        EXPECT_LE(test::ColourDistance(*page, 1850, 200, kSpreadColours[spread]), 8);
        const bool photo = right && spread >= 1 && spread <= 5;
        const int y = (kPhotoOnPage.top + kPhotoOnPage.bottom) / 2;
        // Just inside and just outside the photo's left and right edges.
        EXPECT_LE(test::ColourDistance(*page, kPhotoOnPage.left + 8, y, photo ? kPhotoColour : kSpreadColours[spread]), 12);
        EXPECT_LE(test::ColourDistance(*page, kPhotoOnPage.right - 8, y, photo ? kPhotoColour : kSpreadColours[spread]), 12);
        EXPECT_LE(test::ColourDistance(*page, kPhotoOnPage.left - 8, y, kSpreadColours[spread]), 12);
        EXPECT_LE(test::ColourDistance(*page, kPhotoOnPage.right + 8, y, kSpreadColours[spread]), 12);
        EXPECT_EQ(test::HasDarkPixel(*page, kTextBox), n == 6);
    }
}

TEST_F(OrderFiles, CancelStopsAfterTheSpreadAndKeepsItsFiles) {
    PageRenderer renderer(book_);
    std::vector<std::string> files;
    test::RecordingProgress progress(2);  // the cancel is seen after the second spread
    ASSERT_EQ(renderer.RenderUploadFiles(out_.path(), files, &progress), RenderResult::kCancelled);
    EXPECT_EQ(files, (std::vector<std::string>{Out("0000.jpg"), Out("0001.jpg"), Out("0002.jpg"), Out("0003.jpg")}));
    for (const std::string& f : files) EXPECT_TRUE(Identify(f)) << f;
    EXPECT_NE(::access(Out("0004.jpg").c_str(), F_OK), 0);
    EXPECT_EQ(progress.steps_, 3);
}

TEST_F(OrderFiles, OldFilesAreReplacedAndLinksNeverWrittenThrough) {
    test::WriteAll(dir_ / "victim.txt", "keep me");
    ASSERT_EQ(::symlink((dir_ / "victim.txt").c_str(), Out("0001.jpg").c_str()), 0);
    ASSERT_EQ(::symlink((dir_ / "victim.txt").c_str(), Out("0000.jpg").c_str()), 0);
    test::WriteAll(Out("0002.jpg"), "an old, larger file from an earlier order " + std::string(100000, 'x'));

    PageRenderer renderer(book_);
    std::vector<std::string> files;
    ASSERT_EQ(renderer.RenderUploadFiles(out_.path(), files, nullptr), RenderResult::kDone);
    EXPECT_EQ(test::ReadAll(dir_ / "victim.txt"), "keep me");
    for (const char* name : {"0000.jpg", "0001.jpg", "0002.jpg"}) {
        struct stat st {};
        ASSERT_EQ(::lstat(Out(name).c_str(), &st), 0) << name;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
        EXPECT_TRUE(Identify(Out(name))) << name;
    }
}

TEST_F(OrderFiles, AFileThatCannotBeWrittenEndsTheRunAsAFailure) {
    // A folder in the way of page 5.
    ASSERT_EQ(::mkdir(Out("0005.jpg").c_str(), 0700), 0);
    test::WriteAll(Out("0005.jpg") + "/inside", "");
    PageRenderer renderer(book_);
    std::vector<std::string> files;
    ASSERT_EQ(renderer.RenderUploadFiles(out_.path(), files, nullptr), RenderResult::kWriteFailed);
    // Pages 4 and 5 share a spread: 4 is written and listed, 5 is not, nothing after it.
    EXPECT_EQ(files.size(), 5u);
    EXPECT_EQ(files.back(), Out("0004.jpg"));
    EXPECT_NE(::access(Out("0006.jpg").c_str(), F_OK), 0);

    // A folder that does not exist fails at the cover.
    std::vector<std::string> none;
    EXPECT_EQ(renderer.RenderUploadFiles(out_ / "missing", none, nullptr), RenderResult::kWriteFailed);
    EXPECT_TRUE(none.empty());
}

TEST(PageImages, ABusyPageIsWrittenAtALowerQualityWithinItsCap) {
    test::UseProgramFonts();
    test::TempDir dir;
    // Fine noise over a whole spread: far above the cap at quality 100.
    ASSERT_EQ(test::RunCommand(std::string(test::kConvert) + " -size 1300x930 xc:gray +noise Random -quality 95 " +
                               test::ShellQuote(dir / "noise.jpg")),
              0);
    CBook book;
    book.SetFormat(0);
    test::PlacePhoto(*book.Pages().SpreadAt(1), dir / "noise.jpg", {0, 0, 3905, 2785});
    PageRenderer renderer(book);
    std::vector<std::string> files;
    ASSERT_EQ(renderer.RenderPages(dir.path(), files, nullptr), RenderResult::kDone);
    ASSERT_EQ(files.size(), 12u);
    for (const char* name : {"0002.jpg", "0003.jpg"}) {
        const std::optional<Identified> id = Identify(dir / name);
        ASSERT_TRUE(id) << name;
        EXPECT_LE(id->bytes, 750000) << name;
        EXPECT_LT(id->quality, 100) << name;
        EXPECT_EQ(id->xDpi, 271) << name;
    }
}

}  // namespace
}  // namespace fl
