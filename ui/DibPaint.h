// Drawing into our own 24-bit pixels: resource bitmaps, copies, stretching, fills, outlines
// and a line of text. The screens compose their surfaces with these and Qt only shows them.
#pragma once

#include "imaging/Dib.h"
#include "imaging/Geometry.h"

#include <QImage>

#include <cstdint>

class QFont;
class QString;

namespace fl::ui {

// Bitmap `id` of the current resource module as a 24-bit top-down bitmap. False (target
// unchanged) when there is no module, no such bitmap or it cannot be read.
bool LoadResourceBitmap(uint32_t id, CDib& out);

// A QImage over the pixels of a 24-bit top-down bitmap, without copying. Null for any other
// kind of bitmap. The image is valid while the bitmap is neither destroyed nor re-created.
QImage DibImage(CDib& dib);
QImage DibImage(const CDib& dib);

// Copies src (or its part srcRect) to dst with its top-left at (x, y); what falls outside
// either bitmap is skipped. Both 24-bit.
void BlitDib(CDib& dst, int x, int y, const CDib& src);
void BlitDib(CDib& dst, int x, int y, const CDib& src, const Rect& srcRect);

// Stretches the whole of src over dstRect with area averaging or bilinear enlargement (the
// smooth stretching of the screens); parts of dstRect outside dst are skipped.
void StretchDib(CDib& dst, const Rect& dstRect, const CDib& src);

// Fills a rectangle (clipped) with a colour 0x00BBGGRR.
void FillDib(CDib& dst, const Rect& r, uint32_t colour);
// A 1-pixel outline just inside r, clipped.
void FrameDib(CDib& dst, const Rect& r, uint32_t colour);

// One line of text centred in r both ways, not clipped to r, on a transparent background.
void DrawDibText(CDib& dst, const Rect& r, const QString& text, const QFont& font, uint32_t colour);

// The colour 0x00BBGGRR as a QColor.
QRgb ColourRefToRgb(uint32_t colour);

}  // namespace fl::ui
