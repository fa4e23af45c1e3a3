// A synthetic photograph for benchmarks: smooth shading at every scale, objects with hard
// edges and sensor noise, so that it decodes, resamples and compresses like a camera picture.
#pragma once

#include <cstdint>

#include "imaging/Image24.h"

namespace fl::bench {

// A top-down width x height picture; the same seed gives the same picture.
Image24 MakeSyntheticPhoto(int width, int height, uint32_t seed = 1);

}  // namespace fl::bench
