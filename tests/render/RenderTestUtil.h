// Helpers of the rendering tests: photos made by ImageMagick, small books built in code,
// ImageMagick's view of the files we write, and a progress bar that records and cancels.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "editor/PhotoItem.h"
#include "editor/TextItem.h"
#include "imaging/Image24.h"
#include "model/Book.h"
#include "tests/editor/EditorTestUtil.h"
#include "tests/support/test_support.h"
#include "upload/Progress.h"

namespace fl::test {

// A JPEG photo of one colour (0x00BBGGRR) written by ImageMagick.
void MakeSolidPhoto(const std::string& path, int width, int height, uint32_t colour);

// Places a photo from `path` on the page, scaled to fit `frame` and centred in it; the item
// reads the file in place.
PhotoItem& PlacePhoto(CanvasPage& page, const std::string& path, const Rect& frame);

// Text properties in the default face; utf8 is converted to code page 932.
TextProperties TextOf(const std::string& utf8, int points, uint32_t colour = 0);

// What ImageMagick's identify says of a JPEG file.
struct Identified {
    int width = 0;
    int height = 0;
    int xDpi = 0;
    int yDpi = 0;
    std::string units;  // "PixelsPerInch" for files we write
    int quality = 0;
    long long bytes = 0;
};
std::optional<Identified> Identify(const std::string& path);

// Largest channel difference between a pixel and a colour 0x00BBGGRR.
int ColourDistance(const PixelBuffer& image, int x, int y, uint32_t colour);
// Whether any pixel of r is darker than `level` in every channel.
bool HasDarkPixel(const PixelBuffer& image, const Rect& r, int level = 100);

// Records what it is told; cancels on the Nth CancelRequested (never when 0).
class RecordingProgress final : public Progress {
public:
    explicit RecordingProgress(int cancelAt = 0) : cancelAt_(cancelAt) {}
    void SetRange(int low, int high) override { low_ = low, high_ = high; }
    void SetStep(int step) override { step_ = step; }
    void StepIt() override { ++steps_; }
    bool CancelRequested() override { return cancelAt_ > 0 && ++calls_ == cancelAt_; }

    int low_ = -1, high_ = -1, step_ = -1, steps_ = 0, calls_ = 0;

private:
    int cancelAt_;
};

// A 12-page A4S project saved at `path` (photos made in `folder`): the second spread's right
// page (page 3) holds a photo of kSamplePhotoColour at kSamplePhotoOnPage of the page, the
// cover a photo, every spread its own background colour; with a spine title.
inline constexpr uint32_t kSamplePhotoColour = 0x2020E0;
inline constexpr Rect kSamplePhotoOnPage{400, 800, 1200, 1600};
void SaveSampleProject(const std::string& path, const std::string& folder, bool withPhotos = true);

// Points the text engine at the face-name aliases of the program folder (once).
void UseProgramFonts();

}  // namespace fl::test
