// Helpers of the project-file, background-set and flnt tests: a little-endian byte builder
// for hand-made project files and packages, a sample book with every kind of content, and
// a text signature of a whole book for equality checks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/TextItem.h"
#include "imaging/Geometry.h"
#include "model/Book.h"
#include "model/CustomColours.h"

namespace fl::test {

// Bytes of a file, built field by field as the formats lay them out.
class Bytes {
public:
    Bytes& Raw(std::string_view s) {
        data.append(s);
        return *this;
    }
    Bytes& Int(int64_t v);
    Bytes& Str(std::string_view s) { return Int(int64_t(s.size())).Raw(s); }
    Bytes& RectOf(const Rect& r) { return Int(r.left).Int(r.top).Int(r.right).Int(r.bottom); }
    Bytes& Font(const platform::LogFont& font);
    Bytes& ProjectHeader(int type, int version, int format) { return Raw("FLEPRO").Int(type).Int(version).Int(format); }
    // A text record: type 1 has no alignment and a length of T + 95, type 2 T + 99.
    Bytes& TextRecord(int type, const Rect& rect, const TextProperties& props);
    // A photo record with the photo file's bytes embedded.
    Bytes& PhotoRecord(const Rect& rect, const Rect& crop, int angle, std::string_view photo);
    // A package file entry: length, bytes, "END".
    Bytes& PackageFile(std::string_view content) { return Str(content).Raw("END"); }
    size_t size() const { return data.size(); }

    std::string data;
};

// Text properties with a Japanese first line, a line break and a distinctive font.
TextProperties SampleText(std::string text, int size = 14, uint32_t colour = 0x00336699, int alignment = 1);

// Small real picture files for tests: a JPEG and a BMP made from synthetic images.
struct SamplePictures {
    std::string jpeg;
    std::string bmp;
    std::string background;  // a JPEG used as background picture
};
SamplePictures WriteSamplePictures(const std::string& folder, int size = 24);

// A 20-page book with photos (JPEG and BMP, one cropped and turned) on two spreads and the
// cover, text on a spread and the cover, a spine title, background sets, colours and
// pictures. Photos are copied into the book's temporary folder.
void FillSampleBook(CBook& book, const SamplePictures& pictures, const std::string& tempFolder);
// Distinctive custom colours.
CCustomColours::Colours SampleColours(uint32_t seed);

// Everything a project file keeps of a book, as text: format, each spread's background (the
// picture by a hash of its bytes) and items (photos by a hash of their file), the cover, the
// spine title and the colours.
std::string BookSignature(const CBook& book, const CCustomColours& colours);

// Number of entries in a folder (without "." and "..").
int CountEntries(const std::string& folder);

}  // namespace fl::test
