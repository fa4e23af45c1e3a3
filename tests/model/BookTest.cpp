// The book: spreads and half modes, navigation, deleting and inserting spreads, format
// changes and what survives them.
#include "model/Book.h"

#include <gtest/gtest.h>

#include "tests/editor/EditorTestUtil.h"

namespace fl {
namespace {

// Rectangles as text, so a failed compare prints all four edges.
std::string Str(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// Tags every spread with its index as background colour.
void Tag(CBook& book) {
    // Colours equal to the old index make moved, dropped and new spreads visible after deleting,
    // inserting or changing format.
    for (int i = 0; i < book.Pages().SpreadCount(); ++i) book.Pages().SpreadAt(i)->SetBackgroundColour(uint32_t(i));
}

// The tags in book order ("n" for a new spread, which is white).
std::string Tags(const CBook& book) {
    std::string out;
    for (int i = 0; i < book.Pages().SpreadCount(); ++i) {
        const uint32_t c = book.Pages().SpreadAt(i)->BackgroundColour();
        // 0xFFFFFF, the colour a new spread gets, is shown as "n"; the tags used here are small
        // indices and never equal it.
        out += (i ? " " : "") + (c == 0xFFFFFF ? std::string("n") : std::to_string(c));
    }
    return out;
}

TEST(Book, SpreadsAndHalfModes) {
    CBook book;
    // A new book starts with format 0, A4S with 12 pages.
    EXPECT_EQ(book.FormatIndex(), 0);
    struct Case { int format; int spreads; };
    for (const Case& c : {Case{0, 7}, Case{1, 11}, Case{2, 15}, Case{5, 15}, Case{6, 7}}) {
        ASSERT_TRUE(book.SetFormat(c.format));
        const CPageSet& pages = book.Pages();
        ASSERT_EQ(pages.SpreadCount(), c.spreads);
        const Rect spread = book.Format().Spread();
        const int half = spread.Width() / 2;
        // The first spread shows only its right half, the first page; its page rect is that half
        // of the spread.
        EXPECT_EQ(pages.SpreadAt(0)->HalfMode(), kHalfRight);
        EXPECT_EQ(Str(pages.SpreadAt(0)->PageRect()), Str({half, 0, spread.right, spread.bottom}));
        // Every spread between the first and the last shows both pages and uses the whole spread
        // rect.
        for (int i = 1; i < c.spreads - 1; ++i) {
            EXPECT_EQ(pages.SpreadAt(i)->HalfMode(), kHalfBoth);
            EXPECT_EQ(Str(pages.SpreadAt(i)->PageRect()), Str(spread));
        }
        EXPECT_EQ(pages.SpreadAt(c.spreads - 1)->HalfMode(), kHalfLeft);
        EXPECT_EQ(Str(pages.SpreadAt(c.spreads - 1)->PageRect()), Str({0, 0, half, spread.bottom}));
        // The cover page has its own half mode and uses the whole cover sheet.
        EXPECT_EQ(book.Cover().CoverPage().HalfMode(), kHalfCover);
        EXPECT_EQ(Str(book.Cover().CoverPage().PageRect()), Str(book.Format().CoverSheet()));
    }
    EXPECT_FALSE(book.SetFormat(9));
    // The refused format leaves the last accepted one, 6, in place.
    EXPECT_EQ(book.FormatIndex(), 6);
}

TEST(Book, NavigationAndPageNumbers) {
    CBook book;  // 12 pages, 7 spreads
    CPageSet& pages = book.Pages();
    // The current spread starts at 0, so going back fails.
    EXPECT_FALSE(pages.GoPrevious());
    // Spread i shows pages 2i and 2i + 1; 0 stands for no page, so the first spread has no left
    // page and the last no right page.
    EXPECT_EQ(pages.LeftPageNumber(0), 0);
    EXPECT_EQ(pages.RightPageNumber(0), 1);
    EXPECT_EQ(pages.LeftPageNumber(3), 6);
    EXPECT_EQ(pages.RightPageNumber(3), 7);
    EXPECT_EQ(pages.LeftPageNumber(6), 12);
    EXPECT_EQ(pages.RightPageNumber(6), 0);
    // Spread 3 holds pages 6 and 7, matching SpreadImageName.
    EXPECT_EQ(pages.SpreadImageNameAt(3), "0607.jpg");

    test::Populate(*pages.CurrentPage(), "p1* t1*");
    ASSERT_TRUE(pages.GoNext());
    EXPECT_FALSE(pages.SpreadAt(0)->HasSelection());  // leaving a spread clears its selection
    // Five more steps reach index 6, which is the last of 7 spreads.
    for (int i = 1; i < 6; ++i) {
        EXPECT_FALSE(pages.IsLast());
        ASSERT_TRUE(pages.GoNext());
    }
    EXPECT_TRUE(pages.IsLast());
    EXPECT_EQ(pages.CurrentIndex(), 6);
    EXPECT_FALSE(pages.GoNext());
    EXPECT_TRUE(pages.GoPrevious());
    EXPECT_EQ(pages.CurrentIndex(), 5);
}

TEST(Book, DeleteAndInsertKeepTheSpreadCount) {
    CBook book;
    ASSERT_TRUE(book.SetFormat(1));  // 20 pages, 11 spreads
    Tag(book);
    CPageSet& pages = book.Pages();
    pages.GoTo(3);
    test::Populate(*pages.CurrentPage(), "p1* p2");
    // Moving items records an undo step, so the delete below can be seen to clear the history.
    ASSERT_TRUE(pages.MoveSelected({10, 0}, 0));
    ASSERT_TRUE(book.CanUndo());

    ASSERT_TRUE(pages.DeleteCurrentSpread());
    // Spread 3 is gone, a new blank spread is put before the last, and the last, tag 10, stays at
    // the end with 11 spreads in all.
    EXPECT_EQ(Tags(book), "0 1 2 4 5 6 7 8 9 n 10");
    // The current index stays at 3, now showing the spread that followed the deleted one.
    EXPECT_EQ(pages.CurrentIndex(), 3);
    // Deleting a spread clears the undo history.
    EXPECT_FALSE(book.CanUndo());
    // Half modes follow the new positions: the blank spread in slot 9 shows both pages, the last
    // still only its left.
    EXPECT_EQ(pages.SpreadAt(9)->HalfMode(), kHalfBoth);
    EXPECT_EQ(pages.SpreadAt(10)->HalfMode(), kHalfLeft);

    Tag(book);
    pages.GoTo(2);
    ASSERT_TRUE(pages.InsertSpread());  // drops the content of the spread before the last
    // A blank spread goes in at the current index; the one before the last (tag 9) drops out and
    // the last (tag 10) stays at the end.
    EXPECT_EQ(Tags(book), "0 1 n 2 3 4 5 6 7 8 10");
    EXPECT_EQ(pages.SpreadCount(), 11);

    // The first and the last spread hold the first and last page: neither goes.
    for (int at : {0, 10}) {
        pages.GoTo(at);
        EXPECT_FALSE(pages.DeleteCurrentSpread());
        EXPECT_FALSE(pages.InsertSpread());
    }
    // The refused deletes and inserts changed nothing.
    EXPECT_EQ(Tags(book), "0 1 n 2 3 4 5 6 7 8 10");
}

TEST(Book, ChangeFormatMovesTheLastBackground) {
    CBook book;
    ASSERT_TRUE(book.SetFormat(1));  // 11 spreads
    Tag(book);
    CPageSet& pages = book.Pages();
    // The last spread's background, which names a 20-page image, must end up on the new last
    // spread.
    pages.SpreadAt(10)->SetBackground({"set", 2, "/bk/2000.jpg"});
    // Spread 6 has its own background and items, to show which of them survive when it becomes the
    // last spread.
    pages.SpreadAt(6)->SetBackground({"other", 2, "/bk/1213.jpg"});
    test::Populate(*pages.SpreadAt(6), "p1 t1");
    // The current spread, 9, lies beyond the 7 spreads of the new format.
    pages.GoTo(9);
    book.Cover().CoverPage().SetBackgroundColour(0x123456);

    ASSERT_TRUE(book.ChangeFormat(0));  // 12 pages, 7 spreads
    // The first spreads up to the new count keep their order and tags; spreads 7 to 10 are
    // dropped.
    EXPECT_EQ(Tags(book), "0 1 2 3 4 5 6");
    // The current index is brought back to the new last spread, 6.
    EXPECT_EQ(pages.CurrentIndex(), 6);
    // The old last spread's background replaces the one of spread 6, while spread 6's items and
    // tag stay.
    EXPECT_EQ(pages.SpreadAt(6)->Background(), (PageBackground{"set", 2, "/bk/2000.jpg"}));
    EXPECT_EQ(test::Describe(*pages.SpreadAt(6)), "p1 t1");  // its items stay
    EXPECT_EQ(pages.SpreadAt(6)->HalfMode(), kHalfLeft);
    // The cover keeps its colour and gets the cover sheet of the new format.
    EXPECT_EQ(book.Cover().CoverPage().BackgroundColour(), 0x123456u);
    EXPECT_EQ(Str(book.Cover().CoverPage().PageRect()), Str(book.Format().CoverSheet()));

    ASSERT_TRUE(book.ChangeFormat(2));  // 28 pages, 15 spreads
    // Spreads 0 to 6 keep their tags; the eight spreads added from 7 to 14 are blank, including
    // the new last one.
    EXPECT_EQ(Tags(book), "0 1 2 3 4 5 6 n n n n n n n n");
    // Spread 6 is no longer last, so the background it took over is cleared and it shows both
    // pages again.
    EXPECT_EQ(pages.SpreadAt(6)->Background(), PageBackground{});
    EXPECT_EQ(pages.SpreadAt(6)->HalfMode(), kHalfBoth);
    // The last-spread background moves on to the new last spread, 14.
    EXPECT_EQ(pages.SpreadAt(14)->Background(), (PageBackground{"set", 2, "/bk/2000.jpg"}));
    // 4166 is the 407 mm sheet of format 2 at 260.
    EXPECT_EQ(book.Cover().CoverPage().PageRect().Width(), 4166);
    // A negative index is refused like one past the end.
    EXPECT_FALSE(book.ChangeFormat(-1));
}

TEST(Book, SetFormatStartsOverAndNewBookForgetsTheFile) {
    CBook book;
    book.SetFileName("trip.flp");
    test::Populate(book.Cover().CoverPage(), "p1 t1");
    TextProperties title;
    title.text = "title";
    book.Cover().SetSpineTitle(title);
    ASSERT_TRUE(book.IsModified());
    ASSERT_TRUE(book.SetFormat(3));
    // SetFormat starts a new book: cover items, spine title and undo history are all cleared.
    EXPECT_EQ(book.Cover().CoverPage().ItemCount(), 0u);
    EXPECT_EQ(book.Cover().SpineTitle(), nullptr);
    EXPECT_FALSE(book.CanUndo());
    // SetFormat keeps the file name, while NewBook below clears it and the modified flag.
    EXPECT_EQ(book.FileName(), "trip.flp");
    ASSERT_TRUE(book.NewBook(4));
    EXPECT_EQ(book.FileName(), "");
    EXPECT_FALSE(book.IsModified());
    // Format 4 has 20 pages, so 11 spreads.
    EXPECT_EQ(book.Pages().SpreadCount(), 11);
}

TEST(Book, SpineTitleLivesInTheSpine) {
    CBook book;
    TextProperties title;
    title.text = "旅";
    title.size = 14;
    ASSERT_TRUE(book.Cover().SetSpineTitle(title));
    ASSERT_NE(book.Cover().SpineTitle(), nullptr);
    // The spine title is placed over the whole spine rectangle of the current format.
    EXPECT_EQ(Str(book.Cover().SpineTitle()->PlacementRect()), Str(book.Format().Spine()));
    const Rect spine = book.Format().Spine();
    // The left edge of the spine hits the title and the right edge does not.
    EXPECT_TRUE(book.Cover().HitsSpineTitle({spine.left, spine.top}));
    EXPECT_FALSE(book.Cover().HitsSpineTitle({spine.right, spine.top}));
    book.ChangeFormat(2);  // a wider spine
    // After a format change the title follows the new, wider spine.
    EXPECT_EQ(Str(book.Cover().SpineTitle()->PlacementRect()), Str(book.Format().Spine()));
    EXPECT_TRUE(book.Cover().RemoveSpineTitle());
    // Removing works once; a second call finds no title and returns false.
    EXPECT_FALSE(book.Cover().RemoveSpineTitle());
}

TEST(Book, AnyPhoto) {
    CBook book;
    EXPECT_FALSE(book.HasAnyPhoto());
    test::Populate(*book.Pages().SpreadAt(3), "t1");
    // An item written "t" does not count as a photo; one written "p" does, even on the cover.
    EXPECT_FALSE(book.HasAnyPhoto());
    test::Populate(book.Cover().CoverPage(), "p1");
    EXPECT_TRUE(book.HasAnyPhoto());
}

}  // namespace
}  // namespace fl
