// Helpers of the editor and model tests.
#include "tests/editor/EditorTestUtil.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <sstream>

#include "editor/PhotoItem.h"
#include "editor/TextItem.h"
#include "imaging/Dib.h"
#include "imaging/JpegImage.h"
#include "tests/support/test_support.h"

namespace fl::test {

// The seed only sets the starting noise state. Each pixel advances that state and takes a noise
// value from 0 to 15. Byte 0 is a horizontal ramp plus noise, wrapping past 255. Byte 1 is a
// vertical ramp, flipped by 0x40 in alternate bands 7 columns wide. Byte 2 holds diagonal stripes
// 16 pixels wide, at 40 or 200 plus noise. Using max(size - 1, 1) keeps a 1-pixel width or height
// from dividing by zero.
Image24 MakeImage(int width, int height, uint32_t seed) {
    Image24 image;
    image.Create(width, -height);
    uint32_t state = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.Row(y);
        for (int x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            const int noise = int((state >> 16) & 15);
            row[3 * x] = uint8_t((x * 255 / std::max(width - 1, 1) + noise) & 0xFF);
            row[3 * x + 1] = uint8_t((y * 255 / std::max(height - 1, 1)) ^ (x / 7 % 2 ? 0x40 : 0));
            row[3 * x + 2] = uint8_t(((x + y) % 32 < 16 ? 40 : 200) + noise);
        }
    }
    return image;
}

Image24 MakeSolidImage(int width, int height, uint32_t colour) {
    Image24 image;
    image.Create(width, -height);
    Fill(image, colour);
    return image;
}

// Stores 0x00BBGGRR as bytes B, G, R, the inverse of ColourAt. It assumes 3 bytes per pixel and
// writes no row padding.
void Fill(PixelBuffer& b, uint32_t colour) {
    for (int y = 0; y < b.Height(); ++y) {
        uint8_t* p = b.Row(y);
        for (int x = 0; x < b.Width(); ++x, p += 3) {
            p[0] = uint8_t(colour >> 16);
            p[1] = uint8_t(colour >> 8);
            p[2] = uint8_t(colour);
        }
    }
}

// Compares only the 3 x width pixel bytes of each row, so row padding never counts.
int MaxDifference(const PixelBuffer& a, const PixelBuffer& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
    int worst = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int i = 0; i < 3 * a.Width(); ++i) worst = std::max(worst, std::abs(int(a.Row(y)[i]) - int(b.Row(y)[i])));
    return worst;
}

double MeanDifference(const PixelBuffer& a, const PixelBuffer& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
    double total = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int i = 0; i < 3 * a.Width(); ++i) total += std::abs(int(a.Row(y)[i]) - int(b.Row(y)[i]));
    // Equal empty pictures give 0 rather than dividing by zero.
    return a.Width() > 0 && a.Height() > 0 ? total / (3.0 * a.Width() * a.Height()) : 0.0;
}

// Empty pictures give -1, and identical ones give 99 instead of infinity. For example, a mean
// squared error of 1 gives 10 x log10(65025), about 48.1 dB.
double Psnr(const PixelBuffer& a, const PixelBuffer& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Width() <= 0 || a.Height() <= 0) return -1;
    double sum = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int i = 0; i < 3 * a.Width(); ++i) {
            const double d = double(a.Row(y)[i]) - b.Row(y)[i];
            sum += d * d;
        }
    const double mse = sum / (3.0 * a.Width() * a.Height());
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

std::optional<Image24> MagickDecode(const std::string& input, const std::string& args) {
    std::string ppm;
    // Only the input path is quoted. The args are passed to the shell as written.
    const std::string command = std::string(kConvert) + " " + ShellQuote(input) + " " + args + " -depth 8 ppm:-";
    if (RunCommand(command, &ppm) != 0) return std::nullopt;
    // P6 <w> <h> 255 and the pixels in red, green, blue.
    std::istringstream in(ppm);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    in >> magic >> w >> h >> maxval;
    // Consumes the single whitespace byte after the maximum value, so that tellg points at the
    // first pixel byte.
    in.get();
    if (magic != "P6" || maxval != 255 || w <= 0 || h <= 0) return std::nullopt;
    const size_t offset = size_t(in.tellg());
    // Rejects output shorter than the header plus w x h x 3 pixel bytes.
    if (ppm.size() < offset + size_t(w) * size_t(h) * 3) return std::nullopt;
    Image24 image;
    image.Create(w, -h);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(ppm.data()) + offset;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, p += 3) {
            uint8_t* q = image.Row(y) + 3 * x;
            // PPM pixels are red, green, blue, while Image24 stores blue, green, red, so the bytes
            // are swapped.
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
        }
    return image;
}

bool WriteBmp(const std::string& path, const PixelBuffer& image) {
    CDib dib;
    // Rows are copied through Row(y) on both sides, so each buffer keeps its own row order and
    // padding.
    if (!dib.Create(image.Width(), image.Height(), 24)) return false;
    for (int y = 0; y < image.Height(); ++y)
        std::copy(image.Row(y), image.Row(y) + 3 * size_t(image.Width()), dib.Row(y));
    return dib.SaveBmp(path);
}

bool WriteJpeg(const std::string& path, const PixelBuffer& image) {
    return CJpegImage::WriteFromDib(path, image, size_t(1) << 30, 0, 0);
}

BoxItem::BoxItem(int kind, Rect r, std::string name) : PageItem(kind), name_(std::move(name)) { SetRect(r); }

// A box of photo kind follows the aspect-keeping rule, and every other kind follows the free box
// rule, both with MinItemSize.
Rect BoxItem::ResizedRect(int code, Point delta, int grid) const {
    if (Kind() == kPhotoKind) return ResizeKeepingAspect(GetRect(), code, delta, MinItemSize, grid);
    return ResizeBox(GetRect(), code, delta, MinItemSize, grid);
}

void BoxItem::ApplyResize(int code, Point from, Point to, int grid) {
    // The rule is applied to the rectangle stored at call time, so repeated calls build on each
    // other.
    SetRect(ResizedRect(code, Difference(from, to), grid));
}

void Populate(CanvasPage& page, const std::string& description) {
    std::istringstream in(description);
    std::string token;
    int i = 0;
    while (in >> token) {
        const bool selected = token.back() == '*';
        if (selected) token.pop_back();
        // Only the first letter decides the kind: 'p' is a photo, 't' is text, and any other
        // letter is vertical text. The star is removed before the name is stored.
        const int kind = token[0] == 'p' ? kPhotoKind : token[0] == 't' ? kTextKind : kVerticalTextKind;
        auto item = std::make_unique<BoxItem>(kind, Rect{100 * i, 0, 100 * i + 100, 100}, token);
        item->SetSelected(selected);
        page.AppendItem(std::move(item));
        ++i;
    }
}

std::string Describe(const CanvasPage& page) {
    std::string out;
    for (const auto& item : page.Items()) {
        if (!out.empty()) out += ' ';
        if (auto* box = dynamic_cast<const BoxItem*>(item.get())) out += box->Name();
        else out += item->Kind() == kPhotoKind ? "photo" : "text";
        if (item->IsSelected()) out += '*';
    }
    return out;
}

std::string Signature(const CanvasPage& page) {
    std::ostringstream out;
    auto rect = [&out](const Rect& r) { out << '(' << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ')'; };
    for (const auto& item : page.Items()) {
        // The item's address is part of the signature, so two signatures match only when the same
        // objects are in place, not equal copies.
        out << '[' << item.get() << " k" << item->Kind() << ' ';
        rect(item->PlacementRect());
        out << " a" << item->GetAngle();
        if (auto* photo = dynamic_cast<const PhotoItem*>(item.get())) {
            out << " crop";
            rect(photo->GetCrop());
        }
        if (auto* text = dynamic_cast<const TextItem*>(item.get())) {
            const TextProperties& p = text->Properties();
            out << " '" << p.text << "' c" << p.colour << " s" << p.size << " al" << p.alignment << " h"
                << p.font.height << ' ' << p.font.FaceName();
        }
        out << ']';
    }
    out << " bg" << page.BackgroundColour() << " '" << page.Background().setName << "' v"
        << page.Background().setVersion << " '" << page.Background().imagePath << "'";
    return out.str();
}

}  // namespace fl::test
