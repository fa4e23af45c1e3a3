// CDib and Image24: creation, stride, row order, colour table.
#include <gtest/gtest.h>

#include <cstring>

#include "imaging/Dib.h"
#include "imaging/Image24.h"

namespace fl {
namespace {

// Each case starts from a valid 2 x 2 bitmap, so the test can check that a refused Create leaves
// it as it was. The bad sizes are zero or negative width, zero height, 70000 wide, a 20000 x 20000
// area, and a height of INT32_MIN, which has no positive counterpart. Negative heights are
// otherwise allowed and mean top-down. Depths 0, 2 and 12 must be refused too.
TEST(CDibCreate, RefusesEmptyNegativeAndOversizedBitmapsAndUnknownDepths) {
    struct Case { int w, h, bpp; };
    const Case bad[] = {{0, 0, 24}, {0, 5, 24}, {5, 0, 24}, {-3, 4, 24}, {4, 4, 0},
                        {4, 4, 2},  {4, 4, 12}, {70000, 1, 24}, {20000, 20000, 24}, {1, INT32_MIN, 24}};
    for (const Case& c : bad) {
        CDib dib;
        ASSERT_TRUE(dib.Create(2, 2, 24));
        EXPECT_FALSE(dib.Create(c.w, c.h, c.bpp)) << c.w << "x" << c.h << "x" << c.bpp;
        EXPECT_EQ(dib.Width(), 2) << "a refused Create keeps the old bitmap";
    }
}

// Stride is the row's bits rounded up to whole 32-bit words, in bytes. For 33 px at 1 bpp, (33 +
// 31) / 32 = 2 words, which is 8 bytes. For 5 px at 24 bpp, 120 bits gives (120 + 31) / 32 = 4
// words, which is 16 bytes. ImageBytes and biSizeImage must both equal stride times the 3 rows.
TEST(CDibCreate, StrideIsRowBitsRoundedUpToFourBytes) {
    struct Case { int w, bpp, stride; };
    const Case cases[] = {{1, 24, 4}, {2, 24, 8}, {3, 24, 12}, {5, 24, 16}, {1, 1, 4}, {33, 1, 8},
                          {9, 4, 8},  {5, 8, 8},  {3, 16, 8},  {3, 32, 12}};
    for (const Case& c : cases) {
        CDib dib;
        ASSERT_TRUE(dib.Create(c.w, 3, c.bpp));
        EXPECT_EQ(dib.Stride(), c.stride) << c.w << " px at " << c.bpp << " bpp";
        EXPECT_EQ(dib.ImageBytes(), size_t(c.stride) * 3);
        EXPECT_EQ(dib.Header().biSizeImage, uint32_t(c.stride) * 3);
    }
}

// A negative height asks for top-down order. Height reports the magnitude, while the header keeps
// the sign. One 24-bit pixel is 3 bytes padded to a 4-byte stride, and all four bytes, padding
// included, must start at zero.
TEST(CDibCreate, OneByMinusOneIsTopDownWithStrideFourAndZeroedPixels) {
    CDib dib;
    ASSERT_TRUE(dib.Create(1, -1, 24));
    EXPECT_FALSE(dib.IsBottomUp());
    EXPECT_EQ(dib.Height(), 1);
    EXPECT_EQ(dib.Stride(), 4);
    EXPECT_EQ(dib.Header().biHeight, -1);
    EXPECT_EQ(dib.Row(0), dib.Bits());
    EXPECT_EQ(dib.Size(), (Size{1, 1}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dib.Bits()[i], 0);
}

TEST(PixelBufferRows, RowZeroIsTheTopRowInEitherMemoryOrder) {
    for (int height : {4, -4}) {
        CDib dib;
        ASSERT_TRUE(dib.Create(3, height, 24));
        Image24 image;
        ASSERT_TRUE(image.Create(3, height));
        // Both types are checked through the PixelBuffer base, so row mapping must behave the same
        // for each.
        for (PixelBuffer* b : {static_cast<PixelBuffer*>(&dib), static_cast<PixelBuffer*>(&image)}) {
            // This recovers the start of memory: in a bottom-up buffer, row 0 lies 3 strides past
            // it. At 3 px and 24 bpp, 9 bytes round up to a stride of 12, so row 0 of the 4-row
            // buffer sits 36 bytes in and RowStep is -12.
            const uint8_t* bits = b->Row(0) - (b->IsBottomUp() ? 3 * b->Stride() : 0);
            EXPECT_EQ(b->IsBottomUp(), height > 0);
            // Bottom-up: row 0 is the last row in memory.
            EXPECT_EQ(b->Row(0) - bits, height > 0 ? 3 * 12 : 0);
            EXPECT_EQ(b->Row(3) - bits, height > 0 ? 0 : 3 * 12);
            EXPECT_EQ(b->RowStep(), height > 0 ? -12 : 12);
        }
    }
}

// A 4-bit bitmap gets a 16-entry table. The 2 given entries are copied and the other 14 must be
// zero.
TEST(CDibPalette, CreateCopiesThePaletteAndSetPaletteEntryTakesBgrColours) {
    const RgbQuad palette[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    CDib dib;
    ASSERT_TRUE(dib.Create(8, 8, 4, palette));
    ASSERT_EQ(dib.ColorTable().size(), 16u);
    EXPECT_EQ(dib.ColorTable()[1], (RgbQuad{4, 5, 6, 0}));
    EXPECT_EQ(dib.ColorTable()[2], (RgbQuad{}));
    dib.SetPaletteEntry(2, 0x00112233);  // 0x00BBGGRR
    EXPECT_EQ(dib.ColorTable()[2], (RgbQuad{0x11, 0x22, 0x33, 0}));
    dib.SetPaletteEntry(16, 0xFFFFFF);  // outside the table: ignored
    dib.SetPaletteEntry(-1, 0xFFFFFF);

    // Recreating with the bitmap's own table keeps it.
    ASSERT_TRUE(dib.Create(4, 4, 8, dib.ColorTable()));
    // Going to 8 bpp grows the table to 256 entries. The first 16 keep their colours, including
    // the one set through SetPaletteEntry, and the new entries start at zero.
    EXPECT_EQ(dib.ColorTable()[2], (RgbQuad{0x11, 0x22, 0x33, 0}));
    EXPECT_EQ(dib.ColorTable()[16], (RgbQuad{}));

    CDib rgb;
    // A 24-bit bitmap has no colour table, so the palette passed in is dropped.
    ASSERT_TRUE(rgb.Create(2, 2, 24, palette));
    EXPECT_TRUE(rgb.ColorTable().empty());
}

// Image24 is always 24 bpp. At 100 px the 300-byte rows are already a multiple of 4, so no padding
// is added, and -50 rows give 300 * 50 bytes. A refused size keeps the last image, and unlike CDib
// an empty 0 x 0 image is accepted.
TEST(Image24Create, ResizesTheVectorKeepingCapacityAndRefusesBadSizes) {
    Image24 image;
    ASSERT_TRUE(image.Create(100, -50));
    EXPECT_EQ(image.Stride(), 300);
    EXPECT_EQ(image.Header().biSizeImage, 300u * 50);
    EXPECT_EQ(image.Header().biBitCount, 24);
    const uint8_t* before = image.Bits();
    ASSERT_TRUE(image.Create(10, 10));
    EXPECT_EQ(image.Bits(), before) << "a smaller image reuses the allocation";
    EXPECT_TRUE(image.IsBottomUp());
    EXPECT_FALSE(image.Create(-1, 10));
    EXPECT_FALSE(image.Create(70000, 10));
    EXPECT_EQ(image.Width(), 10);
    EXPECT_TRUE(Image24().Create(0, 0));
}

// The move must hand over the same pixel pointer rather than copy the rows. It leaves the source
// null with width 0.
TEST(CDibMove, MovingHandsOverThePixelMemory) {
    CDib a;
    ASSERT_TRUE(a.Create(4, -4, 24));
    a.Row(1)[0] = 77;
    const uint8_t* bits = a.Bits();
    CDib b = std::move(a);
    EXPECT_EQ(b.Bits(), bits);
    EXPECT_EQ(b.Row(1)[0], 77);
    EXPECT_TRUE(a.IsNull());  // NOLINT(bugprone-use-after-move): moved-from state is defined
    EXPECT_EQ(a.Width(), 0);
}

}  // namespace
}  // namespace fl
