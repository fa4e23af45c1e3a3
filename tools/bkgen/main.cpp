// bkgen: paints the background sets that ship in the program's "BkImage" folder, in the
// layout of an installed type 2 set: "setting.txt" and, per size code, covers for 12-20
// and 28 pages, the first page, three middle spreads and the last page.
//
//   bkgen OUTPUT_FOLDER
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "imaging/Image24.h"
#include "imaging/JpegImage.h"
#include "model/BookFormat.h"
#include "platform/codepage.h"
#include "platform/fs.h"
#include "tools/bkgen/Painters.h"

namespace {

using fl::bkgen::Rgb;

// The pictures are made at half the print resolution: backgrounds are soft, and the
// renderer stretches them smoothly to the page.
constexpr int kScaleDivisor = 2;

struct Picture {
    std::string name;  // "0020.jpg" ...
    fl::Size size;     // pixels
    int dpi;
};

// The seven pictures of one size code, with their sizes.
std::vector<Picture> PicturesOfSize(int sizeKind) {
    const auto book12 = fl::CBookFormat::Create((sizeKind - 1) * 3);
    const auto book28 = fl::CBookFormat::Create((sizeKind - 1) * 3 + 2);
    const auto half = [](const fl::Rect& r) {
        return fl::Size{r.Width() / kScaleDivisor, r.Height() / kScaleDivisor};
    };
    const int coverDpi = fl::kCoverResolution / kScaleDivisor, pageDpi = fl::kPageResolution / kScaleDivisor;
    return {
        {"0020.jpg", half(book12->CoverSheet()), coverDpi}, {"0028.jpg", half(book28->CoverSheet()), coverDpi},
        {"first.jpg", half(book12->RightPage()), pageDpi},  {"middle1.jpg", half(book12->Spread()), pageDpi},
        {"middle2.jpg", half(book12->Spread()), pageDpi},   {"middle3.jpg", half(book12->Spread()), pageDpi},
        {"last.jpg", half(book12->LeftPage()), pageDpi},
    };
}

struct BackgroundSet {
    std::string folder;
    std::string nameUtf8;
    int quality;
    // Paints picture `index` (0..6 in the order above) of size kind 1..3.
    std::function<void(fl::Image24&, int index, int sizeKind)> paint;
};

bool WriteSet(const std::string& root, const BackgroundSet& set) {
    const std::string folder = root + "/" + set.folder;
    for (int sizeKind = 1; sizeKind <= 3; ++sizeKind) {
        const std::string sizeFolder = folder + "/" + fl::SizeCodeOfKind(sizeKind);
        std::error_code ec;
        std::filesystem::create_directories(sizeFolder, ec);
        if (ec) {
            std::fprintf(stderr, "bkgen: cannot create %s\n", sizeFolder.c_str());
            return false;
        }
        const std::vector<Picture> pictures = PicturesOfSize(sizeKind);
        for (size_t i = 0; i < pictures.size(); ++i) {
            const Picture& p = pictures[i];
            fl::Image24 image;
            std::vector<uint8_t> jpeg;
            if (!image.Create(p.size.width, -p.size.height)) return false;
            set.paint(image, int(i), sizeKind);
            const std::string path = sizeFolder + "/" + p.name;
            if (!fl::CJpegImage::Encode(image, set.quality, p.dpi, p.dpi, jpeg) || !fl::platform::WriteFileAtomic(path, jpeg)) {
                std::fprintf(stderr, "bkgen: cannot write %s\n", path.c_str());
                return false;
            }
        }
    }
    // The set becomes visible with its setting.txt, so that comes last.
    const auto name = fl::platform::Utf8ToCp932(set.nameUtf8);
    const std::string setting = "[BkImage]\r\nVersion=2\r\nName=" + name.value_or("") + "\r\n";
    if (!name || !fl::platform::WriteFileAtomic(folder + "/setting.txt", setting)) {
        std::fprintf(stderr, "bkgen: cannot write %s/setting.txt\n", folder.c_str());
        return false;
    }
    return true;
}

// Pastel pairs of the gradient family, one per picture: covers, first page, the three
// middle spreads, last page.
struct GradientStyle {
    Rgb from, to;
    double angle, glowX, glowY;
};
const GradientStyle kGradients[7] = {
    {{186, 216, 244}, {250, 214, 222}, 0, 0.75, 0.3},     // cover: morning sky to blush
    {{186, 216, 244}, {250, 214, 222}, 0, 0.75, 0.3},     // cover, 28 pages
    {{204, 236, 220}, {252, 245, 222}, 60, 0.7, 0.2},     // first page: mint to cream
    {{220, 210, 244}, {253, 224, 206}, 20, 0.3, 0.25},    // lavender to peach
    {{198, 233, 238}, {250, 244, 204}, 160, 0.65, 0.35},  // aqua to lemon
    {{250, 216, 228}, {204, 224, 250}, 340, 0.4, 0.7},    // blush to sky
    {{252, 240, 220}, {208, 234, 224}, 120, 0.3, 0.3},    // last page: cream to mint
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bkgen OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string root = argv[1];
    const BackgroundSet sets[] = {
        {"washi", "和紙（生成り）", 85,
         [](fl::Image24& image, int index, int sizeKind) { fl::bkgen::PaintPaper(image, uint32_t(sizeKind * 16 + index + 1)); }},
        {"pastel", "やわらかグラデーション", 92,
         [](fl::Image24& image, int index, int sizeKind) {
             const GradientStyle& s = kGradients[index];
             fl::bkgen::PaintGradient(image, s.from, s.to, s.angle, s.glowX, s.glowY, uint32_t(sizeKind * 16 + index + 101));
         }},
    };
    for (const BackgroundSet& set : sets)
        if (!WriteSet(root, set)) return 1;
    return 0;
}
