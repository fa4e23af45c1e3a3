// The check before ordering: a book with one finding of each kind gives exactly those
// findings, in order, and `flnt check` prints them with the exit status of the worst.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/PhotoItem.h"
#include "editor/TextItem.h"
#include "model/Book.h"
#include "model/Preflight.h"
#include "model/ProjectFile.h"
#include "tests/editor/EditorTestUtil.h"
#include "tests/model/ProjectTestUtil.h"
#include "tests/support/test_support.h"

namespace fl {
namespace {

class PreflightTest : public ::testing::Test {
public:
    PreflightTest() {
        std::filesystem::create_directory(temp / "Temp");
        book.SetPhotoContext({temp / "Temp", 256});
        photo = temp / "photo.bmp";
        EXPECT_TRUE(test::WriteBmp(photo, test::MakeImage(200, 150, 0x336699)));
        std::filesystem::create_directory(temp / "pictures");
        const std::string background = test::WriteSamplePictures(temp / "pictures").background;
        // Every page carries a background picture, so no page is empty to begin with.
        for (int s = 0; s < pages().SpreadCount(); ++s) pages().SpreadAt(s)->SetBackground({"set", 1, background});
    }

    CPageSet& pages() { return book.Pages(); }
    CanvasPage& spread(int s) { return *pages().SpreadAt(s); }
    // A photo of 200 pixels across placed `width` page units wide at (x, y) on spread s.
    void PlacePhoto(int s, int x, int y, int width) {
        pages().GoTo(s);
        ASSERT_EQ(pages().AddPhotos({photo}), 1);
        PageItem* item = spread(s).ItemAt(spread(s).PhotoCount() - 1);
        item->SetRect({x, y, x + width, y + width * 3 / 4});
    }
    void AddTextAt(CanvasPage& page, int x, int y) {
        auto text = std::make_unique<TextItem>();
        TextProperties p;
        p.text = "text";
        text->SetProperties(p);
        text->SetRect({x, y, x + 300, y + 100});
        page.AppendItem(std::move(text));
    }

    test::TempDir temp;
    CBook book;
    std::string photo;
};

TEST_F(PreflightTest, CleanBookHasNoFindings) {
    book.Cover().AddPhotos({photo});
    EXPECT_TRUE(CheckBook(book).empty());
    EXPECT_EQ(PreflightExitCode({}), 0);
}

TEST_F(PreflightTest, OneFindingOfEachKind) {
    // Spread 1: 200 px over 271 units is 200 ppi (soft), over 542 units 100 ppi (blurred);
    // a photo whose picture cannot be read; a text box hanging over the top edge.
    PlacePhoto(1, 100, 100, 271);
    PlacePhoto(1, 600, 100, 542);
    const std::string broken = temp / "broken.jpg";
    test::WriteAll(broken, "\xFF\xD8\xFF\xE0 not a picture");
    auto unreadable = std::make_unique<PhotoItem>();
    EXPECT_EQ(unreadable->Load(broken, PhotoFileUse::kUseInPlace, {temp / "Temp", 256}), PhotoItem::kDecodeFailed);
    unreadable->SetRect({1300, 100, 1500, 250});
    spread(1).InsertItemAt(spread(1).PhotoCount(), std::move(unreadable));
    AddTextAt(spread(1), 200, -50);
    // Spread 2 (pages 4 and 5): no background, text on the left page only.
    spread(2).SetBackground({});
    AddTextAt(spread(2), 100, 100);

    const std::vector<PreflightFinding> findings = CheckBook(book);
    struct Expected {
        FindingKind kind;
        FindingSeverity severity;
        int spread, page, item, ppi;
    };
    const Expected expected[] = {
        {FindingKind::kCoverWithoutPhoto, FindingSeverity::kWarning, -1, 0, -1, 0},
        {FindingKind::kResolutionLow, FindingSeverity::kWarning, 1, 0, 0, 200},
        {FindingKind::kResolutionTooLow, FindingSeverity::kError, 1, 0, 1, 100},
        {FindingKind::kPhotoNotLoaded, FindingSeverity::kError, 1, 0, 2, 0},
        {FindingKind::kOutsidePage, FindingSeverity::kWarning, 1, 0, 3, 0},
        {FindingKind::kEmptyPage, FindingSeverity::kWarning, 2, 5, -1, 0},
    };
    ASSERT_EQ(findings.size(), std::size(expected));
    for (size_t i = 0; i < findings.size(); ++i) {
        const PreflightFinding& f = findings[i];
        const Expected& e = expected[i];
        EXPECT_EQ(f.kind, e.kind) << i;
        EXPECT_EQ(f.severity, e.severity) << i;
        EXPECT_EQ(f.spread, e.spread) << i;
        EXPECT_EQ(f.page, e.page) << i;
        EXPECT_EQ(f.item, e.item) << i;
        EXPECT_EQ(f.ppi, e.ppi) << i;
    }
    EXPECT_EQ(PreflightExitCode(findings), 2);
    EXPECT_EQ(PreflightExitCode({findings[0], findings[5]}), 1);
}

TEST_F(PreflightTest, ResolutionBoundaries) {
    // 200 px across: 271 units per inch on a page, so the width sets the ppi exactly.
    struct Case {
        int width;
        int ppi;
        bool finding;
        FindingSeverity severity;
    };
    const Case cases[] = {
        {216, 250, false, FindingSeverity::kWarning},  // 250.9 ppi: good
        {217, 249, true, FindingSeverity::kWarning},
        {361, 150, true, FindingSeverity::kWarning},   // 150.1 ppi: soft, not blurred
        {362, 149, true, FindingSeverity::kError},
    };
    book.Cover().AddPhotos({photo});
    for (const Case& c : cases) {
        while (spread(1).ItemCount() > 0) spread(1).RemoveItemAt(0);
        PlacePhoto(1, 100, 100, c.width);
        const std::vector<PreflightFinding> findings = CheckBook(book);
        ASSERT_EQ(findings.size(), c.finding ? 1u : 0u) << c.width;
        if (!c.finding) continue;
        EXPECT_EQ(findings[0].ppi, c.ppi) << c.width;
        EXPECT_EQ(findings[0].severity, c.severity) << c.width;
    }
}

TEST_F(PreflightTest, FlntCheckPrintsOneLinePerFindingAndExitsWithTheWorst) {
    const std::string path = temp / "book.flp";
    CCustomColours colours;
    auto run = [&](std::string* out) {
        return test::RunCommand("TMPDIR=" + test::ShellQuote(temp.path()) + " " +
                                    test::ShellQuote(test::ProgramDir() + "/flnt") + " check " + test::ShellQuote(path) +
                                    " 2>/dev/null",
                                out);
    };
    std::string out;

    book.Cover().AddPhotos({photo});
    ASSERT_EQ(CProjectFile(colours).Save(path, book), kProjectOk);
    EXPECT_EQ(run(&out), 0);
    EXPECT_EQ(out, "");

    spread(3).SetBackground({});
    ASSERT_EQ(CProjectFile(colours).Save(path, book), kProjectOk);
    EXPECT_EQ(run(&out), 1);
    EXPECT_EQ(out, "warning: page 6: the page is empty\nwarning: page 7: the page is empty\n");

    PlacePhoto(3, 100, 100, 800);
    ASSERT_EQ(CProjectFile(colours).Save(path, book), kProjectOk);
    EXPECT_EQ(run(&out), 2);
    EXPECT_NE(out.find("error: spread 3, item 0: photo at 67 ppi"), std::string::npos) << out;

    test::WriteAll(path, "not a book");
    EXPECT_EQ(run(&out), 3);
}

}  // namespace
}  // namespace fl
