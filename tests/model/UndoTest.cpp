// One-step undo through the book: every record kind, the modified flag, the shared slot of
// the two editors, and records that no longer match their page.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "editor/PhotoItem.h"
#include "model/Book.h"
#include "tests/editor/EditorTestUtil.h"
#include "tests/support/test_support.h"

namespace fl {
namespace {

class UndoTest : public ::testing::Test {
public:
    UndoTest() {
        std::filesystem::create_directory(temp / "Temp");
        book.SetPhotoContext({temp / "Temp", 256});
        for (int i = 0; i < 4; ++i) {
            files.push_back(temp / ("p" + std::to_string(i) + ".bmp"));
            EXPECT_TRUE(test::WriteBmp(files.back(), test::MakeImage(200, 150, uint32_t(i + 1))));
        }
        // Spread 1: three photos cascaded from (0, 0) and a text item above them.
        pages().GoTo(1);
        EXPECT_EQ(pages().AddPhotos({files[0], files[1], files[2]}), 3);
        TextProperties text;
        text.text = "abc";
        EXPECT_EQ(pages().AddText(text), 3);
        book.ClearUndo();
        book.ClearModified();
    }

    CPageSet& pages() { return book.Pages(); }
    CanvasPage& page() { return *pages().SpreadAt(1); }
    void Select(std::initializer_list<int> indices) {
        page().ClearSelection();
        for (int i : indices) page().ItemAt(i)->SetSelected(true);
    }

    test::TempDir temp;
    CBook book;
    std::vector<std::string> files;
};

TEST_F(UndoTest, EveryRecordKindPutsThePageBack) {
    struct Case {
        const char* name;
        std::function<bool(UndoTest&)> edit;
    };
    const Case cases[] = {
        {"add photos", [](UndoTest& t) { return t.pages().AddPhotos({t.files[3], t.files[0]}) == 2; }},
        {"add text", [](UndoTest& t) { return t.pages().AddText({}) == 4; }},
        {"modify text", [](UndoTest& t) {
             TextProperties p;
             p.text = "changed";
             p.colour = 0xFF;
             p.size = 30;
             p.alignment = 2;
             p.font.height = -40;
             return t.pages().ModifyText(3, p);
         }},
        {"click reorder", [](UndoTest& t) { return t.pages().ClickSelect({10, 10}, false) == kClickOrderChanged; }},
        {"move", [](UndoTest& t) { t.Select({0, 2}); return t.pages().MoveSelected({35, 45}, 0); }},
        {"resize", [](UndoTest& t) { t.Select({1}); return t.pages().ResizeSelected(kHitRight, {0, 0}, {100, 0}, 0) == 1; }},
        {"delete", [](UndoTest& t) { t.Select({0, 3}); return t.pages().DeleteSelected(); }},
        {"rotate", [](UndoTest& t) { t.Select({0, 1}); return t.pages().RotateSelected(-90); }},
        {"trim", [](UndoTest& t) { t.Select({2}); return t.pages().SetTrim({10, 10, 150, 100}) == 2; }},
        {"background colour", [](UndoTest& t) { return t.pages().SetBackgroundColour(0x00FF00); }},
        {"background image", [](UndoTest& t) { return t.pages().SetBackgroundImage({"set", 2, "/bk/0203.jpg"}); }},
        {"frames", [](UndoTest& t) { return t.pages().FitPhotosToFrames({{1000, 1000, 1400, 1200}}); }},
        {"bring to front", [](UndoTest& t) { t.Select({0}); return t.pages().StackingCommand(kCmdBringToFront); }},
        {"bring forward", [](UndoTest& t) { t.Select({1}); return t.pages().StackingCommand(kCmdBringForward); }},
        {"send backward", [](UndoTest& t) { t.Select({2}); return t.pages().StackingCommand(kCmdSendBackward); }},
        {"send to back", [](UndoTest& t) { t.Select({1}); return t.pages().StackingCommand(kCmdSendToBack); }},
    };
    for (const Case& c : cases) {
        UndoTest& t = *this;
        // Start each case from the same content.
        while (t.page().ItemCount() > 0) t.page().RemoveItemAt(0);
        t.page().SetBackgroundColour(0xFFFFFF);
        t.page().SetBackground({});
        t.pages().AddPhotos({files[0], files[1], files[2]});
        t.pages().AddText({});
        book.ClearUndo();
        book.ClearModified();

        const std::string before = test::Signature(page());
        ASSERT_TRUE(c.edit(t)) << c.name;
        EXPECT_TRUE(book.CanUndo()) << c.name;
        EXPECT_TRUE(book.IsModified()) << c.name;
        EXPECT_NE(test::Signature(page()), before) << c.name;
        EXPECT_TRUE(book.Undo()) << c.name;
        EXPECT_EQ(test::Signature(page()), before) << c.name;
        EXPECT_FALSE(book.IsModified()) << c.name;
        EXPECT_FALSE(book.CanUndo()) << c.name;
        EXPECT_FALSE(book.Undo()) << c.name;
    }
}

TEST_F(UndoTest, EditsThatChangeNothingRecordNothing) {
    const std::string before = test::Signature(page());
    page().ClearSelection();
    EXPECT_FALSE(pages().MoveSelected({10, 10}, 0));
    EXPECT_EQ(pages().ResizeSelected(kHitRight, {0, 0}, {10, 0}, 0), -1);
    EXPECT_FALSE(pages().DeleteSelected());
    EXPECT_FALSE(pages().RotateSelected(90));
    EXPECT_EQ(pages().SetTrim({0, 0, 10, 10}), -1);
    EXPECT_FALSE(pages().StackingCommand(kCmdBringToFront));
    EXPECT_FALSE(pages().StackingCommand(40006));
    EXPECT_EQ(pages().AddPhotos({temp / "missing.jpg"}), 0);
    EXPECT_EQ(pages().ClickSelect({5000, 5000}, false), kClickNoChange);
    Select({2});
    EXPECT_FALSE(pages().StackingCommand(kCmdBringForward));  // already the top photo
    EXPECT_EQ(pages().ClickSelect({250, 250}, false), kClickNoChange);
    EXPECT_FALSE(pages().FitPhotosToFrames({}));
    EXPECT_FALSE(book.CanUndo());
    EXPECT_FALSE(book.IsModified());
    EXPECT_EQ(test::Signature(page()), before);
}

TEST_F(UndoTest, OnlyTheLastOfTwoMovesIsUndone) {
    Select({0});
    ASSERT_TRUE(pages().MoveSelected({10, 0}, 0));
    ASSERT_TRUE(pages().MoveSelected({0, 20}, 0));
    EXPECT_TRUE(book.Undo());
    EXPECT_EQ(page().ItemAt(0)->PlacementRect(), (Rect{10, 0, 210, 150}));
    EXPECT_FALSE(book.Undo());
    EXPECT_EQ(page().ItemAt(0)->PlacementRect(), (Rect{10, 0, 210, 150}));
    EXPECT_TRUE(book.IsModified());
}

TEST_F(UndoTest, DeleteComesBackInPlaceWithItsSelection) {
    PageItem* p0 = page().ItemAt(0);
    PageItem* p2 = page().ItemAt(2);
    PageItem* text = page().ItemAt(3);
    Select({0, 2, 3});
    ASSERT_TRUE(pages().DeleteSelected());
    ASSERT_EQ(page().ItemCount(), 1u);
    page().ItemAt(0)->SetSelected(false);
    ASSERT_TRUE(book.Undo());
    ASSERT_EQ(page().ItemCount(), 4u);
    EXPECT_EQ(page().ItemAt(0), p0);
    EXPECT_EQ(page().ItemAt(2), p2);
    EXPECT_EQ(page().ItemAt(3), text);
    EXPECT_TRUE(p0->IsSelected());
    EXPECT_FALSE(page().ItemAt(1)->IsSelected());
    EXPECT_TRUE(p2->IsSelected());
    EXPECT_TRUE(text->IsSelected());
}

TEST_F(UndoTest, DeletedPhotosKeepTheirFilesUntilTheRecordGoes) {
    const std::string copy = static_cast<PhotoItem*>(page().ItemAt(0))->Source();
    Select({0});
    ASSERT_TRUE(pages().DeleteSelected());
    EXPECT_TRUE(std::filesystem::exists(copy));
    ASSERT_TRUE(pages().SetBackgroundColour(0));  // a newer record replaces the delete
    EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST_F(UndoTest, AddedPhotosAreRemovedAndTextStays) {
    ASSERT_EQ(pages().AddPhotos({files[3], files[0], files[1]}), 3);
    ASSERT_EQ(page().ItemCount(), 7u);
    EXPECT_EQ(page().ItemAt(6)->Kind(), kTextKind);
    ASSERT_TRUE(book.Undo());
    ASSERT_EQ(page().ItemCount(), 4u);
    EXPECT_EQ(page().PhotoCount(), 3);
    EXPECT_EQ(static_cast<TextItem*>(page().ItemAt(3))->Properties().text, "abc");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp / "Temp"), {}), 3);
}

TEST_F(UndoTest, ARecordGoesBackToItsOwnSpread) {
    Select({1});
    ASSERT_TRUE(pages().MoveSelected({50, 50}, 0));
    const std::string moved = test::Signature(page());
    ASSERT_TRUE(pages().GoTo(4));
    test::Populate(*pages().CurrentPage(), "p1* p2");
    const std::string other = test::Signature(*pages().SpreadAt(4));
    ASSERT_TRUE(book.Undo());
    EXPECT_EQ(pages().CurrentIndex(), 1);  // the spread it was made on is shown
    EXPECT_NE(test::Signature(page()), moved);
    EXPECT_EQ(page().ItemAt(1)->PlacementRect(), (Rect{100, 100, 300, 250}));
    EXPECT_EQ(test::Signature(*pages().SpreadAt(4)), other);
    EXPECT_FALSE(pages().SpreadAt(4)->HasSelection());
}

TEST_F(UndoTest, ARecordNeverTouchesAPageWhoseItemsChanged) {
    Select({1});
    ASSERT_TRUE(pages().MoveSelected({50, 50}, 0));
    std::unique_ptr<PageItem> gone = page().RemoveItemAt(0);  // as a change from elsewhere would
    const std::string now = test::Signature(page());
    EXPECT_FALSE(book.Undo());
    EXPECT_EQ(test::Signature(page()), now);
    EXPECT_FALSE(book.CanUndo());
    EXPECT_TRUE(book.IsModified());

    // A spread that was deleted takes its record with it.
    pages().GoTo(2);
    test::Populate(*pages().CurrentPage(), "p1*");
    ASSERT_TRUE(pages().MoveSelected({1, 1}, 0));
    ASSERT_TRUE(pages().DeleteCurrentSpread());
    EXPECT_FALSE(book.Undo());
}

TEST_F(UndoTest, BothEditorsShareOneSlot) {
    CCoverPart& cover = book.Cover();
    ASSERT_TRUE(cover.SetBackgroundColour(0x00FF00));
    EXPECT_EQ(book.UndoStore().Held()->EditorKind(), kCoverEditor);
    Select({0});
    ASSERT_TRUE(pages().MoveSelected({5, 5}, 0));
    EXPECT_EQ(book.UndoStore().Held()->EditorKind(), kPageEditor);
    ASSERT_TRUE(book.Undo());
    EXPECT_EQ(page().ItemAt(0)->PlacementRect(), (Rect{0, 0, 200, 150}));
    EXPECT_EQ(cover.CoverPage().BackgroundColour(), 0x00FF00u);  // the older cover edit stays
    EXPECT_FALSE(book.Undo());

    ASSERT_TRUE(cover.SetBackgroundColour(0x0000FF));
    ASSERT_TRUE(book.Undo());
    EXPECT_EQ(cover.CoverPage().BackgroundColour(), 0x00FF00u);
}

TEST_F(UndoTest, SpineTitleChanges) {
    CCoverPart& cover = book.Cover();
    TextProperties first, second;
    first.text = "one";
    second.text = "two";
    second.colour = 0xFF;
    ASSERT_TRUE(cover.SetSpineTitle(first));
    ASSERT_TRUE(book.Undo());
    EXPECT_EQ(cover.SpineTitle(), nullptr);  // there was none
    ASSERT_TRUE(cover.SetSpineTitle(first));
    ASSERT_TRUE(cover.SetSpineTitle(second));
    ASSERT_TRUE(book.Undo());
    ASSERT_NE(cover.SpineTitle(), nullptr);
    EXPECT_EQ(cover.SpineTitle()->Properties(), first);
    ASSERT_TRUE(cover.RemoveSpineTitle());
    ASSERT_TRUE(book.Undo());
    ASSERT_NE(cover.SpineTitle(), nullptr);
    EXPECT_EQ(cover.SpineTitle()->Properties().text, "one");
    EXPECT_EQ(cover.SpineTitle()->PlacementRect(), book.Format().Spine());
}

TEST_F(UndoTest, ModifiedFlagFollowsTheLastEdit) {
    ASSERT_TRUE(pages().SetBackgroundColour(1));
    ASSERT_TRUE(pages().SetBackgroundColour(2));
    EXPECT_TRUE(book.Modified().WasModifiedBeforeLastEdit());
    ASSERT_TRUE(book.Undo());
    EXPECT_TRUE(book.IsModified());  // the first edit is still there
    book.ClearModified();
    ASSERT_TRUE(pages().SetBackgroundColour(3));
    ASSERT_TRUE(book.Undo());
    EXPECT_FALSE(book.IsModified());
}

}  // namespace
}  // namespace fl
