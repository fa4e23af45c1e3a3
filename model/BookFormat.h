// CBookFormat: the nine book formats (three trim sizes, 12, 20 or 28 inner pages) with their
// cover and page geometry, given in millimetres and converted once to pixels at the cover
// resolution (260 ppi) and the page resolution (271 ppi). Also the format codes, upload
// product types and the image names of spreads.
#pragma once

#include <memory>
#include <string>

#include "editor/EditorGeometry.h"
#include "imaging/Geometry.h"

namespace fl {

inline constexpr int kFormatCount = 9;

// floor(mm * resolution / 25.4 + 0.5).
int MmToPixels(int mm, int resolution);

// "A4S12" ... "B5Q28"; "" for an index outside 0..8.
std::string FormatCode(int index);
// "stitch-A4S", "stitch-A5W" or "stitch-B5Q"; "" for an index outside 0..8.
std::string ProductType(int index);
// Size kinds 1 "A4S", 2 "A5W", 3 "B5Q"; "" for any other kind.
std::string SizeCodeOfKind(int sizeKind);

// The background image name of the cover, and of spread `spread` of a book of pageCount
// pages ("0001.jpg", "0203.jpg" ... "1200.jpg"); "" for a spread the book does not have.
inline constexpr const char* kCoverImageName = "0000.jpg";
std::string SpreadImageName(int pageCount, int spread);

class CBookFormat {
public:
    CBookFormat(const CBookFormat&) = delete;
    CBookFormat& operator=(const CBookFormat&) = delete;

    // The descriptor of format 0..8; null for any other index.
    static std::shared_ptr<const CBookFormat> Create(int index);

    int Index() const { return index_; }
    const std::string& SizeCode() const { return sizeCode_; }
    int SizeKind() const { return index_ / 3 + 1; }
    std::string Code() const { return FormatCode(index_); }
    std::string ProductType() const { return fl::ProductType(index_); }
    int PageCount() const { return pageCount_; }
    int SpreadCount() const { return pageCount_ / 2 + 1; }

    // Cover geometry, pixels at the cover resolution.
    int CoverResolution() const { return kCoverResolution; }
    const Rect& CoverSheet() const { return coverSheet_; }
    const Rect& CoverArea() const { return coverArea_; }
    const Rect& BackCover() const { return backCover_; }
    const Rect& Spine() const { return spine_; }
    const Rect& FrontCover() const { return frontCover_; }
    const Rect& BackLabelArea() const { return backLabel_; }

    // Inner-page geometry, pixels at the page resolution.
    int PageResolution() const { return kPageResolution; }
    const Rect& LeftPage() const { return leftPage_; }
    const Rect& Spread() const { return spread_; }
    const Rect& RightPage() const { return rightPage_; }
    const Rect& LeftPageImageArea() const { return leftImageArea_; }
    const Rect& SpreadImageArea() const { return spreadImageArea_; }
    const Rect& RightPageImageArea() const { return rightImageArea_; }
    const Rect& PageLabelArea() const { return pageLabel_; }

private:
    explicit CBookFormat(int index);

    int index_;
    std::string sizeCode_;
    int pageCount_;
    Rect coverSheet_, coverArea_, backCover_, spine_, frontCover_, backLabel_;
    Rect leftPage_, spread_, rightPage_, leftImageArea_, spreadImageArea_, rightImageArea_, pageLabel_;
};

}  // namespace fl
