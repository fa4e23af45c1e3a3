// Layout files: the checks of magic, version and count, the frame conversion with the
// 28-page cover correction, skipped frames, file order, hostile files, and the shipped set.
#include "model/LayoutCatalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "editor/EditorGeometry.h"
#include "tests/support/test_support.h"

namespace fl {
namespace {

// Prints all four edges, so a failed comparison shows which edge is wrong.
std::string Str(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// The header every accepted layout file starts with: a [Main] section with magic and version 1,
// with CRLF line ends.
const char kHeader[] = "[Main]\r\nMagic=LAYOUT\r\nVersion=1\r\n";

// Builds one frame section named "<format>_<kind>_<index>". Values are in tenths of a millimetre:
// Left=1000 is converted as 100 mm.
std::string Frame(const std::string& section, int left, int top, int width, int height) {
    return "[" + section + "]\r\nLeft=" + std::to_string(left) + "\r\nTop=" + std::to_string(top) +
           "\r\nWidth=" + std::to_string(width) + "\r\nHeight=" + std::to_string(height) + "\r\n";
}

// Catalog rooted at a temporary folder. a4s12 is format index 0, whose frames are read from the
// [A4S] section.
class LayoutCatalogTest : public ::testing::Test {
protected:
    // temp is declared before catalog, so its path exists when catalog is built from it. The
    // Layout subfolder is then made for LoadAll and Write.
    LayoutCatalogTest() : catalog(temp.path()) { std::filesystem::create_directory(temp / "Layout"); }

    // Writes into the Layout subfolder and returns the plain, unquoted path.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = temp / ("Layout/" + name);
        test::WriteAll(path, text);
        return path;
    }

    test::TempDir temp;
    CLayoutCatalog catalog;
    std::shared_ptr<const CBookFormat> a4s12 = CBookFormat::Create(0);
};

TEST_F(LayoutCatalogTest, HeaderChecks) {
    const std::string frames = "[A4S]\r\nPageM=1\r\n" + Frame("A4S_PageM_0", 100, 100, 500, 500);
    struct Case { std::string text; int result; };
    // Names and magic ignore case and only the first six characters of magic count. A frame count
    // of 0 or less, a PageF count when the middle kind is loaded, or a section for another format
    // gives kNoFrames.
    const Case cases[] = {
        {kHeader + frames, CLayoutCatalog::kLoadOk},
        {"[main]\nmagic = layout\nversion=1\n" + frames, CLayoutCatalog::kLoadOk},   // names and magic ignore case
        {"[Main]\nMagic=LAYOUTS\nVersion=1\n" + frames, CLayoutCatalog::kLoadOk},    // only 6 characters count
        {"[Main]\nMagic=\"LAYOUT\"\nVersion=1\n" + frames, CLayoutCatalog::kLoadOk},
        {"[Main]\nMagic=LAYOU\nVersion=1\n" + frames, CLayoutCatalog::kWrongMagic},
        {"[Main]\nVersion=1\n" + frames, CLayoutCatalog::kWrongMagic},
        {"[Main]\nMagic=LAYOUT\nVersion=2\n" + frames, CLayoutCatalog::kWrongVersion},
        {"[Main]\nMagic=LAYOUT\n" + frames, CLayoutCatalog::kWrongVersion},
        {kHeader + std::string("[A4S]\r\nPageM=0\r\n"), CLayoutCatalog::kNoFrames},
        {kHeader + std::string("[A4S]\r\nPageM=-3\r\n"), CLayoutCatalog::kNoFrames},
        {kHeader + std::string("[A4S]\r\nPageF=1\r\n") + Frame("A4S_PageF_0", 1, 1, 9, 9), CLayoutCatalog::kNoFrames},
        {kHeader + std::string("[B5Q]\r\nPageM=1\r\n") + Frame("B5Q_PageM_0", 1, 1, 9, 9), CLayoutCatalog::kNoFrames},
        {"", CLayoutCatalog::kWrongMagic},
    };
    // The arguments after the text are the size kind, the layout kind and the format. Each
    // accepted text adds one layout; a rejected one adds none.
    for (const Case& c : cases) EXPECT_EQ(catalog.LoadText(c.text, 1, kLayoutMiddle, *a4s12), c.result) << c.text;
    EXPECT_EQ(catalog.Count(), 4u);  // one layout per accepted file
    // A file that does not exist is reported like an empty text, as kWrongMagic.
    EXPECT_EQ(catalog.LoadFile(temp / "Layout/none.dat", 1, kLayoutMiddle, *a4s12), CLayoutCatalog::kWrongMagic);
    // A size kind (9) or layout kind (7) with no matching section gives kNoFrames, even though the
    // text itself is valid.
    EXPECT_EQ(catalog.LoadText(kHeader + frames, 9, kLayoutMiddle, *a4s12), CLayoutCatalog::kNoFrames);
    EXPECT_EQ(catalog.LoadText(kHeader + frames, 1, 7, *a4s12), CLayoutCatalog::kNoFrames);
}

TEST_F(LayoutCatalogTest, FramesInPixelsAndTheWiderCoverOf28Pages) {
    const std::string text = std::string(kHeader) + "[A4S]\r\nCover=1\r\nPageM=1\r\n" +
                             Frame("A4S_Cover_0", 1000, 500, 1500, 2000) + Frame("A4S_PageM_0", 1000, 500, 1500, 2000);
    // 100 mm at 271 ppi: round(1066.93) = 1067; 150 mm: round(1600.39) = 1600.
    ASSERT_EQ(catalog.LoadText(text, 1, kLayoutMiddle, *a4s12), 0);
    // Each of the four values is converted on its own: top 50 mm is round(533.46) = 533 and height
    // 200 mm is round(2133.86) = 2134. right and bottom are left + width and top + height.
    EXPECT_EQ(Str(catalog.At(0)[0]), Str({1067, 533, 1067 + 1600, 533 + 2134}));
    // The cover at 260 ppi: 100 mm = 1024, 150 mm = 1535.
    ASSERT_EQ(catalog.LoadText(text, 1, kLayoutCover, *a4s12), 0);
    // At 260 ppi, top 50 mm is round(511.8) = 512 and height 200 mm is round(2047.2) = 2047.
    EXPECT_EQ(Str(catalog.At(1)[0]), Str({1024, 512, 1024 + 1535, 512 + 2047}));
    // 28 pages: every cover frame 2 mm wider, its left edge where it was.
    ASSERT_EQ(catalog.LoadText(text, 1, kLayoutCover, *CBookFormat::Create(2)), 0);
    // The 2 mm is added before rounding: 152 mm at 260 ppi is round(1555.9) = 1556. Rounding 150
    // mm and 2 mm apart would give 1535 + 20 = 1555.
    EXPECT_EQ(Str(catalog.At(2)[0]), Str({1024, 512, 1024 + 1556, 512 + 2047}));
    // Pages of a 28-page book are not wider.
    ASSERT_EQ(catalog.LoadText(text, 1, kLayoutMiddle, *CBookFormat::Create(2)), 0);
    // Format 2 loaded for middle pages gives exactly the frames of format 0.
    EXPECT_EQ(Str(catalog.At(3)[0]), Str(catalog.At(0)[0]));
}

TEST_F(LayoutCatalogTest, MalformedFramesAreSkippedOneByOne) {
    // Six cover frames are declared. Frame 1 has no width, frame 3 a negative left, frame 4 a zero
    // width and frame 5 a left far past the page. Only frames 0 and 2 survive.
    const std::string text = std::string(kHeader) + "[A5W]\r\nCover=6\r\n" +
                             Frame("A5W_Cover_0", 10, 10, 100, 100) +
                             "[A5W_Cover_1]\r\nLeft=10\r\nTop=10\r\nHeight=100\r\n" +  // no width
                             Frame("A5W_Cover_2", 20, 20, 100, 100) +
                             Frame("A5W_Cover_3", -1, 20, 100, 100) +
                             Frame("A5W_Cover_4", 20, 20, 0, 100) +                      // empty
                             Frame("A5W_Cover_5", 2147483647, 20, 100, 100);             // off any book
    ASSERT_EQ(catalog.LoadText(text, 2, kLayoutCover, *CBookFormat::Create(3)), 0);
    ASSERT_EQ(catalog.Count(), 1u);
    ASSERT_EQ(catalog.At(0).size(), 2u);
    // The second frame kept is Cover_2 with left 20, that is 2 mm, so the frames that remain keep
    // their order.
    EXPECT_EQ(catalog.At(0)[1].left, MmToPixels(2, 260));

    // A count of 3 with only frames 0 and 2 gives two frames; a count with no frame at all
    // still gives an (empty) layout.
    const std::string gaps = std::string(kHeader) + "[B5Q]\r\nCover=3\r\nPageL=2\r\n" +
                             Frame("B5Q_Cover_0", 10, 10, 100, 100) + Frame("B5Q_Cover_2", 10, 10, 100, 100);
    // Size kind 3 with format 6: the B5Q section is read for the cover kind.
    ASSERT_EQ(catalog.LoadText(gaps, 3, kLayoutCover, *CBookFormat::Create(6)), 0);
    EXPECT_EQ(catalog.At(1).size(), 2u);
    // PageL declares 2 frames but no PageL section exists. The load still succeeds and still adds
    // a layout, and that layout is empty.
    ASSERT_EQ(catalog.LoadText(gaps, 3, kLayoutLastPage, *CBookFormat::Create(6)), 0);
    EXPECT_TRUE(catalog.At(2).empty());
}

TEST_F(LayoutCatalogTest, HostileCountsAndSizesStayBounded) {
    const auto start = std::chrono::steady_clock::now();
    // A declared count of INT_MAX with one real frame must give that one frame quickly, so the
    // loader may not look up every index up to the count.
    EXPECT_EQ(catalog.LoadText(std::string(kHeader) + "[A4S]\r\nPageM=2147483647\r\n" +
                                   Frame("A4S_PageM_0", 10, 10, 100, 100),
                               1, kLayoutMiddle, *a4s12),
              0);
    EXPECT_EQ(catalog.At(0).size(), 1u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));  // not two billion lookups

    // The header is valid, but padding to one byte over kMaxFileBytes makes both LoadText and
    // LoadFile reject it, as kWrongMagic.
    std::string big = kHeader;
    big.resize(CLayoutCatalog::kMaxFileBytes + 1, ' ');
    EXPECT_EQ(catalog.LoadText(big, 1, kLayoutMiddle, *a4s12), CLayoutCatalog::kWrongMagic);
    EXPECT_EQ(catalog.LoadFile(Write("big.dat", big), 1, kLayoutMiddle, *a4s12), CLayoutCatalog::kWrongMagic);
}

TEST_F(LayoutCatalogTest, LoadAllTakesTheFilesInNameOrder) {
    // The layouts differ only in their left edge, so their order after loading shows the order of
    // the files.
    auto layoutWithLeft = [](int left) {
        return std::string(kHeader) + "[A4S]\r\nPageF=1\r\n" + Frame("A4S_PageF_0", left, 0, 100, 100);
    };
    // Written in another order than their names.
    Write("c.dat", layoutWithLeft(300));
    // The upper-case .DAT extension is accepted, so the file counts as one of the three layouts.
    Write("A.DAT", layoutWithLeft(100));
    Write("b.dat", layoutWithLeft(200));
    // Bad magic, the .txt extension and the folder named e.dat are all skipped, and LoadAll still
    // returns kLoadOk.
    Write("bad.dat", "[Main]\r\nMagic=NOPE\r\n");
    Write("d.txt", layoutWithLeft(900));
    std::filesystem::create_directory(temp / "Layout/e.dat");
    ASSERT_EQ(catalog.LoadAll(1, kLayoutFirstPage, *a4s12), CLayoutCatalog::kLoadOk);
    ASSERT_EQ(catalog.Count(), 3u);
    // Left 100, that is 10 mm, at 271 ppi comes from A.DAT, then b.dat, then c.dat.
    EXPECT_EQ(catalog.At(0)[0].left, MmToPixels(10, 271));
    EXPECT_EQ(catalog.At(1)[0].left, MmToPixels(20, 271));
    EXPECT_EQ(catalog.At(2)[0].left, MmToPixels(30, 271));
    // At with an index past the end gives an empty layout instead of failing.
    EXPECT_TRUE(catalog.At(3).empty());

    // No file has frames for size kind 2. The count drops to 0, so LoadAll drops the layouts of
    // the previous load and still reports kLoadOk.
    ASSERT_EQ(catalog.LoadAll(2, kLayoutFirstPage, *a4s12), CLayoutCatalog::kLoadOk);
    EXPECT_EQ(catalog.Count(), 0u);
    // A root folder without a Layout folder gives kNoLayoutFolder and no layouts.
    CLayoutCatalog nowhere(temp / "nothing");
    EXPECT_EQ(nowhere.LoadAll(1, kLayoutFirstPage, *a4s12), CLayoutCatalog::kNoLayoutFolder);
    EXPECT_EQ(nowhere.Count(), 0u);
}

// Edges are inclusive, so a frame may touch the edges of the area.
bool Inside(const Rect& r, const Rect& area) {
    return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
}

// Every shipped layout loads for every format and keeps its frames apart and inside the
// printable area of the page kind.
TEST(ShippedLayouts, FitTheImageAreasOfEveryFormat) {
    CLayoutCatalog catalog(test::SourceDir() + "/data");
    for (int index = 0; index < kFormatCount; ++index) {
        std::shared_ptr<const CBookFormat> f = CBookFormat::Create(index);
        // Half the spread width, used to move first-page frames onto the right page.
        const int half = f->Spread().Width() / 2;
        for (int kind = kLayoutCover; kind <= kLayoutLastPage; ++kind) {
            // Each LoadAll replaces the layouts of the previous kind, so Layouts() holds only this
            // kind's layouts.
            ASSERT_EQ(catalog.LoadAll(f->SizeKind(), kind, *f), CLayoutCatalog::kLoadOk);
            EXPECT_GE(catalog.Count(), 6u) << f->Code() << " kind " << kind;
            std::vector<size_t> frameCounts;
            for (const CLayoutCatalog::Layout& layout : catalog.Layouts()) {
                ASSERT_FALSE(layout.empty()) << f->Code() << " kind " << kind;
                frameCounts.push_back(layout.size());
                for (size_t i = 0; i < layout.size(); ++i) {
                    const Rect& r = layout[i];
                    SCOPED_TRACE(f->Code() + " kind " + std::to_string(kind) + " frame " + Str(r));
                    switch (kind) {
                        case kLayoutCover:
                            EXPECT_TRUE(Inside(r, f->CoverArea()));
                            EXPECT_TRUE(IntersectRect(r, f->BackLabelArea()).IsEmpty());
                            break;
                        case kLayoutFirstPage:  // written for the right page alone
                            EXPECT_TRUE(Inside(OffsetRect(r, half, 0), OffsetRect(f->RightPageImageArea(), half, 0)));
                            break;
                        case kLayoutMiddle: EXPECT_TRUE(Inside(r, f->SpreadImageArea())); break;
                        case kLayoutLastPage: EXPECT_TRUE(Inside(r, f->LeftPageImageArea())); break;
                    }
                    // Each frame is compared with every earlier frame of the same layout, so no
                    // two frames in a layout overlap.
                    for (size_t j = 0; j < i; ++j) EXPECT_TRUE(IntersectRect(r, layout[j]).IsEmpty());
                }
            }
            // One, two, three, four and six photos are all on offer.
            for (size_t n : {1u, 2u, 3u, 4u, 6u}) {
                // Cover layouts are not required to offer six photos.
                if (kind == kLayoutCover && n == 6u) continue;
                EXPECT_NE(std::find(frameCounts.begin(), frameCounts.end(), n), frameCounts.end())
                    << f->Code() << " kind " << kind << " has no layout of " << n;
            }
        }
    }
}

}  // namespace
}  // namespace fl
