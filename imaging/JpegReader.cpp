// JPEG decoding on libjpeg-turbo.
#include "imaging/JpegReader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <vector>

#include "imaging/ExifOrientation.h"
#include "imaging/ImageLimits.h"
#include "imaging/JpegErrorHandler.h"

namespace fl {

namespace {

// Normal progressive files have about ten scans. A hostile file can repeat cheap scans over a
// large image thousands of times; this bound keeps the decoding time in proportion.
constexpr int kMaxScans = 100;

// Bytes kept of each APP1 segment.
constexpr unsigned kSavedExifBytes = 4096;

void OnProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) JpegFail(cinfo, ImageStatus::Corrupt);
}

bool IsRegular(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

uint8_t Mul255(int a, int b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// CMYK to blue-green-red without a colour profile. Adobe's files (marked by their APP14)
// store the inks inverted: 255 means no ink.
void CmykRowToBgr(const uint8_t* in, uint8_t* out, int width, bool inverted) {
    for (int x = 0; x < width; ++x, in += 4, out += 3) {
        int c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[0] = Mul255(y, k);
        out[1] = Mul255(m, k);
        out[2] = Mul255(c, k);
    }
}

void MirrorRow(uint8_t* row, int width) {
    for (int a = 0, b = width - 1; a < b; ++a, --b) {
        uint8_t t[3];
        std::memcpy(t, row + 3 * a, 3);
        std::memcpy(row + 3 * a, row + 3 * b, 3);
        std::memcpy(row + 3 * b, t, 3);
    }
}

// Stored rows r0 .. r0 + n - 1 of a picture w x h (tightly packed in `strip`) whose
// orientation is 5..8, put where they belong in dst (h x w): stored (column c, row r) lands
// on upright row c or w-1-c, column r or h-1-r.
void PlaceTurnedRows(const uint8_t* strip, int w, int h, int r0, int n, int orientation, PixelBuffer& dst) {
    const bool flipRow = orientation == 6 || orientation == 7;
    const bool flipCol = orientation == 7 || orientation == 8;
    const size_t stride = size_t(w) * 3;
    for (int c = 0; c < w; ++c) {
        uint8_t* out = dst.Row(flipCol ? w - 1 - c : c);
        const uint8_t* in = strip + 3 * size_t(c);
        for (int i = 0; i < n; ++i, in += stride) {
            const int r = r0 + i;
            std::memcpy(out + 3 * size_t(flipRow ? h - 1 - r : r), in, 3);
        }
    }
}

// Rows decoded at a time when turning by a quarter: the strip stays small beside the
// destination, and each destination row is written in runs of this many pixels.
constexpr int kTurnStripRows = 16;

}  // namespace

Size JpegInfo::UprightSize() const {
    return OrientationSwapsAxes(orientation) ? Size{height, width} : Size{width, height};
}

struct JpegReader::State {
    jpeg_decompress_struct cinfo{};
    JpegErrorHandler err{};
    jpeg_progress_mgr progress{};
    FILE* file = nullptr;
    bool created = false;
    bool headerRead = false;
    bool cmyk = false;
    bool applyOrientation = false;
    JpegInfo info;

    ~State() {
        if (created) jpeg_destroy_decompress(&cinfo);
        if (file) std::fclose(file);
    }
};

JpegReader::JpegReader() : s_(std::make_unique<State>()) {}
JpegReader::~JpegReader() = default;

const JpegInfo& JpegReader::Info() const { return s_->info; }

ImageStatus JpegReader::OpenFile(const std::string& path) {
    State& s = *s_;
    if (s.created || !IsRegular(path)) return ImageStatus::OpenFailed;
    s.file = std::fopen(path.c_str(), "rbe");
    if (!s.file) return ImageStatus::OpenFailed;
    s.err.Install(reinterpret_cast<j_common_ptr>(&s.cinfo));
    if (setjmp(s.err.jump)) return s.err.status;
    jpeg_create_decompress(&s.cinfo);
    s.created = true;
    jpeg_stdio_src(&s.cinfo, s.file);
    return ImageStatus::Ok;
}

ImageStatus JpegReader::OpenMemory(std::span<const uint8_t> bytes) {
    State& s = *s_;
    if (s.created) return ImageStatus::InvalidArgument;
    if (bytes.empty()) return ImageStatus::NotRecognised;
    s.err.Install(reinterpret_cast<j_common_ptr>(&s.cinfo));
    if (setjmp(s.err.jump)) return s.err.status;
    jpeg_create_decompress(&s.cinfo);
    s.created = true;
    jpeg_mem_src(&s.cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    return ImageStatus::Ok;
}

ImageStatus JpegReader::ReadHeader() {
    State& s = *s_;
    if (!s.created || s.headerRead) return ImageStatus::InvalidArgument;
    if (setjmp(s.err.jump)) return s.err.status;
    jpeg_decompress_struct& c = s.cinfo;
    c.mem->max_memory_to_use = static_cast<long>(kMaxJpegDecoderMemory);
    s.progress.progress_monitor = OnProgress;
    c.progress = &s.progress;
    // Exif writers put IFD0, which holds the orientation, right after the TIFF header; keeping
    // only the start of each APP1 bounds the memory that a file full of them can take.
    jpeg_save_markers(&c, JPEG_APP0 + 1, kSavedExifBytes);
    jpeg_read_header(&c, TRUE);
    s.headerRead = true;

    JpegInfo& info = s.info;
    info.width = static_cast<int>(c.image_width);
    info.height = static_cast<int>(c.image_height);
    info.components = c.num_components;
    info.progressive = c.progressive_mode;
    info.jfif = c.saw_JFIF_marker;
    info.densityUnit = c.density_unit;
    info.xDensity = c.X_density;
    info.yDensity = c.Y_density;
    info.orientation = kOrientationUpright;
    for (jpeg_saved_marker_ptr m = c.marker_list; m; m = m->next) {
        // The first APP1 that is Exif (others hold XMP and the like).
        if (m->marker != JPEG_APP0 + 1 || m->data_length < 6 || std::memcmp(m->data, "Exif\0", 6) != 0)
            continue;
        info.orientation = ReadExifOrientation(std::span<const uint8_t>(m->data, m->data_length));
        break;
    }
    return ImageStatus::Ok;
}

void JpegReader::SetApplyOrientation(bool apply) { s_->applyOrientation = apply; }

ImageStatus JpegReader::SetReduction(int reduction, Size* size) {
    State& s = *s_;
    if (!s.headerRead) return ImageStatus::InvalidArgument;
    if (!IsAcceptableImageSize(s.info.width, s.info.height)) return ImageStatus::TooLarge;
    if (setjmp(s.err.jump)) return s.err.status;
    jpeg_decompress_struct& c = s.cinfo;
    switch (c.jpeg_color_space) {
        case JCS_GRAYSCALE:
        case JCS_YCbCr:
        case JCS_RGB:
            c.out_color_space = JCS_EXT_BGR;
            s.cmyk = false;
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            c.out_color_space = JCS_CMYK;
            s.cmyk = true;
            break;
        default:
            return ImageStatus::Unsupported;
    }
    c.scale_num = 1;
    c.scale_denom = (reduction >= 1 && reduction <= 3) ? 1u << reduction : 1u;
    c.dct_method = JDCT_ISLOW;
    jpeg_calc_output_dimensions(&c);
    const int w = static_cast<int>(c.output_width);
    const int h = static_cast<int>(c.output_height);
    const bool swap = s.applyOrientation && OrientationSwapsAxes(s.info.orientation);
    *size = swap ? Size{h, w} : Size{w, h};
    return ImageStatus::Ok;
}

ImageStatus JpegReader::ReadScanlines(uint8_t** rows, uint8_t* cmykRow) {
    State& s = *s_;
    if (setjmp(s.err.jump)) return s.err.status;
    jpeg_decompress_struct& c = s.cinfo;
    jpeg_start_decompress(&c);
    if (!cmykRow) {
        while (c.output_scanline < c.output_height) {
            jpeg_read_scanlines(&c, rows + c.output_scanline, c.output_height - c.output_scanline);
        }
    } else {
        while (c.output_scanline < c.output_height) {
            uint8_t* out = rows[c.output_scanline];
            jpeg_read_scanlines(&c, &cmykRow, 1);
            CmykRowToBgr(cmykRow, out, static_cast<int>(c.output_width), c.saw_Adobe_marker);
        }
    }
    return FinishRead();
}

ImageStatus JpegReader::ReadTurned(PixelBuffer& dst, int orientation, uint8_t* strip, uint8_t* cmykRow) {
    State& s = *s_;
    if (setjmp(s.err.jump)) return s.err.status;
    jpeg_decompress_struct& c = s.cinfo;
    jpeg_start_decompress(&c);
    const int w = static_cast<int>(c.output_width);
    const int h = static_cast<int>(c.output_height);
    const size_t stride = size_t(w) * 3;
    uint8_t* rows[kTurnStripRows];
    for (int i = 0; i < kTurnStripRows; ++i) rows[i] = strip + size_t(i) * stride;
    while (c.output_scanline < c.output_height) {
        const int r0 = static_cast<int>(c.output_scanline);
        const int want = std::min(kTurnStripRows, h - r0);
        int n = 0;
        while (n < want) {
            if (cmykRow) {
                jpeg_read_scanlines(&c, &cmykRow, 1);
                CmykRowToBgr(cmykRow, rows[n], w, c.saw_Adobe_marker);
                ++n;
            } else {
                n += static_cast<int>(jpeg_read_scanlines(&c, rows + n, JDIMENSION(want - n)));
            }
        }
        PlaceTurnedRows(strip, w, h, r0, n, orientation, dst);
    }
    return FinishRead();
}

ImageStatus JpegReader::FinishRead() {
    State& s = *s_;
    jpeg_decompress_struct& c = s.cinfo;
    // A single scan that ended with the data is whole (only the end marker is missing). With
    // several scans the input may have stopped between two of them: the later ones are lost.
    if (s.err.sawEof && jpeg_has_multiple_scans(&c)) return ImageStatus::Truncated;
    // No jpeg_finish_decompress: every pixel is here.
    jpeg_abort_decompress(&c);
    return ImageStatus::Ok;
}

ImageStatus JpegReader::Decode(PixelBuffer& dst) {
    State& s = *s_;
    if (!s.headerRead || s.cinfo.output_width == 0) return ImageStatus::InvalidArgument;
    const int w = static_cast<int>(s.cinfo.output_width);
    const int h = static_cast<int>(s.cinfo.output_height);
    const int orientation = s.applyOrientation ? s.info.orientation : kOrientationUpright;
    const bool quarter = OrientationSwapsAxes(orientation);
    const Size size = quarter ? Size{h, w} : Size{w, h};
    if (dst.BitsPerPixel() != 24 || dst.Width() != size.width || dst.Height() != size.height)
        return ImageStatus::InvalidArgument;

    // Decoded rows go straight into the destination (flipped top to bottom for orientations
    // 3 and 4), or, for a quarter turn, through a strip of a few stored rows.
    std::vector<uint8_t*> rows;
    std::vector<uint8_t> strip;
    std::vector<uint8_t> cmykRow;
    try {
        if (quarter) {
            strip.resize(size_t(w) * 3 * kTurnStripRows);
        } else {
            rows.resize(size_t(h));
        }
        if (s.cmyk) cmykRow.resize(size_t(w) * 4);
    } catch (const std::bad_alloc&) {
        return ImageStatus::OutOfMemory;
    }
    uint8_t* cmyk = s.cmyk ? cmykRow.data() : nullptr;
    if (quarter) return ReadTurned(dst, orientation, strip.data(), cmyk);

    const bool flipRows = orientation == 3 || orientation == 4;
    for (int y = 0; y < h; ++y) rows[size_t(y)] = dst.Row(flipRows ? h - 1 - y : y);
    const ImageStatus st = ReadScanlines(rows.data(), cmyk);
    if (st != ImageStatus::Ok) return st;
    if (orientation == 2 || orientation == 3) {
        for (int y = 0; y < h; ++y) MirrorRow(dst.Row(y), w);
    }
    return ImageStatus::Ok;
}

}  // namespace fl
