// Helpers of the rendering tests.
#include "tests/render/RenderTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "model/CustomColours.h"
#include "model/ProjectFile.h"
#include "platform/codepage.h"
#include "platform/font.h"

namespace fl::test {

// The colour arrives as 0x00BBGGRR and is rewritten as an ImageMagick "#RRGGBB" fill by taking the
// low byte first; for example 0x2020E0 gives "#E02020".
void MakeSolidPhoto(const std::string& path, int width, int height, uint32_t colour) {
    char fill[16];
    std::snprintf(fill, sizeof fill, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    const std::string command = std::string(kConvert) + " -size " + std::to_string(width) + "x" +
                                std::to_string(height) + " xc:" + ShellQuote(fill) + " -quality 95 " +
                                ShellQuote(path);
    // A fatal assertion here returns only from this helper; the failure is recorded and the
    // command is printed, so the calling test sees it even though it carries on.
    ASSERT_EQ(RunCommand(command), 0) << command;
}

PhotoItem& PlacePhoto(CanvasPage& page, const std::string& path, const Rect& frame) {
    auto photo = std::make_unique<PhotoItem>();
    // EXPECT rather than ASSERT: a photo that fails to load is still placed on the page, and the
    // failure is reported alongside whatever the test checks next.
    EXPECT_EQ(photo->Load(path, PhotoFileUse::kUseInPlace, {"", 64}), PhotoItem::kLoaded) << path;
    photo->FitToFrame(frame);
    // The reference is taken before ownership of the item passes to the page through the moved
    // pointer.
    PhotoItem& item = *photo;
    page.AppendItem(std::move(photo));
    return item;
}

TextProperties TextOf(const std::string& utf8, int points, uint32_t colour) {
    TextProperties p;
    // value() unwraps the conversion result without checking it first.
    p.text = platform::Utf8ToCp932(utf8).value();
    p.font = DefaultTextFont();
    p.size = points;
    p.colour = colour;
    return p;
}

std::optional<Identified> Identify(const std::string& path) {
    std::string out;
    // The identify format prints width, height, x and y resolution, resolution units, JPEG quality
    // and file size in bytes, separated by spaces, in the order the stream below reads them.
    if (RunCommand("/usr/bin/identify -format '%w %h %x %y %U %Q %B' " + ShellQuote(path), &out) != 0)
        return std::nullopt;
    std::istringstream in(out);
    Identified id;
    double x = 0, y = 0;
    in >> id.width >> id.height >> x >> y >> id.units >> id.quality >> id.bytes;
    // If any field is missing or is not a number, the stream fails and no result is given, rather
    // than a partly filled one.
    if (!in) return std::nullopt;
    // Resolutions may be fractional and are rounded half up, so 299.7 becomes 300.
    id.xDpi = int(x + 0.5);
    id.yDpi = int(y + 0.5);
    return id;
}

int ColourDistance(const PixelBuffer& image, int x, int y, uint32_t colour) {
    // Each pixel takes three bytes, and byte 0 is compared with bits 16 to 23 of the colour, so
    // the buffer holds B, G, R. For example, colour 0x2020E0 against bytes E0 22 20 gives a
    // distance of 2.
    const uint8_t* p = image.Row(y) + 3 * x;
    return std::max({std::abs(p[0] - int(colour >> 16 & 0xFF)), std::abs(p[1] - int(colour >> 8 & 0xFF)),
                     std::abs(p[2] - int(colour & 0xFF))});
}

bool HasDarkPixel(const PixelBuffer& image, const Rect& r, int level) {
    // The rectangle is clipped to the image, with right and bottom exclusive; a rectangle wholly
    // outside the image gives false.
    for (int y = std::max(0, r.top); y < std::min(image.Height(), r.bottom); ++y) {
        const uint8_t* row = image.Row(y);
        for (int x = std::max(0, r.left); x < std::min(image.Width(), r.right); ++x)
            if (row[3 * x] < level && row[3 * x + 1] < level && row[3 * x + 2] < level) return true;
    }
    return false;
}

void SaveSampleProject(const std::string& path, const std::string& folder, bool withPhotos) {
    CBook book;
    book.SetFormat(0);
    const std::string photo = folder + "/sample-photo.jpg";
    MakeSolidPhoto(photo, 300, 300, kSamplePhotoColour);
    CPageSet& pages = book.Pages();
    // Spread s gets 0x203040 + 0x101010 * s, so spread 0 is 0x203040 and spread 1 is 0x304050.
    for (int s = 0; s < pages.SpreadCount(); ++s) pages.SpreadAt(s)->SetBackgroundColour(0x203040 + 0x101010 * uint32_t(s));
    if (withPhotos) {
        // The rectangle is shifted 1952 to the right so that it is placed on spread 1's right
        // page.
        PlacePhoto(*pages.SpreadAt(1), photo, OffsetRect(kSamplePhotoOnPage, 1952, 0));
        PlacePhoto(book.Cover().CoverPage(), photo, {2400, 600, 3600, 1500});
    }
    ASSERT_TRUE(book.Cover().SetSpineTitle(TextOf("アルバム", 20)));
    CCustomColours colours;
    ASSERT_EQ(CProjectFile(colours).Save(path, book), kProjectOk);
}

void UseProgramFonts() {
    // A function-local static is initialised once, even if several threads call at the same time,
    // so the alias file is set on the first call only.
    static const bool done = [] {
        platform::SetFontAliasFile(ProgramDir() + "/fonts.conf");
        return true;
    }();
    (void)done;
}

}  // namespace fl::test
