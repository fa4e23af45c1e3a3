// The book as a PDF, judged by poppler's tools: pages and sizes (pdfinfo), photos embedded as
// their own files (pdfimages), fonts embedded and text that reads back (pdffonts, pdftotext),
// and pages that look like the painted surfaces (pdftoppm).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "editor/VerticalTextItem.h"
#include "imaging/Dib.h"
#include "render/PdfExporter.h"
#include "render/PixelView.h"
#include "render/SurfacePainter.h"
#include "tests/render/RenderTestUtil.h"
#include "tools/flnt/RenderCommands.h"

namespace fl {
namespace {

constexpr int kPageWidth = 1952;
constexpr int kPageHeight = 2785;

// How far a page of the PDF, rasterised by poppler at the page resolution, may be from the
// painted surface: the mean difference in 8-bit levels, and the share of pixels more than 48
// levels off (edges of resampled photos and of glyphs drawn by another rasteriser).
constexpr double kMeanTolerance = 2.0;
constexpr double kFarShareTolerance = 0.01;

void MakeGradientPhoto(const std::string& path, int width, int height, const char* colours) {
    const std::string command = "/usr/bin/convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                                " gradient:" + colours + " -quality 90 " + test::ShellQuote(path);
    ASSERT_EQ(test::RunCommand(command), 0) << command;
}

struct Difference {
    double mean = 0;
    double farShare = 0;
};

Difference Compare(const PixelBuffer& a, const PixelBuffer& b) {
    Difference d;
    if (a.Width() != b.Width() || a.Height() != b.Height()) return {255, 1};
    double sum = 0;
    long long far = 0;
    for (int y = 0; y < a.Height(); ++y) {
        const uint8_t* p = a.Row(y);
        const uint8_t* q = b.Row(y);
        for (int x = 0; x < a.Width(); ++x) {
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                const int v = std::abs(p[3 * x + c] - q[3 * x + c]);
                sum += v;
                worst = std::max(worst, v);
            }
            if (worst > 48) ++far;
        }
    }
    const double pixels = double(a.Width()) * a.Height();
    d.mean = sum / (3 * pixels);
    d.farShare = double(far) / pixels;
    return d;
}

class PdfExport : public ::testing::Test {
protected:
    void SetUp() override {
        test::UseProgramFonts();
        MakeGradientPhoto(dir_ / "sky.jpg", 600, 400, "skyblue-navy");
        MakeGradientPhoto(dir_ / "sun.jpg", 300, 500, "yellow-red");
        MakeGradientPhoto(dir_ / "leaf.jpg", 400, 400, "lime-darkgreen");
        book_.SetFormat(0);
        CPageSet& pages = book_.Pages();
        for (int s = 0; s < pages.SpreadCount(); ++s) pages.SpreadAt(s)->SetBackgroundColour(0xE0F0F8 - 0x080808 * s);

        // Spread 1 (pages 2 and 3): an upright uncropped photo on page 3, a turned one on
        // page 2, a cropped one, and text in the regular and in a thickened face.
        CanvasPage& spread = *pages.SpreadAt(1);
        sky_ = &test::PlacePhoto(spread, dir_ / "sky.jpg", {kPageWidth + 300, 400, kPageWidth + 1500, 1200});
        test::PlacePhoto(spread, dir_ / "sun.jpg", {300, 400, 1500, 1600}).SetAngle(30);
        PhotoItem& leaf = test::PlacePhoto(spread, dir_ / "leaf.jpg", {300, 1700, 1300, 2700});
        ASSERT_TRUE(leaf.SetCrop({50, 50, 300, 350}));
        const int text = spread.AddText(test::TextOf("Hello 写真の本", 36, 0x202080));
        spread.ItemAt(text)->Offset(kPageWidth + 400 - spread.ItemAt(text)->PlacementRect().left,
                                    1500 - spread.ItemAt(text)->PlacementRect().top);
        textBox_ = OffsetRect(spread.ItemAt(text)->PlacementRect(), -kPageWidth, 0);
        TextProperties bold = test::TextOf("Bold", 30);
        bold.font.weight = 700;
        const int boldText = spread.AddText(bold);
        spread.ItemAt(boldText)->Offset(kPageWidth + 400 - spread.ItemAt(boldText)->PlacementRect().left,
                                        2000 - spread.ItemAt(boldText)->PlacementRect().top);

        // Spread 2 (pages 4 and 5): an upright photo with a turned one lying on it, so it
        // keeps to the painted image.
        CanvasPage& spread2 = *pages.SpreadAt(2);
        test::PlacePhoto(spread2, dir_ / "leaf.jpg", {300, 300, 1300, 1300});
        test::PlacePhoto(spread2, dir_ / "sun.jpg", {800, 800, 1600, 1600}).SetAngle(90);

        CCoverPart& cover = book_.Cover();
        cover.CoverPage().SetBackgroundColour(0x305070);
        test::PlacePhoto(cover.CoverPage(), dir_ / "sky.jpg", {2400, 600, 3600, 1500});
        ASSERT_TRUE(cover.SetSpineTitle(test::TextOf("夏の思い出", 20)));
    }

    std::string Tool(const std::string& command) {
        std::string out;
        EXPECT_EQ(test::RunCommand(command + " 2>&1", &out), 0) << command << "\n" << out;
        return out;
    }

    // Page `number` (1 = the cover) of the PDF rasterised by poppler to size.
    std::optional<Image24> Rasterise(const std::string& pdf, int number, Size size) {
        const std::string prefix = out_ / ("page" + std::to_string(number));
        Tool(std::string(getenv("PDFR") ? getenv("PDFR") : "/usr/bin/pdftoppm") + " -scale-to-x " + std::to_string(size.width) + " -scale-to-y " +
             std::to_string(size.height) + " -f " + std::to_string(number) + " -l " +
             std::to_string(number) + " -singlefile " + test::ShellQuote(pdf) + " " + test::ShellQuote(prefix));
        return test::MagickDecode(prefix + ".ppm");
    }

    test::TempDir dir_;
    test::TempDir out_;
    CBook book_;
    PhotoItem* sky_ = nullptr;
    Rect textBox_;  // the text written as text, on page 3
};

TEST_F(PdfExport, EveryPageAtPrintSizeWithPhotosAsTheirFilesAndTextAsText) {
    const std::string pdf = out_ / "book.pdf";
    PdfExporter exporter(book_);
    test::RecordingProgress progress;
    ASSERT_EQ(exporter.Export(pdf, &progress), RenderResult::kDone);
    EXPECT_EQ(progress.high_, book_.Pages().SpreadCount() + 1);
    EXPECT_EQ(progress.steps_, book_.Pages().SpreadCount() + 1);

    const PdfExporter::Stats& stats = exporter.LastStats();
    EXPECT_EQ(stats.pages, 13);
    // The sky on page 3 and on the cover; the leaf of spread 2 lies under the turned sun.
    EXPECT_EQ(stats.photosEmbedded, 2);
    EXPECT_EQ(stats.photosPainted, 4);
    EXPECT_EQ(stats.textsAsText, 2);  // "Hello ..." and the spine title
    EXPECT_EQ(stats.textsPainted, 1); // the thickened bold face

    // pdfinfo: 13 pages; the cover at 260 dpi, the pages at 271.
    const std::string info = Tool("/usr/bin/pdfinfo -f 1 -l 13 " + test::ShellQuote(pdf));
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +13\n"))) << info;
    // 4146 x 2938 pixels at 260 dpi, 1952 x 2785 at 271.
    EXPECT_TRUE(std::regex_search(info, std::regex("Page +1 size: +1148.1[0-9] x 813.6[0-9]* pts"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Page +4 size: +518.61[0-9]* x 739.92[0-9]* pts"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Page +13 size: +518.61[0-9]* x 739.92[0-9]* pts"))) << info;

    // pdfimages: the photo on page 3 (PDF page 4) is the file itself, byte for byte.
    const std::string list = Tool("/usr/bin/pdfimages -f 4 -l 4 -list " + test::ShellQuote(pdf));
    EXPECT_NE(list.find("   600   400  rgb     3   8  jpeg"), std::string::npos) << list;
    Tool("/usr/bin/pdfimages -f 4 -l 4 -j " + test::ShellQuote(pdf) + " " + test::ShellQuote(out_ / "img"));
    bool found = false;
    for (int n = 0; n < 4 && !found; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "img-%03d.jpg", n);
        found = test::ReadBytes(out_ / name) == test::ReadBytes(dir_ / "sky.jpg");
    }
    EXPECT_TRUE(found) << list;

    // pdffonts: the face of the text items, embedded as a subset; pdftotext reads the text.
    const std::string fonts = Tool("/usr/bin/pdffonts " + test::ShellQuote(pdf));
    EXPECT_NE(fonts.find("IPAGothic"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find(" no  "), std::string::npos) << "a font is not embedded:\n" << fonts;
    const std::string text = Tool("/usr/bin/pdftotext -f 4 -l 4 " + test::ShellQuote(pdf) + " -");
    EXPECT_NE(text.find("Hello"), std::string::npos) << text;
    EXPECT_NE(text.find("写真の本"), std::string::npos) << text;
    EXPECT_EQ(text.find("Bold"), std::string::npos) << "painted text does not read back";
}

TEST_F(PdfExport, PagesLookLikeThePaintedSurfaces) {
    const std::string pdf = out_ / "book.pdf";
    ASSERT_EQ(PdfExporter(book_).Export(pdf, nullptr), RenderResult::kDone);
    SurfacePainter painter(book_);
    struct Case {
        int pdfPage;
        int spread;  // -1: the cover
        int left;    // the page's left edge in the surface
    };
    const Case cases[] = {{1, -1, 0}, {3, 1, 0}, {4, 1, kPageWidth}, {5, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("PDF page " + std::to_string(c.pdfPage));
        CDib surface;
        const Size size = c.spread < 0 ? painter.CoverSize() : painter.SpreadSize();
        ASSERT_TRUE(surface.Create(size.width, -size.height, 24));
        if (c.spread < 0)
            painter.PaintCover(surface);
        else
            ASSERT_TRUE(painter.PaintSpread(c.spread, surface, false));
        const int width = c.spread < 0 ? size.width : kPageWidth;
        const PixelView expected(surface, {c.left, 0, c.left + width, size.height});
        std::optional<Image24> page = Rasterise(pdf, c.pdfPage, {width, size.height});
        ASSERT_TRUE(page);
        ASSERT_EQ(page->Width(), width);
        ASSERT_EQ(page->Height(), c.spread < 0 ? 2938 : kPageHeight);
        const Difference d = Compare(*page, expected);
        EXPECT_LT(d.mean, kMeanTolerance);
        EXPECT_LT(d.farShare, kFarShareTolerance);
        if (c.pdfPage != 4) continue;
        // The glyphs lie where the page image has them (poppler's rasteriser puts them within
        // a pixel of FreeType's): the text's box differs far less from the painted one than
        // from the painted one moved by a few pixels.
        const PixelView pdfText(*page, textBox_);
        const Difference here = Compare(pdfText, PixelView(surface, OffsetRect(textBox_, c.left, 0)));
        for (const Point shift : {Point{4, 0}, Point{-4, 0}, Point{0, 4}, Point{0, -4}}) {
            const Rect moved = OffsetRect(textBox_, c.left + shift.x, shift.y);
            EXPECT_LT(here.mean * 1.5, Compare(pdfText, PixelView(surface, moved)).mean) << shift.x << "," << shift.y;
        }
    }
}

TEST_F(PdfExport, CancelOrFailureLeavesWhatWasThere) {
    const std::string pdf = out_ / "book.pdf";
    test::WriteAll(pdf, "the user's earlier file");
    test::RecordingProgress cancelling(3);
    EXPECT_EQ(PdfExporter(book_).Export(pdf, &cancelling), RenderResult::kCancelled);
    EXPECT_EQ(test::ReadAll(pdf), "the user's earlier file");
    EXPECT_EQ(test::RunCommand("ls " + test::ShellQuote(out_.path()) + " | grep -vx book.pdf"), 1)
        << "a temporary file was left behind";

    EXPECT_EQ(PdfExporter(book_).Export(out_ / "missing/book.pdf", nullptr), RenderResult::kWriteFailed);
    EXPECT_EQ(PdfExporter(book_).Export(out_.path(), nullptr), RenderResult::kWriteFailed);
}

TEST(FlntExport, WritesThePdfOfAProjectAndRefusesBadCommandLines) {
    test::UseProgramFonts();
    test::TempDir dir;
    test::SaveSampleProject(dir / "book.flp", dir.path());
    std::ostringstream out, err;
    ASSERT_EQ(flnt::RunExport({dir / "book.flp", dir / "book.pdf"}, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("13 pages"), std::string::npos) << out.str();
    std::string info;
    ASSERT_EQ(test::RunCommand("/usr/bin/pdfinfo " + test::ShellQuote(dir / "book.pdf"), &info), 0);
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +13\n"))) << info;
    // The sample photo on page 3 came through the project file and is embedded as it was made.
    std::string list;
    ASSERT_EQ(test::RunCommand("/usr/bin/pdfimages -f 4 -l 4 -list " + test::ShellQuote(dir / "book.pdf"), &list), 0);
    EXPECT_NE(list.find("   300   300  rgb     3   8  jpeg"), std::string::npos) << list;

    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {{}, flnt::kExitUsage},
        {{dir / "book.flp"}, flnt::kExitUsage},
        {{dir / "book.flp", dir / "a.pdf", "extra"}, flnt::kExitUsage},
        {{"--bogus", dir / "a.pdf"}, flnt::kExitUsage},
        {{dir / "missing.flp", dir / "a.pdf"}, flnt::kExitFailed},
        {{dir / "book.pdf", dir / "a.pdf"}, flnt::kExitFailed},  // not a project
        {{dir / "book.flp", dir / "no/such/folder/a.pdf"}, flnt::kExitFailed},
    };
    for (const Case& c : cases) {
        std::ostringstream o, e;
        EXPECT_EQ(flnt::RunExport(c.args, o, e), c.status) << ::testing::PrintToString(c.args);
        EXPECT_FALSE(e.str().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "a.pdf"));
}

}  // namespace
}  // namespace fl
