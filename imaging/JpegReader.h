// One JPEG decode on libjpeg-turbo, in stages: open a file or a memory buffer, read the header
// (markers up to the first scan, cheap), choose a reduction, then decode the pixels as 24-bit
// blue-green-red rows: as stored, or, on request, turned upright by the Exif orientation.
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

    // Whether Decode applies the Exif orientation (off unless asked for). Photos inside a
    // project are kept as stored pixels, since their crop is in those pixels; pictures from
    // outside are shown upright. Call before SetReduction.
    void SetApplyOrientation(bool apply);

    // Chooses decoding at 1/2^reduction (1..3; any other value decodes at full size) and gives
    // the size of the result: ceil(stored size / 2^reduction), axes swapped when the
    // orientation is applied and turns the picture by a quarter.
    ImageStatus SetReduction(int reduction, Size* size);

    // Decodes into dst, a 24-bit bitmap of the size SetReduction gave, in either row order.
    // Turning by a quarter needs only a strip of stored rows beside the destination.
    ImageStatus Decode(PixelBuffer& dst);

private:
    struct State;
    ImageStatus ReadScanlines(uint8_t** rows, uint8_t* cmykRow);
    ImageStatus ReadTurned(PixelBuffer& dst, int orientation, uint8_t* strip, uint8_t* cmykRow);
    ImageStatus FinishRead();
    std::unique_ptr<State> s_;
};

}  // namespace fl
