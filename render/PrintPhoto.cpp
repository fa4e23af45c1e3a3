// A photo at print resolution: decode (reduced when it is drawn small), scale, blit.
#include "render/PrintPhoto.h"

#include <algorithm>
#include <new>
#include <utility>

#include "editor/ImageDecode.h"
#include "editor/RotateBlit.h"
#include "imaging/Dib.h"
#include "imaging/ImageLimits.h"
#include "imaging/Resample.h"

namespace fl {

namespace {

// The crop in the pixels of a decoded copy of the image, mapped as the photo item maps it
// (one factor from the widths), kept inside the copy and at least one pixel.
Rect CropIn(const PixelBuffer& source, const Rect& crop, int imageWidth) {
    const double r = double(source.Width()) / imageWidth;
    const Rect c = IntersectRect(ScaleRect(crop, r), {0, 0, source.Width(), source.Height()});
    if (!c.IsEmpty()) return c;
    const int x = std::clamp(TruncToInt(crop.left * r), 0, source.Width() - 1);
    const int y = std::clamp(TruncToInt(crop.top * r), 0, source.Height() - 1);
    return {x, y, x + 1, y + 1};
}

// Whether the photo, drawn at dest turned by its angle, touches a target of that size.
bool Reaches(const Rect& dest, int angle, Size target) {
    if (dest.IsEmpty() || !IsAcceptableImageSize(WidthOf(dest), HeightOf(dest))) return false;
    const Rect turned = TurnedRect(dest, angle);
    const Rect reach{turned.left, turned.top, AddSaturated(turned.right, 1), AddSaturated(turned.bottom, 1)};
    return !IntersectRect(reach, {0, 0, target.width, target.height}).IsEmpty();
}

}  // namespace

int PrintPhoto::ChooseReduction(int imageWidth, int imageHeight, const Rect& crop, Size dest) {
    if (imageWidth <= 0 || imageHeight <= 0) return 0;
    for (int k = 3; k >= 1; --k) {
        const int64_t w = (int64_t{imageWidth} + (1 << k) - 1) >> k;
        const int64_t h = (int64_t{imageHeight} + (1 << k) - 1) >> k;
        const double r = double(w) / imageWidth;
        const Rect c = IntersectRect(ScaleRect(crop, r), {0, 0, int(w), int(h)});
        if (c.Width() >= dest.width && c.Height() >= dest.height) return k;
    }
    return 0;
}

bool PrintPhoto::Prepare(const PhotoItem& photo, Size targetSize, bool allowReduction) {
    // Runs on a helper thread too: running out of memory skips the photo like a bad file.
    try {
        return PrepareOrThrow(photo, targetSize, allowReduction);
    } catch (const std::bad_alloc&) {
        ready_ = false;
        scaled_ = Image24();
        return false;
    }
}

bool PrintPhoto::PrepareOrThrow(const PhotoItem& photo, Size targetSize, bool allowReduction) {
    ready_ = false;
    unreadable_ = false;
    scaled_ = Image24();
    if (!photo.IsValid() || photo.ImageWidth() <= 0) return false;
    dest_ = photo.UnturnedRect();
    angle_ = photo.GetAngle();
    if (!Reaches(dest_, angle_, targetSize)) return false;

    reduction_ = allowReduction ? ChooseReduction(photo.ImageWidth(), photo.ImageHeight(), photo.GetCrop(),
                                                  {dest_.Width(), dest_.Height()})
                                : 0;
    CDib decoded;
    if (!DecodeImageFile(photo.Source(), decoded, reduction_) || decoded.Width() <= 0 || decoded.Height() <= 0) {
        unreadable_ = true;
        return false;
    }
    const Rect c = CropIn(decoded, photo.GetCrop(), photo.ImageWidth());
    Image24 scaled;
    if (!scaled.Create(dest_.Width(), -dest_.Height())) return false;
    const Rect all{0, 0, dest_.Width(), dest_.Height()};
    const bool ok = dest_.Width() < c.Width() ? ShrinkArea(scaled, all, decoded, c)
                                              : EnlargeBilinear(scaled, all, decoded, c);
    if (!ok) return false;
    scaled_ = std::move(scaled);
    ready_ = true;
    return true;
}

void PrintPhoto::Blit(PixelBuffer& target) {
    if (ready_) BlitTurned(target, dest_, scaled_, angle_);
    ready_ = false;
    scaled_ = Image24();
}

}  // namespace fl
