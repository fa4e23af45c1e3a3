// Helpers of the editor and model tests: synthetic pictures written as real BMP and JPEG
// files, a plain page item for the geometry rules, and compact descriptions of pages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/CanvasPage.h"
#include "editor/PageItem.h"
#include "imaging/Image24.h"

namespace fl::test {

inline const char* kConvert = "/usr/bin/convert";

// A deterministic picture: gradients, a few hard edges and noise; every row and column differs.
Image24 MakeImage(int width, int height, uint32_t seed = 1);
// A picture of one colour (0x00BBGGRR).
Image24 MakeSolidImage(int width, int height, uint32_t colour);

bool WriteBmp(const std::string& path, const PixelBuffer& image);
bool WriteJpeg(const std::string& path, const PixelBuffer& image);

// The blue, green, red bytes of pixel (x, y).
inline const uint8_t* PixelAt(const PixelBuffer& b, int x, int y) { return b.Row(y) + 3 * x; }
inline uint32_t ColourAt(const PixelBuffer& b, int x, int y) {
    const uint8_t* p = PixelAt(b, x, y);
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}
void Fill(PixelBuffer& b, uint32_t colour);

// Largest and mean absolute difference of any channel; -1 when the sizes differ.
int MaxDifference(const PixelBuffer& a, const PixelBuffer& b);
double MeanDifference(const PixelBuffer& a, const PixelBuffer& b);
// Peak signal-to-noise ratio in dB (99 for equal pictures); -1 when the sizes differ.
double Psnr(const PixelBuffer& a, const PixelBuffer& b);

// Runs `convert <input> <args> -depth 8 ppm:-` and decodes the picture; nullopt on failure.
std::optional<Image24> MagickDecode(const std::string& input, const std::string& args = "");

// An item with no picture: a named box of a given kind that follows the resize rules of
// its kind and counts how often it is drawn.
class BoxItem : public PageItem {
public:
    BoxItem(int kind, Rect r, std::string name);
    const std::string& Name() const { return name_; }
    bool IsValid() const override { return true; }
    Rect ResizedRect(int code, Point delta, int grid) const override;
    void ApplyResize(int code, Point from, Point to, int grid) override;
    void Draw(PixelBuffer&, double, bool) override { ++draws; }
    void Render(PixelBuffer&, bool) override { ++renders; }
    int draws = 0;
    int renders = 0;

private:
    std::string name_;
};

// Builds a page from a description such as "p1* p2 t1": p photo, t text, v vertical text,
// * selected. Every box is 100 x 100 at (100 * i, 0) for the i-th token.
void Populate(CanvasPage& page, const std::string& description);
// The page's items as "p1* p2 t1" (names of BoxItems, "photo"/"text" for others).
std::string Describe(const CanvasPage& page);

// Everything undo must bring back on a page (without the selection): items in order with
// kind, placement, angle, crop and text, and the background.
std::string Signature(const CanvasPage& page);

}  // namespace fl::test
