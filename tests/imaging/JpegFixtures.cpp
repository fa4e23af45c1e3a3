// JPEG fixtures made at test time.
#include "tests/imaging/JpegFixtures.h"

#include <algorithm>
#include <cstdio>

#include <jpeglib.h>

#include "tests/imaging/ImagingTestUtil.h"
#include "tests/support/test_support.h"

namespace fl::test {

// The PPM goes to jpegPath plus ".ppm", e.g. "a.jpg.ppm"; the result is true only when convert
// exits with status 0.
bool MagickJpeg(const PixelBuffer& picture, const std::string& jpegPath, const std::string& options) {
    const std::string ppm = jpegPath + ".ppm";
    WritePpm(picture, ppm);
    return Run(std::string(kConvert) + " " + ShellQuote(ppm) + " " + options + " " + ShellQuote(jpegPath));
}

std::vector<uint8_t> YcckJpeg(const PixelBuffer& picture) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer and fills in out and size by the end of compression; the
    // bytes are copied out and the buffer freed below.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(picture.Width());
    c.image_height = JDIMENSION(picture.Height());
    c.input_components = 4;
    // The input rows are four-channel CMYK; jpeg_set_colorspace then has libjpeg store them as
    // YCCK.
    c.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_set_colorspace(&c, JCS_YCCK);
    // All four components are kept at full resolution, with no subsampling.
    for (int i = 0; i < 4; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(picture.Width()) * 4);
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t* p = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x) {
            const int b = p[3 * x], g = p[3 * x + 1], r = p[3 * x + 2];
            // K comes from the brightest channel. For r=200, g=100, b=50: k=55, the inks are 0,
            // 127 and 191, and the stored bytes are 255, 128, 64 and 200.
            const int k = 255 - std::max({r, g, b});
            // A black pixel gives k=255; its inks are set to 0, which also avoids dividing by
            // zero.
            auto ink = [&](int v) { return k == 255 ? 0 : (255 - v - k) * 255 / (255 - k); };
            // Inverted: 255 means no ink.
            row[4 * size_t(x)] = uint8_t(255 - ink(r));
            row[4 * size_t(x) + 1] = uint8_t(255 - ink(g));
            row[4 * size_t(x) + 2] = uint8_t(255 - ink(b));
            row[4 * size_t(x) + 3] = uint8_t(255 - k);
        }
        JSAMPROW rp = row.data();
        jpeg_write_scanlines(&c, &rp, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

std::vector<uint8_t> ManyScansJpeg(int width, int height) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    // DC, then every AC coefficient alone at half precision, then each refined.
    std::vector<jpeg_scan_info> scans;
    // The first scan carries only the DC coefficient of the single component at full precision.
    scans.push_back({1, {0, 0, 0, 0}, 0, 0, 0, 0});
    for (int ah = 0; ah <= 1; ++ah)
        for (int k = 1; k <= 63; ++k) scans.push_back({1, {0, 0, 0, 0}, k, k, ah, 1 - ah});
    // libjpeg reads this array while compressing, so scans must stay alive until
    // jpeg_finish_compress.
    c.scan_info = scans.data();
    c.num_scans = int(scans.size());
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        // A diagonal ramp that wraps at 256.
        for (int x = 0; x < width; ++x) row[size_t(x)] = uint8_t((x * 7 + y * 13) & 255);
        JSAMPROW rp = row.data();
        jpeg_write_scanlines(&c, &rp, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

long FindMarker(const std::vector<uint8_t>& jpeg, uint8_t marker) {
    // Returns the first 0xFF followed by the marker byte. The same pair inside segment data or
    // entropy data also matches.
    for (size_t i = 0; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) return long(i);
    }
    return -1;
}

}  // namespace fl::test
