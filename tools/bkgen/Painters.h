// The pictures of the background sets that ship with the program: a hand-made paper with
// fibres and a family of soft pastel gradients. Deterministic for a given seed.
#pragma once

#include <cstdint>

#include "imaging/Image24.h"

namespace fl::bkgen {

struct Rgb {
    double r, g, b;
};

// Washi-like paper: a warm base with cloudy mottling, fine grain and scattered fibres.
void PaintPaper(Image24& image, uint32_t seed);

// A gradient from `from` to `to` along the direction `angleDegrees` (0 = left to right),
// eased at both ends, with a soft light spot at (glowX, glowY) in fractions of the size and
// a little dither so that the JPEG shows no bands.
void PaintGradient(Image24& image, Rgb from, Rgb to, double angleDegrees, double glowX, double glowY,
                   uint32_t seed);

}  // namespace fl::bkgen
