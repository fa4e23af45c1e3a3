// Baseline JPEG encoding of a 24-bit bitmap into memory on libjpeg-turbo, with an optional byte
// limit: an encode gives up as soon as its output passes the limit, so a trial that is going
// to be too large costs only the part of the picture it got through.
//
// One writer can encode the same or other bitmaps many times; its buffers are reused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "imaging/ImageStatus.h"
#include "imaging/PixelBuffer.h"

namespace fl {

class JpegWriter {
public:
    enum class Outcome { Written, OverLimit, Failed };

    JpegWriter();
    ~JpegWriter();
    JpegWriter(const JpegWriter&) = delete;
    JpegWriter& operator=(const JpegWriter&) = delete;

    // Encodes src (24 bits per pixel) at quality 1..100, with 4:2:0 chroma subsampling and the
    // library's standard tables. When dpiX and dpiY are both above 0 the JFIF header carries
    // them as dots per inch (each at most 65535). OverLimit: the output passed `limit` bytes
    // and was discarded. Failed: *status says why.
    Outcome Encode(const PixelBuffer& src, int quality, int dpiX, int dpiY, size_t limit,
                   ImageStatus* status);

    // The last written file; valid until the next Encode.
    std::span<const uint8_t> Output() const;

private:
    struct State;
    Outcome Run(int quality, int dpiX, int dpiY);
    std::unique_ptr<State> s_;
};

}  // namespace fl
