// CLayoutCatalog: the layouts (sets of photo frames) offered for one size and page kind,
// read from the "*.dat" files of the program's "Layout" folder.
//
// A layout file is an INI text:
//   [Main]       Magic=LAYOUT  Version=1
//   [A4S]        PageM=2                    frames of size A4S for middle spreads
//   [A4S_PageM_0] Left=.. Top=.. Width=.. Height=..   tenths of a millimetre from the
//                                           top-left of the cover sheet or spread
// Frames come out in pixels at the cover or page resolution of the current format.
#pragma once

#include <string>
#include <vector>

#include "imaging/Geometry.h"
#include "model/BookFormat.h"

namespace fl {

enum LayoutPageKind { kLayoutCover = 0, kLayoutFirstPage = 1, kLayoutMiddle = 2, kLayoutLastPage = 3 };

// "Cover", "PageF", "PageM", "PageL"; "" for any other kind.
std::string LayoutPageKindName(int pageKind);

class CLayoutCatalog {
public:
    using Layout = std::vector<Rect>;

    enum LoadResult { kLoadOk = 0, kNoLayoutFolder = 1, kWrongMagic = 2, kWrongVersion = 3, kNoFrames = 4 };

    // Largest layout file read, and most frames taken from one file.
    static constexpr size_t kMaxFileBytes = 64 * 1024;
    static constexpr int kMaxFrames = 256;

    // programFolder holds the "Layout" folder.
    explicit CLayoutCatalog(std::string programFolder);

    // Replaces the catalogue with every layout of the folder for the size kind (1 A4S,
    // 2 A5W, 3 B5Q) and page kind, in the byte order of the file names. kNoLayoutFolder
    // (catalogue empty) when there is no "Layout" folder.
    int LoadAll(int sizeKind, int pageKind, const CBookFormat& format);
    // Appends the layout of one file. A file that cannot be read counts as a wrong magic.
    int LoadFile(const std::string& path, int sizeKind, int pageKind, const CBookFormat& format);
    // The same for the text of a layout file.
    int LoadText(std::string text, int sizeKind, int pageKind, const CBookFormat& format);

    size_t Count() const { return layouts_.size(); }
    // The layout at index; an empty one for an index beyond the catalogue.
    const Layout& At(size_t index) const;
    const std::vector<Layout>& Layouts() const { return layouts_; }

private:
    std::string programFolder_;
    std::vector<Layout> layouts_;
};

}  // namespace fl
