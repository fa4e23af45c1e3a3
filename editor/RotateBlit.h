// Copying a photo's scaled pixels onto a page turned by whole degrees: exact pixel moves for
// quarter turns, fixed-point bilinear sampling for any other angle.
#pragma once

#include <cstdint>

#include "imaging/Geometry.h"
#include "imaging/PixelBuffer.h"

namespace fl {

// T(d, f) = trunc(d * f / 256) for d in -255..255 and f in 0..255, from a process-wide table
// of 511 x 256 entries built once on first use.
int LerpStep(int d, int f);

// Copies src (24 bits, the size of d) into target (24 bits) so that it covers d turned by
// `degrees` about d's centre. Quarter turns move pixels exactly; other angles use
// BlitFreeAngle. Pixels outside the target are skipped. False (nothing drawn) when the
// bitmaps are not 24-bit or src is not d's size.
bool BlitTurned(PixelBuffer& target, const Rect& d, const PixelBuffer& src, int degrees);

// The quarter-turn blit for 0, 90, 180 or 270 degrees (clockwise).
bool BlitQuarterTurn(PixelBuffer& target, const Rect& d, const PixelBuffer& src, int degrees);

// The free-angle blit: every target pixel of the turned bounding box (both ends included) is
// sampled back into src with 10-bit fixed-point factors and bilinear interpolation; pixels
// on the last source row or column are copied, pixels outside the turned image are left as
// they were.
bool BlitFreeAngle(PixelBuffer& target, const Rect& d, const PixelBuffer& src, int degrees);

}  // namespace fl
