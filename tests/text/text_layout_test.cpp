#include "editor/text/TextLayout.h"

#include "tests/support/test_support.h"
#include "tests/text/text_test_util.h"

#include <gtest/gtest.h>

namespace fl {
namespace {

using test::Sjis;
using test::White;

class TextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::SetFontAliasFile(test::ProgramDir() + "/fonts.conf"); }

    // "ＭＳ ゴシック" at `points` on a 96-dpi surface, optionally for vertical writing.
    static platform::LogFont Gothic(int points, bool vertical = false) { return test::Gothic(points * 10, vertical); }

    // Bounding box of pixels darker than mid grey inside a rectangle; empty when none.
    static Rect Ink(const CDib& dib, const Rect& r) {
        Rect ink{r.right, r.bottom, r.left, r.top};
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (dib.Row(y)[x * 3 + 1] < 128) {
                    ink.left = std::min(ink.left, x);
                    ink.top = std::min(ink.top, y);
                    ink.right = std::max(ink.right, x + 1);
                    ink.bottom = std::max(ink.bottom, y + 1);
                }
        return ink;
    }
};

TEST(TextSplit, Lines) {
    struct Case { std::string text; std::vector<std::string> lines; };
    const Case cases[] = {
        {"ab\r\n\r\nc", {"ab", " ", "c"}},
        {"", {" "}},
        {"a\r\n", {"a", " "}},
        {"a\nb", {"a", "b"}},
        {"x\ry\r\nz", {"x\ry", "z"}},  // a lone CR is not a line break
    };
    for (const Case& c : cases) EXPECT_EQ(SplitTextLines(c.text), c.lines) << c.text;
}

TEST(TextSplit, Characters) {
    // "A", half-width katakana "ｱ" (B1), "ア" (83 41: its trail byte is "A"), a dangling lead byte.
    EXPECT_EQ(SplitLineCharacters("A\xB1\x83\x41\x83"),
              (std::vector<std::string>{"A", "\xB1", "\x83\x41", "\x83"}));
    EXPECT_EQ(SplitLineCharacters("\xDF\xA1"), (std::vector<std::string>{"\xDF", "\xA1"}));
}

TEST_F(TextTest, FaceNamesResolveToTheIpaFonts) {
    struct Case { const char* face; const char* family; };
    const Case cases[] = {
        {"ＭＳ ゴシック", "IPAGothic"}, {"MS Gothic", "IPAGothic"}, {"ＭＳ 明朝", "IPAMincho"},
        {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ Ｐ明朝", "IPAPMincho"},
    };
    for (const Case& c : cases) {
        platform::LogFont f;
        f.SetFaceName(Sjis(c.face));
        auto face = platform::FontFace::Open(f, 32);
        ASSERT_TRUE(face) << c.face;
        EXPECT_EQ(face->Family(), c.family) << c.face;
    }
}

TEST_F(TextTest, MeasuresLinesAndColumns) {
    TextLayout h;
    ASSERT_TRUE(h.Set(96, Gothic(12), Sjis("写真\r\nアルバム")));
    // 12 points at 96 dpi: a 16-pixel em; full-width characters advance one em.
    Size hs = h.Measure();
    EXPECT_EQ(hs.width, 4 * 16);
    EXPECT_EQ(hs.height % 2, 0);
    EXPECT_GE(hs.height / 2, 16);

    TextLayout v;
    ASSERT_TRUE(v.Set(96, Gothic(12, true), Sjis("写真\r\nアルバム")));
    EXPECT_TRUE(v.Vertical());
    EXPECT_EQ(v.Font().escapement, 2700);
    Size vs = v.Measure();
    EXPECT_EQ(vs.height, 4 * 16);
    EXPECT_EQ(vs.width, hs.height);  // columns as thick as the lines were tall
}

TEST_F(TextTest, RightAlignedLinesEndAtTheBoxEdge) {
    TextLayout layout;
    ASSERT_TRUE(layout.Set(96, Gothic(24), Sjis("日本の写真集\r\n思い出")));
    layout.SetAlignment(2);
    Size s = layout.Measure();
    CDib dib = White(400, 200);
    Rect box{40, 20, 40 + s.width + 60, 20 + s.height};  // wider than the text
    layout.DrawInto(dib, box, box);
    for (int k = 0; k < 2; ++k) {
        Rect band{0, box.top + s.height / 2 * k, 400, box.top + s.height / 2 * (k + 1)};
        Rect ink = Ink(dib, band);
        ASSERT_FALSE(ink.IsEmpty()) << k;
        EXPECT_LE(ink.right, box.right) << k;
        EXPECT_GE(ink.right, box.right - 6) << k;  // only the last glyph's side bearing between
    }
}

TEST_F(TextTest, FirstLineOfVerticalTextIsTheRightmostColumn) {
    TextLayout layout;
    ASSERT_TRUE(layout.Set(96, Gothic(24, true), Sjis("一二三四\r\n一")));
    Size s = layout.Measure();
    CDib dib = White(300, 300);
    Rect box{50, 10, 50 + s.width, 10 + s.height};
    layout.DrawInto(dib, box, box);
    Rect right = Ink(dib, {box.left + s.width / 2, box.top, box.right, box.bottom});
    Rect left = Ink(dib, {box.left, box.top, box.left + s.width / 2, box.bottom});
    ASSERT_FALSE(right.IsEmpty());
    ASSERT_FALSE(left.IsEmpty());
    EXPECT_GT(right.bottom, left.bottom + 2 * 32);  // four characters on the right, one on the left
}

TEST_F(TextTest, VerticalFormsOfPunctuation) {
    auto horizontal = platform::FontFace::Open(Gothic(12), 32);
    auto vertical = platform::FontFace::Open(Gothic(12, true), 32);
    ASSERT_TRUE(horizontal && vertical);
    for (const char* c : {"。", "、", "ー", "（"}) {
        std::string ch = Sjis(c);
        EXPECT_NE(horizontal->GlyphIndex(ch), vertical->GlyphIndex(ch)) << c;
        EXPECT_NE(vertical->GlyphIndex(ch), 0u) << c;
    }
    EXPECT_EQ(horizontal->GlyphIndex(Sjis("写")), vertical->GlyphIndex(Sjis("写")));
    // "。" sits low and left in a horizontal cell, high and right in a vertical one.
    platform::GlyphImage h = horizontal->Render(Sjis("。"));
    platform::GlyphImage v = vertical->Render(Sjis("。"));
    EXPECT_GT(h.top, horizontal->Height() / 2);
    EXPECT_LT(v.top + v.height, vertical->Height() / 2 + 4);
}

TEST_F(TextTest, HalfWidthCharactersLieOnTheirSideInVerticalText) {
    auto horizontal = platform::FontFace::Open(Gothic(12), 64);
    auto vertical = platform::FontFace::Open(Gothic(12, true), 64);
    platform::GlyphImage h = horizontal->Render("A");
    platform::GlyphImage v = vertical->Render("A");
    ASSERT_FALSE(h.coverage.empty());
    EXPECT_EQ(v.width, h.height);
    EXPECT_EQ(v.height, h.width);
    // Turned clockwise: the apex of the "A" (its top row) becomes the right column.
    int apexInkH = 0, rightInkV = 0;
    for (int x = 0; x < h.width; ++x) apexInkH += h.coverage[static_cast<size_t>(x)] > 128;
    for (int y = 0; y < v.height; ++y) rightInkV += v.coverage[static_cast<size_t>(y) * v.width + v.width - 1] > 128;
    EXPECT_EQ(apexInkH, rightInkV);
    // A full-width character stays upright.
    platform::GlyphImage kanjiH = horizontal->Render(Sjis("川"));
    platform::GlyphImage kanjiV = vertical->Render(Sjis("川"));
    EXPECT_EQ(kanjiH.width, kanjiV.width);
    EXPECT_EQ(kanjiH.coverage, kanjiV.coverage);
}

TEST_F(TextTest, DrawingStaysInsideTheClip) {
    TextLayout layout;
    ASSERT_TRUE(layout.Set(96, Gothic(36), Sjis("はみ出す文字")));
    CDib dib = White(120, 60);
    Rect box{-30, -10, 300, 80};  // larger than the bitmap on every side
    Rect clip{10, 10, 100, 50};
    layout.DrawInto(dib, box, clip);
    Rect ink = Ink(dib, {0, 0, 120, 60});
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_GE(ink.left, clip.left);
    EXPECT_GE(ink.top, clip.top);
    EXPECT_LE(ink.right, clip.right);
    EXPECT_LE(ink.bottom, clip.bottom);
}

}  // namespace
}  // namespace fl

namespace fl {
namespace {

// Not asserted: a page of horizontal and vertical text in three sizes and colours, written
// into the build folder for people to look at.
TEST_F(TextTest, WritesASamplePictureForPeopleToLookAt) {
    CDib page = White(900, 640);
    struct Sample { bool vertical; int points; uint32_t colour; int align; const char* text; Rect box; };
    const Sample samples[] = {
        {false, 28, 0x00202020, 0, "春の旅行アルバム\r\n京都・奈良　２０２６年", {30, 30, 560, 140}},
        {false, 18, 0x00205AB0, 1, "桜の咲く道を歩きました。\r\n（思い出のページ）", {30, 170, 560, 260}},
        {false, 12, 0x00308030, 2, "ﾊﾝｶｸ ｶﾀｶﾅ と ABC も、\r\nきちんと並びます。", {30, 290, 560, 340}},
        {true, 28, 0x00202020, 0, "夏休みの思い出\r\n海と山、ー（縦書き）。", {760, 30, 880, 600}},
        {true, 18, 0x002040C0, 0, "家族旅行\r\nABC 123 ｶﾅ", {620, 30, 740, 600}},
    };
    for (const Sample& s : samples) {
        platform::LogFont f = Gothic(s.points, s.vertical);
        TextLayout layout;
        ASSERT_TRUE(layout.Set(96, f, Sjis(s.text)));
        layout.SetColour(s.colour);
        layout.SetAlignment(s.align);
        layout.SetCentred(s.vertical);
        layout.DrawInto(page, s.box, s.box);
    }
    std::string bmp = test::ProgramDir() + "/../tests/text_sample.bmp";
    ASSERT_TRUE(page.SaveBmp(bmp));
    test::RunCommand("/usr/bin/convert " + test::ShellQuote(bmp) + " " +
                     test::ShellQuote(test::ProgramDir() + "/../tests/text_sample.png") + " && rm -f " + test::ShellQuote(bmp));
}

}  // namespace
}  // namespace fl

namespace fl {
namespace {

// Underline runs the whole line below the glyphs; in vertical text it runs down the left
// of the column, as the turned line's underside.
TEST_F(TextTest, UnderlineFollowsTheLine) {
    for (bool vertical : {false, true}) {
        platform::LogFont f = Gothic(24, vertical);
        TextLayout plain, underlined;
        ASSERT_TRUE(plain.Set(96, f, Sjis("あいう")));
        f.underline = 1;
        ASSERT_TRUE(underlined.Set(96, f, Sjis("あいう")));
        Size s = plain.Measure();
        Rect box{10, 10, 10 + s.width, 10 + s.height};
        CDib a = White(200, 200), b = White(200, 200);
        plain.DrawInto(a, box, box);
        underlined.DrawInto(b, box, box);
        // The stroke: pixels inked only in the underlined picture.
        Rect stroke{200, 200, 0, 0};
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                if (b.Row(y)[x * 3] < 128 && a.Row(y)[x * 3] >= 128) {
                    stroke = {std::min(stroke.left, x), std::min(stroke.top, y), std::max(stroke.right, x + 1),
                              std::max(stroke.bottom, y + 1)};
                }
        ASSERT_FALSE(stroke.IsEmpty()) << vertical;
        Rect ink = Ink(a, {0, 0, 200, 200});
        if (!vertical) {
            EXPECT_GE(stroke.Width(), s.width - 2);
            EXPECT_GE(stroke.top, ink.bottom - 2);  // below the glyphs
        } else {
            EXPECT_GE(stroke.Height(), s.height - 2);
            EXPECT_LE(stroke.right, ink.left + 2);  // left of the glyphs
        }
    }
}

}  // namespace
}  // namespace fl
