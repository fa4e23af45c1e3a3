// PixelView: a rectangle of another 24-bit bitmap seen as a bitmap of its own, without a copy.
// The page images of a spread are encoded straight from the painted spread through views.
#pragma once

#include <cstdint>

#include "imaging/Geometry.h"
#include "imaging/PixelBuffer.h"

namespace fl {

class PixelView final : public PixelBuffer {
public:
    // r must lie inside base, which must outlive the view. Writing through a view changes base.
    PixelView(PixelBuffer& base, const Rect& r) : base_(base), r_(r) {}

    int Width() const override { return r_.Width(); }
    int Height() const override { return r_.Height(); }
    int BitsPerPixel() const override { return base_.BitsPerPixel(); }
    int Stride() const override { return base_.Stride(); }
    uint8_t* Row(int i) override { return base_.Row(r_.top + i) + Offset(); }
    const uint8_t* Row(int i) const override {
        return static_cast<const PixelBuffer&>(base_).Row(r_.top + i) + Offset();
    }
    bool IsBottomUp() const override { return base_.IsBottomUp(); }

private:
    size_t Offset() const { return size_t(r_.left) * size_t(base_.BitsPerPixel() / 8); }

    PixelBuffer& base_;
    Rect r_;
};

}  // namespace fl
