// Helpers of the project-file, background-set and flnt tests.
#include "tests/model/ProjectTestUtil.h"

#include <dirent.h>

#include <cstdio>

#include "editor/PhotoItem.h"
#include "editor/VerticalTextItem.h"
#include "tests/editor/EditorTestUtil.h"
#include "tests/support/test_support.h"

namespace fl::test {

namespace {

// Each byte becomes two lowercase hex digits, high nibble first, so the bytes 0x0A 0xFF give
// "0aff" and empty input gives an empty string.
std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// FNV-1a of a file's bytes, "-" for none, "missing" when it cannot be read.
std::string FileHash(const std::string& path) {
    // An empty path means the item has no file; "-" keeps it apart from a path that exists but
    // cannot be opened.
    if (path.empty()) return "-";
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "missing";
    uint64_t h = 1469598103934665603ull;
    uint64_t n = 0;
    // The byte count is kept next to the hash, so the result reads "count:hash" and files of
    // different lengths always differ in the count part.
    for (int c; (c = std::fgetc(f)) != EOF; ++n) h = (h ^ uint64_t(c)) * 1099511628211ull;
    std::fclose(f);
    return std::to_string(n) + ":" + std::to_string(h);
}

// Prints the corners in the order left, top, right, bottom, so {2, 3, 20, 30} gives "(2,3,20,30)".
std::string RectText(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// The serialized font and the text are written as hex. Line breaks and non-ASCII bytes then cannot
// break the one-line-per-item layout of the signature.
std::string TextText(const TextProperties& p) {
    const auto font = p.font.Serialize();
    return "size=" + std::to_string(p.size) + " colour=" + std::to_string(p.colour) +
           " align=" + std::to_string(p.alignment) +
           " font=" + Hex(std::string_view(reinterpret_cast<const char*>(font.data()), font.size())) +
           " text=" + Hex(p.text);
}

// The text starts with a space because the caller writes "spread N" or "cover" in front of it. It
// has one background line, then one indented line for each item in page order.
std::string PageText(const CanvasPage& page) {
    const PageBackground& bg = page.Background();
    std::string out = " set=" + bg.setName + "/" + std::to_string(bg.setVersion) +
                      " colour=" + std::to_string(page.BackgroundColour()) + " picture=" + FileHash(bg.imagePath) + "\n";
    for (const auto& item : page.Items()) {
        // PhotoItem is tested before TextItem. Items of neither kind still print "other", so a
        // change in item count shows up.
        if (const auto* photo = dynamic_cast<const PhotoItem*>(item.get())) {
            out += "  photo " + RectText(photo->PlacementRect()) + " crop=" + RectText(photo->GetCrop()) +
                   " angle=" + std::to_string(photo->GetAngle()) + " image=" + std::to_string(photo->ImageWidth()) +
                   "x" + std::to_string(photo->ImageHeight()) + " file=" + FileHash(photo->Source()) + "\n";
        } else if (const auto* text = dynamic_cast<const TextItem*>(item.get())) {
            out += "  text kind=" + std::to_string(text->Kind()) + " " + RectText(text->PlacementRect()) + " " +
                   TextText(text->Properties()) + "\n";
        } else {
            out += "  other\n";
        }
    }
    return out;
}

}  // namespace

// Only the low 32 bits are written, little-endian. 258 gives bytes 02 01 00 00, and -1 gives ff ff
// ff ff.
Bytes& Bytes::Int(int64_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) data += char((u >> (8 * i)) & 0xFF);
    return *this;
}

Bytes& Bytes::Font(const platform::LogFont& font) {
    const auto bytes = font.Serialize();
    return Raw(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Bytes& Bytes::TextRecord(int type, const Rect& rect, const TextProperties& props) {
    // The length field counts the text bytes plus a fixed amount for each type. Text "AB" gives 97
    // for type 1 and 101 for type 2. The fields follow in file order.
    Int(int64_t(props.text.size()) + (type == 1 ? 95 : 99)).RectOf(rect).Font(props.font).Int(props.size).Int(props.colour);
    if (type != 1) Int(props.alignment);
    return Str(props.text).Raw("END");
}

Bytes& Bytes::PhotoRecord(const Rect& rect, const Rect& crop, int angle, std::string_view photo) {
    // The length field is the photo's byte count plus 47, so a 3-byte photo gives 50.
    return Int(int64_t(photo.size()) + 47).RectOf(rect).RectOf(crop).Int(angle).Str(photo).Raw("END");
}

// Starts from DefaultTextFont and overrides only height, weight, italic and character set; the
// other font fields keep their default values.
TextProperties SampleText(std::string text, int size, uint32_t colour, int alignment) {
    TextProperties p;
    p.text = std::move(text);
    p.font = DefaultTextFont();
    p.font.height = -19;
    p.font.weight = 700;
    p.font.italic = 1;
    p.font.charSet = 128;
    p.size = size;
    p.colour = colour;
    p.alignment = alignment;
    return p;
}

SamplePictures WriteSamplePictures(const std::string& folder, int size) {
    // The three files have fixed names inside the folder, so a second call with the same folder
    // overwrites them.
    SamplePictures p{folder + "/photo.jpg", folder + "/photo.bmp", folder + "/background.jpg"};
    WriteJpeg(p.jpeg, MakeImage(size * 4 / 3, size, 3));
    WriteBmp(p.bmp, MakeImage(size, size * 3 / 2, 5));
    WriteJpeg(p.background, MakeImage(size, size / 2, 9));
    return p;
}

void FillSampleBook(CBook& book, const SamplePictures& pictures, const std::string& tempFolder) {
    // The photo context is set before NewBook. It is read back from Pages afterwards and passed to
    // each AddPhotos call.
    book.SetPhotoContext({tempFolder, 960});
    book.NewBook(1);
    const PhotoContext& context = book.Pages().GetPhotoContext();

    CanvasPage& first = *book.Pages().SpreadAt(0);
    first.AddPhotos({pictures.jpeg, pictures.bmp}, context);
    // Index 1 is taken as the second of the two photos just added on this spread.
    auto* turned = dynamic_cast<PhotoItem*>(first.ItemAt(1));
    turned->SetCrop({2, 3, 20, 30});
    turned->SetAngle(90);
    turned->SetRect({-40, 50, 260, 500});
    first.AddText(SampleText("\x82\xa0\x82\xa2\r\nAB", 14, 0x00336699, 2));
    first.SetBackground({"\x98\x61\x8e\x86", 2, pictures.background});  // 和紙
    first.SetBackgroundColour(0x00102030);

    CanvasPage& middle = *book.Pages().SpreadAt(4);
    middle.AddPhotos({pictures.jpeg}, context);
    dynamic_cast<PhotoItem*>(middle.ItemAt(0))->SetAngle(33);
    // A set name and version with no picture.
    middle.SetBackground({"Set", 2, {}});

    CanvasPage& last = *book.Pages().SpreadAt(book.Pages().SpreadCount() - 1);
    // The opposite case: only a picture, with an empty set name and version 0.
    last.SetBackground({{}, 0, pictures.background});

    CanvasPage& cover = book.Cover().CoverPage();
    cover.AddPhotos({pictures.bmp}, context);
    cover.AddText(SampleText("Cover", 30, 0x000000FF, 0));
    cover.SetBackground({"CoverSet", 2, pictures.background});
    cover.SetBackgroundColour(0x00ABCDEF);
    TextProperties spine = SampleText("\x94\x77\x95\x5c\x8e\x86", 12, 0x00FF0000, 0);  // 背表紙
    book.Cover().SetSpineTitle(spine);
}

CCustomColours::Colours SampleColours(uint32_t seed) {
    CCustomColours::Colours colours{};
    // Masking keeps only the low 24 bits, so the top byte of every colour is zero. Neighbouring
    // indices differ by 40503 before the mask.
    for (int i = 0; i < CCustomColours::kCount; ++i) colours[size_t(i)] = (seed * 2654435761u + uint32_t(i) * 40503u) & 0x00FFFFFF;
    return colours;
}

std::string BookSignature(const CBook& book, const CCustomColours& colours) {
    // The first line is the format. Each spread follows, then the cover, the spine title if
    // present, and finally the custom colours on one line.
    std::string out = "format " + std::to_string(book.FormatIndex()) + "\n";
    for (int i = 0; i < book.Pages().SpreadCount(); ++i)
        out += "spread " + std::to_string(i) + PageText(*book.Pages().SpreadAt(i));
    out += "cover" + PageText(book.Cover().CoverPage());
    // The spine line is written only when the cover has a title, so a lost title changes the
    // signature.
    if (const VerticalTextItem* title = book.Cover().SpineTitle())
        out += "spine " + RectText(title->PlacementRect()) + " " + TextText(title->Properties()) + "\n";
    out += "colours";
    for (uint32_t c : colours.All()) out += " " + std::to_string(c);
    return out + "\n";
}

int CountEntries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    // Returns -1 when the folder cannot be opened, which keeps that case apart from an empty
    // folder's 0.
    if (!dir) return -1;
    int n = 0;
    while (const dirent* e = ::readdir(dir))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++n;
    ::closedir(dir);
    return n;
}

}  // namespace fl::test
