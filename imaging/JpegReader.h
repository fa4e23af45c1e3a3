// One JPEG decode on libjpeg-turbo, in stages: open a file or a memory buffer, read the header
// (markers up to the first scan, cheap), choose a reduction, then decode the pixels upright
// (Exif orientation applied) as 24-bit blue-green-red rows.
//
// Grey, YCbCr and RGB data are converted by the library straight into the destination rows;
// CMYK and YCCK data are converted row by row here. Reductions to 1/2, 1/4 and 1/8 are done by
// the library's scaled inverse DCT, so little more than the entropy decoding is paid for.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "imaging/Geometry.h"
#include "imaging/ImageStatus.h"
#include "imaging/PixelBuffer.h"

namespace fl {

struct JpegInfo {
    int width = 0;  // as stored in the frame header, before any orientation
    int height = 0;
    int components = 0;
    bool progressive = false;
    bool jfif = false;     // a JFIF APP0 marker was present
    int densityUnit = 0;   // JFIF: 0 aspect ratio only, 1 dots per inch, 2 dots per cm
    int xDensity = 0;
    int yDensity = 0;
    int orientation = 1;   // Exif, 1..8 (ExifOrientation.h)

    Size UprightSize() const;
};

class JpegReader {
public:
    JpegReader();
    ~JpegReader();
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    ImageStatus OpenFile(const std::string& path);
    // The bytes must outlive the reader.
    ImageStatus OpenMemory(std::span<const uint8_t> bytes);

    ImageStatus ReadHeader();
    const JpegInfo& Info() const;

    // Chooses decoding at 1/2^reduction (1..3; any other value decodes at full size) and gives
    // the upright size of the result: ceil(stored size / 2^reduction), axes swapped when the
    // orientation turns the picture by a quarter.
    ImageStatus SetReduction(int reduction, Size* upright);

    // Decodes into dst, a 24-bit bitmap of the upright size, in either row order.
    ImageStatus Decode(PixelBuffer& dst);

private:
    struct State;
    ImageStatus ReadScanlines(uint8_t** rows, uint8_t* cmykRow);
    std::unique_ptr<State> s_;
};

}  // namespace fl
