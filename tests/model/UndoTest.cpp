// Undo and redo through the book: every record kind, sequences of edits undone to the start
// and redone to the end, the modified flag, the history the two editors share, its bounds,
// and records that no longer match their page.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "editor/PhotoItem.h"
#include "model/Book.h"
#include "tests/editor/EditorTestUtil.h"
#include "tests/support/test_support.h"

namespace fl {
namespace {

// Fixture that gives each test a book whose spread 1 holds three photos from distinct 200 x 150
// bitmaps and one text item reading "abc", with an empty history and the modified flag cleared, so
// the setup edits are neither undoable nor counted as changes.
class UndoTest : public ::testing::Test {
public:
    UndoTest() {
        std::filesystem::create_directory(temp / "Temp");
        book.SetPhotoContext({temp / "Temp", 256});
        for (int i = 0; i < 4; ++i) {
            files.push_back(temp / ("p" + std::to_string(i) + ".bmp"));
            // Each file gets its own fill value so the photos differ; the 200 x 150 size is what
            // the rectangle checks below rely on, such as {0, 0, 200, 150} for the first photo.
            EXPECT_TRUE(test::WriteBmp(files.back(), test::MakeImage(200, 150, uint32_t(i + 1))));
        }
        // Spread 1: three photos cascaded from (0, 0) and a text item above them.
        pages().GoTo(1);
        EXPECT_EQ(pages().AddPhotos({files[0], files[1], files[2]}), 3);
        TextProperties text;
        text.text = "abc";
        // The expected 3 is the new item's position: the three photos take 0 to 2, so the text
        // lands at 3.
        EXPECT_EQ(pages().AddText(text), 3);
        // Clearing the history and then the modified flag makes this content the saved starting
        // state that every test undoes back to.
        book.ClearUndo();
        book.ClearModified();
    }

    CPageSet& pages() { return book.Pages(); }
    CanvasPage& page() { return *pages().SpreadAt(1); }
    // Clears the selection first so only the listed item positions end up selected, whatever an
    // earlier edit left selected.
    void Select(std::initializer_list<int> indices) {
        page().ClearSelection();
        for (int i : indices) page().ItemAt(i)->SetSelected(true);
    }

    test::TempDir temp;
    CBook book;
    std::vector<std::string> files;
};

// Each case starts from the same content, applies one edit, then checks undo, redo and a second
// undo in turn, so every record kind is shown to work in both directions and to be reusable after
// a redo.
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
    // The content is rebuilt and the history emptied before each case, so no case sees items,
    // background or steps left over from the one before it.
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
        const std::string after = test::Signature(page());
        // One step reaches the saved state again, so the modified flag clears, nothing more can be
        // undone, and a further Undo reports false instead of changing anything.
        EXPECT_TRUE(book.Undo()) << c.name;
        EXPECT_EQ(test::Signature(page()), before) << c.name;
        EXPECT_FALSE(book.IsModified()) << c.name;
        EXPECT_FALSE(book.CanUndo()) << c.name;
        EXPECT_FALSE(book.Undo()) << c.name;
        ASSERT_TRUE(book.CanRedo()) << c.name;
        EXPECT_TRUE(book.Redo()) << c.name;
        EXPECT_EQ(test::Signature(page()), after) << c.name;
        EXPECT_TRUE(book.IsModified()) << c.name;
        EXPECT_FALSE(book.CanRedo()) << c.name;
        // Undoing after the redo proves the redo put back a working undo step.
        EXPECT_TRUE(book.Undo()) << c.name;
        EXPECT_EQ(test::Signature(page()), before) << c.name;
    }
}

// Every call here has either no selection or nothing to apply, and returns its failure value
// (false, -1, 0 or kClickNoChange); none may record a step or set the modified flag.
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

// Each move is its own step. After the first undo the photo sits at (10, 0), so its rectangle is
// {10, 0, 210, 150}, and the book stays modified because one move remains; the second undo reaches
// the saved state.
TEST_F(UndoTest, TwoMovesAreUndoneOneAtATime) {
    Select({0});
    ASSERT_TRUE(pages().MoveSelected({10, 0}, 0));
    ASSERT_TRUE(pages().MoveSelected({0, 20}, 0));
    EXPECT_TRUE(book.Undo());
    EXPECT_EQ(page().ItemAt(0)->PlacementRect(), (Rect{10, 0, 210, 150}));
    EXPECT_TRUE(book.IsModified());
    EXPECT_TRUE(book.Undo());
    EXPECT_EQ(page().ItemAt(0)->PlacementRect(), (Rect{0, 0, 200, 150}));
    EXPECT_FALSE(book.IsModified());
    EXPECT_FALSE(book.Undo());
}

// Undo brings back the very same item objects at their old positions. Of all the items, only the
// deleted ones end up selected, so the untouched item at position 1 stays unselected.
TEST_F(UndoTest, DeleteComesBackInPlaceWithItsSelection) {
    PageItem* p0 = page().ItemAt(0);
    PageItem* p2 = page().ItemAt(2);
    PageItem* text = page().ItemAt(3);
    Select({0, 2, 3});
    ASSERT_TRUE(pages().DeleteSelected());
    ASSERT_EQ(page().ItemCount(), 1u);
    // The surviving item is deselected here so the later check shows undo set the selection from
    // the deleted items and not from what was selected at delete time.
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

// A deleted photo's file stays on disk for as long as any step could restore it; ClearUndo drops
// the step and with it the file.
TEST_F(UndoTest, PhotosKeepTheirFilesWhileAStepCanBringThemBack) {
    const std::string deleted = static_cast<PhotoItem*>(page().ItemAt(0))->Source();
    Select({0});
    ASSERT_TRUE(pages().DeleteSelected());
    EXPECT_TRUE(std::filesystem::exists(deleted));
    ASSERT_TRUE(pages().SetBackgroundColour(0));  // the delete stays in the history
    EXPECT_TRUE(std::filesystem::exists(deleted));
    book.ClearUndo();
    EXPECT_FALSE(std::filesystem::exists(deleted));

    // Undone additions wait for a redo; a new edit forgets the redo and their files.
    ASSERT_EQ(pages().AddPhotos({files[3]}), 1);
    // Photos come before the text in the item list, so the newest photo is at PhotoCount() - 1 and
    // not at the end of the list.
    const std::string added = static_cast<PhotoItem*>(page().ItemAt(page().PhotoCount() - 1))->Source();
    ASSERT_TRUE(book.Undo());
    EXPECT_TRUE(std::filesystem::exists(added));
    // A new edit after an undo discards the redo step, and the undone photo's file goes with it.
    ASSERT_TRUE(pages().SetBackgroundColour(5));
    EXPECT_FALSE(book.CanRedo());
    EXPECT_FALSE(std::filesystem::exists(added));
}

// The three added photos go in before the text, so the text moves from position 3 to 6. Undo
// removes only the photos, and after ClearUndo the folder holds just the three fixture photos'
// files.
TEST_F(UndoTest, AddedPhotosAreRemovedAndTextStays) {
    ASSERT_EQ(pages().AddPhotos({files[3], files[0], files[1]}), 3);
    ASSERT_EQ(page().ItemCount(), 7u);
    EXPECT_EQ(page().ItemAt(6)->Kind(), kTextKind);
    ASSERT_TRUE(book.Undo());
    ASSERT_EQ(page().ItemCount(), 4u);
    EXPECT_EQ(page().PhotoCount(), 3);
    EXPECT_EQ(static_cast<TextItem*>(page().ItemAt(3))->Properties().text, "abc");
    book.ClearUndo();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp / "Temp"), {}), 3);
}

// The move is undone while spread 4 is shown; the record belongs to spread 1, so undo switches
// back there and leaves spread 4's items unchanged.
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
    // The second cascaded photo started at (100, 100); the move took it to (150, 150), and undo
    // puts it back.
    EXPECT_EQ(page().ItemAt(1)->PlacementRect(), (Rect{100, 100, 300, 250}));
    EXPECT_EQ(test::Signature(*pages().SpreadAt(4)), other);
    EXPECT_FALSE(pages().SpreadAt(4)->HasSelection());
}

// Removing an item behind the history's back makes the move record no longer match the page, so
// Undo refuses, leaves the page as it is, and drops the record. The book stays modified because
// the page still differs from the saved state.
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
    // Deleting the spread also removes the move record made on it, so there is nothing left to
    // undo.
    ASSERT_TRUE(pages().DeleteCurrentSpread());
    EXPECT_FALSE(book.Undo());
}

// Cover and page edits go into one history: undo takes the newest step first whichever editor made
// it, and redo replays them in their first order.
TEST_F(UndoTest, BothEditorsShareOneHistory) {
    CCoverPart& cover = book.Cover();
    ASSERT_TRUE(cover.SetBackgroundColour(0x00FF00));
    Select({0});
    ASSERT_TRUE(pages().MoveSelected({5, 5}, 0));
    ASSERT_TRUE(book.Undo());  // the page edit first
    EXPECT_EQ(page().ItemAt(0)->PlacementRect(), (Rect{0, 0, 200, 150}));
    EXPECT_EQ(cover.CoverPage().BackgroundColour(), 0x00FF00u);
    ASSERT_TRUE(book.Undo());  // then the cover edit
    EXPECT_EQ(cover.CoverPage().BackgroundColour(), 0xFFFFFFu);
    EXPECT_FALSE(book.Undo());
    ASSERT_TRUE(book.Redo());
    EXPECT_EQ(cover.CoverPage().BackgroundColour(), 0x00FF00u);
    ASSERT_TRUE(book.Redo());
    EXPECT_EQ(page().ItemAt(0)->PlacementRect(), (Rect{5, 5, 205, 155}));
    EXPECT_FALSE(book.Redo());
}

// Undoing the first title leaves none, undoing a replacement brings back the earlier properties,
// and undoing a removal puts the title back at the format's spine rectangle.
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

// The flag marks a position in the history. ClearModified after one undo makes the colour-1 state
// the saved one. Moving away in either direction sets the flag, and coming back clears it. Colour
// 3 is applied from the saved state, so undoing it lands there again and the flag is clear.
TEST_F(UndoTest, ModifiedFlagIsClearExactlyAtTheSavedState) {
    ASSERT_TRUE(pages().SetBackgroundColour(1));
    ASSERT_TRUE(pages().SetBackgroundColour(2));
    ASSERT_TRUE(book.Undo());
    EXPECT_TRUE(book.IsModified());  // the first edit is still there
    book.ClearModified();            // saved with colour 1
    ASSERT_TRUE(book.Undo());
    EXPECT_TRUE(book.IsModified());
    ASSERT_TRUE(book.Redo());
    EXPECT_FALSE(book.IsModified());
    ASSERT_TRUE(book.Redo());
    EXPECT_TRUE(book.IsModified());
    ASSERT_TRUE(book.Undo());
    EXPECT_FALSE(book.IsModified());
    ASSERT_TRUE(pages().SetBackgroundColour(3));
    ASSERT_TRUE(book.Undo());
    EXPECT_FALSE(book.IsModified());
}

// The book as the user would see it: every spread and the cover with its spine title.
std::string BookSignature(CBook& book) {
    // Joins the cover page, the spine title text if there is one, and every spread, with "|"
    // between them, so a change anywhere in the book changes the string.
    std::string s = test::Signature(book.Cover().CoverPage());
    if (const auto title = book.Cover().SpineTitleProperties()) s += "|title:" + title->text;
    for (int i = 0; i < book.Pages().SpreadCount(); ++i) s += "|" + test::Signature(*book.Pages().SpreadAt(i));
    return s;
}

// Mixed sequences of edits are recorded, then undone one at a time back to the start, then redone
// to the end, and after each step the whole book must match the state saved at that step.
TEST_F(UndoTest, SequencesUndoToTheStartAndRedoToTheEnd) {
    using Edit = std::function<bool(UndoTest&)>;
    const Edit addPhotos = [](UndoTest& t) { return t.pages().AddPhotos({t.files[3], t.files[1]}) == 2; };
    const Edit addText = [](UndoTest& t) {
        TextProperties p;
        p.text = "new";
        return t.pages().AddText(p) >= 0;
    };
    const Edit moveFirst = [](UndoTest& t) { t.Select({0}); return t.pages().MoveSelected({40, 30}, 0); };
    const Edit resizeSecond = [](UndoTest& t) { t.Select({1}); return t.pages().ResizeSelected(kHitRight, {0, 0}, {90, 0}, 0) == 1; };
    const Edit deleteTwo = [](UndoTest& t) { t.Select({0, 1}); return t.pages().DeleteSelected(); };
    const Edit rotate = [](UndoTest& t) { t.Select({0}); return t.pages().RotateSelected(90); };
    const Edit trim = [](UndoTest& t) { t.Select({0}); return t.pages().SetTrim({20, 10, 150, 120}) == 0; };
    const Edit front = [](UndoTest& t) { t.Select({0}); return t.pages().StackingCommand(kCmdBringToFront); };
    const Edit colour = [](UndoTest& t) { return t.pages().SetBackgroundColour(0x123456); };
    const Edit picture = [](UndoTest& t) { return t.pages().SetBackgroundImage({"set", 2, "/bk/0203.jpg"}); };
    const Edit frames = [](UndoTest& t) { return t.pages().FitPhotosToFrames({{500, 500, 900, 800}, {1000, 100, 1300, 500}}); };
    // Switches to spread 3 before adding, so the sequence spans two spreads.
    const Edit otherSpread = [](UndoTest& t) { t.pages().GoTo(3); return t.pages().AddPhotos({t.files[2]}) == 1; };
    const Edit coverPhoto = [](UndoTest& t) { return t.book.Cover().AddPhotos({t.files[0]}) == 1; };
    const Edit coverText = [](UndoTest& t) {
        TextProperties p;
        p.text = "cover";
        return t.book.Cover().AddText(p) >= 0;
    };
    const Edit spine = [](UndoTest& t) {
        TextProperties p;
        p.text = "spine";
        return t.book.Cover().SetSpineTitle(p);
    };
    // Turning back to spread 1 is no edit: it records nothing.
    const Edit back = [](UndoTest& t) { return t.pages().GoTo(1); };

    struct Sequence {
        const char* name;
        std::vector<std::pair<Edit, bool>> edits;  // the edit, and whether it records a step
    };
    const Sequence sequences[] = {
        {"adds, moves and deletes", {{addPhotos, true}, {moveFirst, true}, {resizeSecond, true}, {deleteTwo, true}, {addText, true}}},
        {"photo edits", {{rotate, true}, {trim, true}, {moveFirst, true}, {rotate, true}, {front, true}, {deleteTwo, true}}},
        {"backgrounds and frames", {{colour, true}, {picture, true}, {frames, true}, {colour, true}}},
        {"two spreads and the cover",
         {{moveFirst, true}, {otherSpread, true}, {coverPhoto, true}, {back, false}, {deleteTwo, true}, {coverText, true}, {spine, true}}},
    };
    // Each sequence starts from format 0 and the fixture content on spread 1, with an empty
    // history and the modified flag cleared.
    for (const Sequence& seq : sequences) {
        book.SetFormat(0);
        pages().GoTo(1);
        ASSERT_EQ(pages().AddPhotos({files[0], files[1], files[2]}), 3);
        TextProperties text;
        text.text = "abc";
        pages().AddText(text);
        book.ClearUndo();
        book.ClearModified();

        // states[0] is the start, and one more state is kept for each recording edit, so states[i]
        // is the book after i steps.
        std::vector<std::string> states{BookSignature(book)};
        for (const auto& [edit, records] : seq.edits) {
            ASSERT_TRUE(edit(*this)) << seq.name << " step " << states.size();
            if (records) states.push_back(BookSignature(book));
        }
        const size_t steps = states.size() - 1;
        // The count must equal the number of recording edits, which shows that the GoTo in "back"
        // added no step.
        ASSERT_EQ(book.UndoStore().UndoCount(), steps) << seq.name;
        // The `i-- > 0` form counts down without wrapping the unsigned index. For 5 steps, i runs
        // 4 to 0, and the k-th undo must give states[5 - k].
        for (size_t i = steps; i-- > 0;) {
            ASSERT_TRUE(book.Undo()) << seq.name << " undo to " << i;
            EXPECT_EQ(BookSignature(book), states[i]) << seq.name << " undo to " << i;
        }
        EXPECT_FALSE(book.CanUndo()) << seq.name;
        EXPECT_FALSE(book.IsModified()) << seq.name;
        for (size_t i = 1; i <= steps; ++i) {
            ASSERT_TRUE(book.Redo()) << seq.name << " redo to " << i;
            EXPECT_EQ(BookSignature(book), states[i]) << seq.name << " redo to " << i;
        }
        EXPECT_FALSE(book.CanRedo()) << seq.name;
        EXPECT_TRUE(book.IsModified()) << seq.name;
        // And back to the start once more: redo gave proper undo steps.
        for (size_t i = steps; i-- > 0;) ASSERT_TRUE(book.Undo()) << seq.name;
        EXPECT_EQ(BookSignature(book), states[0]) << seq.name;
    }
}

// Edit i sets colour i + 1. After 400 edits only kDefaultMaxSteps steps remain, so undoing them
// all stops at the colour 400 - kDefaultMaxSteps, set by the last edit that fell out of the
// history. With the saved state gone, the book stays modified.
TEST_F(UndoTest, HistoryHoldsAtLeastAHundredStepsAndStaysBounded) {
    for (int i = 0; i < 150; ++i) ASSERT_TRUE(pages().SetBackgroundColour(uint32_t(i + 1)));
    EXPECT_EQ(book.UndoStore().UndoCount(), 150u);
    for (int i = 150; i < 400; ++i) ASSERT_TRUE(pages().SetBackgroundColour(uint32_t(i + 1)));
    EXPECT_EQ(book.UndoStore().UndoCount(), UndoHistory::kDefaultMaxSteps);
    int undone = 0;
    while (book.Undo()) ++undone;
    EXPECT_EQ(undone, int(UndoHistory::kDefaultMaxSteps));
    EXPECT_EQ(page().BackgroundColour(), uint32_t(400 - UndoHistory::kDefaultMaxSteps));
    EXPECT_TRUE(book.IsModified());  // the oldest edits are gone, not undone
}

TEST_F(UndoTest, StepsThatOwnPhotosCountTheirBytes) {
    // A history of 1 MB: each deleted photo (a 200 x 150 preview and its file) costs about
    // 200 KB, so the oldest deletes go as new ones come.
    UndoHistory small(1000, 1u << 20);
    CanvasEditor& editor = pages();
    // From here on the page editor records into this history and not into the book's own.
    editor.AttachBook(&small, nullptr);
    for (int round = 0; round < 12; ++round) {
        ASSERT_EQ(pages().AddPhotos({files[round % 4]}), 1);
        Select({0});
        ASSERT_TRUE(pages().DeleteSelected());
        EXPECT_LE(small.Bytes(), size_t{1} << 20) << round;
    }
    // Each round records two steps (add and delete), which would make 24 if none were dropped.
    // Fewer than 24 shows the oldest went for the byte bound, and at least 2 shows recent steps
    // survive.
    EXPECT_LT(small.UndoCount(), 24u);
    EXPECT_GE(small.UndoCount(), 2u);
    // One step alone larger than the bound is still kept.
    UndoHistory tiny(1000, 1);
    editor.AttachBook(&tiny, nullptr);
    Select({0});
    ASSERT_TRUE(pages().DeleteSelected());
    EXPECT_EQ(tiny.UndoCount(), 1u);
    // Points the editor back at the book's history so the fixture's book records its own edits
    // again.
    editor.AttachBook(&book.UndoStore(), nullptr);
}

// A format change, a spread deletion and a spread insertion each empty both undo and redo, and
// each sets the modified flag even when the book was at its saved state.
TEST_F(UndoTest, FormatAndSpreadChangesEmptyTheHistory) {
    ASSERT_TRUE(pages().SetBackgroundColour(1));
    ASSERT_TRUE(pages().SetBackgroundColour(2));
    ASSERT_TRUE(book.Undo());
    ASSERT_TRUE(book.CanUndo());
    ASSERT_TRUE(book.CanRedo());
    book.ClearModified();
    ASSERT_TRUE(book.ChangeFormat(1));
    EXPECT_FALSE(book.CanUndo());
    EXPECT_FALSE(book.CanRedo());
    EXPECT_TRUE(book.IsModified());

    book.ClearModified();
    pages().GoTo(2);
    ASSERT_TRUE(pages().SetBackgroundColour(3));
    ASSERT_TRUE(book.Undo());
    ASSERT_TRUE(pages().DeleteCurrentSpread());
    EXPECT_FALSE(book.CanUndo());
    EXPECT_FALSE(book.CanRedo());
    EXPECT_TRUE(book.IsModified());

    book.ClearModified();
    pages().GoTo(2);
    ASSERT_TRUE(pages().InsertSpread());
    EXPECT_FALSE(book.CanUndo());
    EXPECT_TRUE(book.IsModified());
}

}  // namespace
}  // namespace fl
