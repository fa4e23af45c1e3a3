// PrintPhoto: one photo rendered at print resolution in two steps, so that the expensive one
// can run beside other work: Prepare decodes the file and scales the crop to the photo's size
// on the page (any thread, touching nothing shared), Blit puts it on the surface turned by
// the photo's angle (the painting thread, in stacking order).
//
// The result is PhotoItem::Render's, except that a photo drawn at half its size or less is
// decoded at 1/2, 1/4 or 1/8 by the JPEG decoder (shrink-on-load) instead of at full size:
// the largest reduction whose crop still covers the photo's size on the page, so the crop is
// still shrunk, never enlarged. Tests hold the difference to the full-size path within
// kReducedTolerance.
#pragma once

#include <string>

#include "editor/EditorGeometry.h"
#include "editor/PhotoItem.h"
#include "imaging/Image24.h"
#include "imaging/PixelBuffer.h"

namespace fl {

class PrintPhoto {
public:
    // How far a photograph drawn from a reduced decode may be from the full-size path, in
    // 8-bit levels: the mean difference over the photo's pixels and channels, and the largest
    // difference of any one. (Measured: at most 1.2 and 7 from a half to a ninth of the size.)
    static constexpr double kReducedMeanTolerance = 1.5;
    static constexpr int kReducedPixelTolerance = 12;

    PrintPhoto() = default;

    // The reduction (0 = full size, 1..3 = 1/2, 1/4, 1/8) for a photo whose crop is cropWidth x
    // cropHeight image pixels of an imageWidth x imageHeight image, shown dest.width x
    // dest.height on the page.
    static int ChooseReduction(int imageWidth, int imageHeight, const Rect& crop, Size dest);

    // Decodes and scales the photo for a target of targetSize; false when there is nothing to
    // draw (no source, off the target, or a file that cannot be decoded). With
    // allowReduction false the file is always decoded at full size.
    bool Prepare(const PhotoItem& photo, Size targetSize, bool allowReduction = true);

    // Draws what Prepare made; nothing after a failed Prepare. Frees the scaled pixels.
    void Blit(PixelBuffer& target);

    // The reduction the last Prepare used.
    int Reduction() const { return reduction_; }
    // Whether the last Prepare failed because the photo's file could not be decoded.
    bool Unreadable() const { return unreadable_; }

private:
    bool PrepareOrThrow(const PhotoItem& photo, Size targetSize, bool allowReduction);

    Rect dest_;
    int angle_ = 0;
    int reduction_ = 0;
    bool ready_ = false;
    bool unreadable_ = false;
    Image24 scaled_;
};

}  // namespace fl
