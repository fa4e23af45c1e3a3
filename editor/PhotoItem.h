// PhotoItem: a photo on a page. It shows the crop (a rectangle of the source image), scaled
// uniformly and turned by whole degrees, from a private copy of the user's file; the screen
// draws it from a small preview, page images render it from the file.
#pragma once

#include <string>
#include <vector>

#include "editor/PageItem.h"
#include "editor/PhotoContext.h"
#include "imaging/Dib.h"
#include "imaging/Image24.h"

namespace fl {

// How Load treats the file it is given.
enum class PhotoFileUse {
    kCopy,      // make a private copy in the temporary folder; the item deletes it
    kTakeOver,  // the file is already a private file (a photo extracted from a project); the item deletes it
    kUseInPlace // read the file where it is; the item never deletes it
};

class PhotoItem : public PageItem {
public:
    enum LoadResult { kLoaded = 0, kCopyFailed = 1, kDecodeFailed = 2 };

    PhotoItem();
    ~PhotoItem() override;

    // Loads the picture: the placement becomes the image size (the smaller side raised to
    // MinItemSize when below it), the crop the whole image, and the preview is made (for a
    // context without previews only the size is read). The source is set (and owned, see
    // PhotoFileUse) even when decoding fails. Touches nothing but the item and its files, so
    // several items may load at once (PhotoLoader).
    int Load(const std::string& path, PhotoFileUse use, const PhotoContext& context);

    bool IsValid() const override { return !source_.empty(); }
    Rect GetRect() const override;
    int GetAngle() const override { return angle_; }
    void SetAngle(int degrees) override;
    void Rotate(int delta) override;
    Rect ResizedRect(int code, Point delta, int grid) const override;
    void ApplyResize(int code, Point from, Point to, int grid) override;
    void Draw(PixelBuffer& target, double scale, bool fullPage) override;
    void Render(PixelBuffer& target, bool fullPage) override;
    std::unique_ptr<PageItem> CloneForSave() const override;

    // The visible rectangle before turning: the crop mapped through the placement.
    Rect UnturnedRect() const;

    const std::string& Source() const { return source_; }
    int ImageWidth() const { return imageWidth_; }
    int ImageHeight() const { return imageHeight_; }
    const Image24& Preview() const { return preview_; }

    const Rect& GetCrop() const { return crop_; }
    // Sets the crop, limited to the image; false (crop unchanged) when nothing is left.
    bool SetCrop(const Rect& crop);

    // Scales and centres the photo so that its whole visible rectangle fits inside frame.
    void FitToFrame(const Rect& frame);

    // Decodes the source again and puts the whole image, unscaled, into target (made anew,
    // 24 bits, top-down). False when the source cannot be decoded.
    bool DrawWholeImage(CDib& target) const;

private:
    // Previews are also kept at half, quarter ... size down to this side, so that drawing far
    // below the preview's size reads no more pixels than it needs.
    static constexpr int kSmallestLevel = 64;

    // The crop scaled to the unturned visible rectangle at `scale`, from the smallest of the
    // sources (copies of the whole image, largest first) that does not need enlarging, and
    // blitted turned into the target. With a cache, the scaled pixels are kept and reused
    // while the source, the crop and the size stay the same.
    struct ScaledCache {
        const Image24* source = nullptr;
        Rect sourceCrop;
        Image24 image;
    };
    void DrawFrom(PixelBuffer& target, double scale, const std::vector<const Image24*>& sources,
                  ScaledCache* cache) const;
    // Whether drawing at `scale` touches the target at all.
    bool Reaches(const PixelBuffer& target, double scale) const;
    void MakePreviewLevels();
    void DeleteOwnedFile();

    std::string source_;
    bool ownsSource_ = false;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    Rect crop_;
    int angle_ = 0;
    Image24 preview_;
    std::vector<Image24> previewLevels_;  // half of the preview, half of that, ...
    // The last screen drawing's scaled preview: redrawing a page after an edit elsewhere on
    // it only blits.
    ScaledCache drawCache_;
};

}  // namespace fl
