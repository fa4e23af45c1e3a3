// JPEG fixtures made at test time.
#include "tests/imaging/JpegFixtures.h"

#include <algorithm>
#include <cstdio>

#include <jpeglib.h>

#include "tests/imaging/ImagingTestUtil.h"
#include "tests/support/test_support.h"

namespace fl::test {

namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v, bool be) {
    b.push_back(uint8_t(be ? v >> 8 : v));
    b.push_back(uint8_t(be ? v : v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v, bool be) {
    if (be) {
        Put16(b, v >> 16, true);
        Put16(b, v & 0xFFFF, true);
    } else {
        Put16(b, v & 0xFFFF, false);
        Put16(b, v >> 16, false);
    }
}

}  // namespace

std::vector<uint8_t> ExifApp1Body(int orientation, bool be) {
    std::vector<uint8_t> b = {'E', 'x', 'i', 'f', 0, 0};
    b.push_back(be ? 'M' : 'I');
    b.push_back(be ? 'M' : 'I');
    Put16(b, 42, be);
    Put32(b, 8, be);  // IFD0 right after the header
    Put16(b, 2, be);
    Put16(b, 0x0100, be);  // ImageWidth, LONG
    Put16(b, 4, be);
    Put32(b, 1, be);
    Put32(b, 640, be);
    Put16(b, 0x0112, be);  // Orientation, SHORT, value in the first two bytes
    Put16(b, 3, be);
    Put32(b, 1, be);
    Put16(b, uint32_t(orientation), be);
    Put16(b, 0, be);
    Put32(b, 0, be);  // no next IFD
    return b;
}

std::vector<uint8_t> WithExif(const std::vector<uint8_t>& jpeg, int orientation, bool bigEndian) {
    const std::vector<uint8_t> body = ExifApp1Body(orientation, bigEndian);
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    for (uint8_t c : {uint8_t(0xFF), uint8_t(0xE1), uint8_t((body.size() + 2) >> 8), uint8_t(body.size() + 2)})
        out.push_back(c);
    out.insert(out.end(), body.begin(), body.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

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
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(picture.Width());
    c.image_height = JDIMENSION(picture.Height());
    c.input_components = 4;
    c.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_set_colorspace(&c, JCS_YCCK);
    for (int i = 0; i < 4; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(picture.Width()) * 4);
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t* p = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x) {
            const int b = p[3 * x], g = p[3 * x + 1], r = p[3 * x + 2];
            const int k = 255 - std::max({r, g, b});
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
    scans.push_back({1, {0, 0, 0, 0}, 0, 0, 0, 0});
    for (int ah = 0; ah <= 1; ++ah)
        for (int k = 1; k <= 63; ++k) scans.push_back({1, {0, 0, 0, 0}, k, k, ah, 1 - ah});
    c.scan_info = scans.data();
    c.num_scans = int(scans.size());
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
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
    for (size_t i = 0; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) return long(i);
    }
    return -1;
}

}  // namespace fl::test
