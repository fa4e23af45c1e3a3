// flnt render on a saved project: the order's files, a preview beside the user's own files,
// and refused command lines.
#include <gtest/gtest.h>

#include <sstream>

#include "render/PageRenderer.h"
#include "tests/render/RenderTestUtil.h"
#include "tools/flnt/RenderCommands.h"

namespace fl {
namespace {

using test::Identified;
using test::Identify;

// Runs flnt's render command in process on a sample project saved once per suite, writing into a
// fresh TempDir per test, and checks the files it writes and lists, their pixel sizes and DPI as
// read by Identify, and the messages and exit codes of refused command lines. Run clears both
// captured streams before each call, so out_ and err_ hold only that call's output. The shared
// project lives on the heap and is deleted only in TearDownTestSuite, so every test in the suite
// can read it.
class FlntRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test::UseProgramFonts();
        project_ = new test::TempDir;
        test::SaveSampleProject(*project_ / "book.flp", project_->path());
    }
    static void TearDownTestSuite() {
        delete project_;
        project_ = nullptr;
    }

    int Run(std::vector<std::string> args) {
        out_.str("");
        err_.str("");
        return flnt::RunRender(args, out_, err_);
    }
    static std::string Project() { return *project_ / "book.flp"; }

    static test::TempDir* project_;
    test::TempDir dir_;
    std::ostringstream out_, err_;
};

test::TempDir* FlntRender::project_ = nullptr;

TEST_F(FlntRender, WritesTheOrderFilesAndListsThem) {
    const std::string outdir = dir_ / "order";  // made when missing
    ASSERT_EQ(Run({Project(), outdir}), 0) << err_.str();
    // The cover is listed first as 0000.jpg, then pages 1 to 12 under PageRenderer's own file
    // names, one per line.
    std::string expected = outdir + "/0000.jpg\n";
    for (int n = 1; n <= 12; ++n) expected += outdir + "/" + PageRenderer::PageFileName(n) + "\n";
    EXPECT_EQ(out_.str(), expected);

    const std::optional<Identified> cover = Identify(outdir + "/0000.jpg");
    ASSERT_TRUE(cover);
    // The cover is 4146 by 2938 at 260 DPI, while each page is 1952 by 2785 at 271.
    EXPECT_EQ(cover->width, 4146);
    EXPECT_EQ(cover->height, 2938);
    EXPECT_EQ(cover->xDpi, 260);
    const std::optional<Identified> page = Identify(outdir + "/0003.jpg");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->width, 1952);
    EXPECT_EQ(page->height, 2785);
    EXPECT_EQ(page->xDpi, 271);
    // The photo came through the project file onto page 3.
    const std::optional<Image24> pixels = test::MagickDecode(outdir + "/0003.jpg");
    ASSERT_TRUE(pixels);
    // The pixel at 800,1200 of page 3 must lie within a distance of 10 of the sample photo's
    // colour.
    EXPECT_LE(test::ColourDistance(*pixels, 800, 1200, test::kSamplePhotoColour), 10);
}

TEST_F(FlntRender, WritesAPreviewBesideTheFilesAlreadyThere) {
    test::WriteAll(dir_ / "mine.txt", "the user's own file");
    struct Case {
        std::vector<std::string> options;
        int width, height, dpi;
    };
    // Width scales the height by the source's shape: a spread is 3905 by 2785 at full size, so
    // width 400 gives 2785 × 400 / 3905 = 285; the cover's 4146 by 2938 at width 500 gives 354.
    // DPI is kept and option order does not matter.
    const Case cases[] = {
        {{"--preview", "1", "--width", "400"}, 400, 285, 271},
        {{"--width", "500", "--preview", "cover"}, 500, 354, 260},
        {{"--preview", "6"}, 3905, 2785, 271},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{Project(), dir_.path()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(Run(args), 0) << err_.str();
        EXPECT_EQ(out_.str(), dir_ / "PreviewImage.jpg" + "\n");
        const std::optional<Identified> id = Identify(dir_ / "PreviewImage.jpg");
        ASSERT_TRUE(id);
        EXPECT_EQ(id->width, c.width);
        EXPECT_EQ(id->height, c.height);
        EXPECT_EQ(id->xDpi, c.dpi);
    }
    // The preview is added without touching the other file in the folder.
    EXPECT_EQ(test::ReadAll(dir_ / "mine.txt"), "the user's own file");
}

TEST_F(FlntRender, APhotoDamagedBeyondItsHeaderFailsTheOrder) {
    // The tool opens books without previews, reading only each photo's header: a photo whose
    // compressed data is damaged shows when the page is rendered, and the order is refused.
    test::TempDir folder;
    const std::string damaged = dir_ / "damaged.flp";
    test::SaveSampleProject(damaged, folder.path());
    const std::string photo = test::ReadAll(folder / "sample-photo.jpg");
    std::string bytes = test::ReadAll(damaged);
    const size_t at = bytes.find(photo);
    ASSERT_NE(at, std::string::npos);
    // 0xFFDA marks the JPEG start of scan; the two bytes after it are the big-endian segment
    // length, so data is the offset of the first compressed byte.
    const size_t sos = photo.find("\xFF\xDA");
    ASSERT_NE(sos, std::string::npos);
    const size_t data = sos + 2 + (size_t(uint8_t(photo[sos + 2])) << 8 | uint8_t(photo[sos + 3]));
    // Eight bytes just inside the compressed data are overwritten with marker pairs, leaving every
    // header readable.
    bytes.replace(at + data + 4, 8, "\xFF\xC4\xFF\xC4\xFF\xC4\xFF\xC4");
    test::WriteAll(damaged, bytes);

    const std::string outdir = dir_ / "order";
    // Decoding fails only when the page is rendered, and the order is refused with no file listed
    // or left in the order folder.
    EXPECT_EQ(Run({damaged, outdir}), flnt::kExitFailed);
    EXPECT_NE(err_.str().find("cannot be decoded"), std::string::npos) << err_.str();
    EXPECT_EQ(out_.str(), "");
    std::string listing;
    test::RunCommand("ls -A " + test::ShellQuote(outdir), &listing);
    EXPECT_EQ(listing, "");
}

TEST_F(FlntRender, RefusesWhatItCannotDo) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const std::string out = dir_.path();
    // Bad command lines give kExitUsage; a project that cannot be opened or an output path that is
    // a file gives kExitFailed.
    const Case cases[] = {
        {{}, flnt::kExitUsage, "usage:"},
        {{Project()}, flnt::kExitUsage, "usage:"},
        {{Project(), out, "extra"}, flnt::kExitUsage, "usage:"},
        {{Project(), out, "--preview"}, flnt::kExitUsage, "--preview needs a value"},
        {{Project(), out, "--preview", "back"}, flnt::kExitUsage, "\"cover\" or a spread number"},
        {{Project(), out, "--preview", "-1"}, flnt::kExitUsage, "\"cover\" or a spread number"},
        {{Project(), out, "--preview", "7"}, flnt::kExitUsage, "spreads 0 to 6"},
        {{Project(), out, "--preview", "1", "--width", "0"}, flnt::kExitUsage, "above 0"},
        {{Project(), out, "--preview", "1", "--width", "wide"}, flnt::kExitUsage, "above 0"},
        {{Project(), out, "--preview", "1", "--width", "100000"}, flnt::kExitUsage, "too large"},
        {{Project(), out, "--width", "400"}, flnt::kExitUsage, "always full size"},
        {{Project(), out, "--colour"}, flnt::kExitUsage, "unknown option"},
        {{dir_ / "missing.flp", out}, flnt::kExitFailed, "cannot open"},
        {{Project(), Project()}, flnt::kExitFailed, "not a folder"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += " " + a;
        EXPECT_EQ(Run(c.args), c.status) << line;
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << line << "\n" << err_.str();
    }
    std::string listing;
    // No case leaves a file in the output folder.
    test::RunCommand("ls -A " + test::ShellQuote(out), &listing);
    EXPECT_EQ(listing, "");
}

}  // namespace
}  // namespace fl
