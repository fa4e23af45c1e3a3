// Size rules that keep an aspect ratio, and resampling between 24-bit bitmaps.
//
// The resamplers fill the destination rectangle dst of one bitmap from the source rectangle
// src of another; both bitmaps must be 24-bit, both rectangles non-empty and inside their
// bitmaps, else they return false and change nothing. Row orders may differ.
#pragma once

#include "imaging/Geometry.h"
#include "imaging/PixelBuffer.h"

namespace fl {

// The largest size with the aspect of w x h inside maxW x maxH, in integer arithmetic; each
// side at least 1. An empty w x h gives 1 x 1.
Size FitInside(int maxW, int maxH, int w, int h);

// The size with the aspect of w x h whose smaller side (by the rule w < h) is the minimum.
// An empty w x h gives minW x minH.
Size FillOutside(int minW, int minH, int w, int h);

// Box-filter area averaging in fixed point (10 fraction bits, 5-bit weights); a destination
// pixel whose source cells all weigh 0 is left unchanged. Used for previews and page images.
bool ShrinkFixed(PixelBuffer& dst, const Rect& dstRect, const PixelBuffer& src, const Rect& srcRect);

// The same box filter with floating-point weights and rounding to nearest.
bool ShrinkArea(PixelBuffer& dst, const Rect& dstRect, const PixelBuffer& src, const Rect& srcRect);

// Bilinear interpolation; the last column and row of the source rectangle repeat at the edge.
bool EnlargeBilinear(PixelBuffer& dst, const Rect& dstRect, const PixelBuffer& src, const Rect& srcRect);

}  // namespace fl
