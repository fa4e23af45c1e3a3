// fl_thumbnail: the whole thumbnail job as one process, for timing against vipsthumbnail.
//
//   fl_thumbnail IN.jpg OUT.jpg WIDTH [REDUCTION]
//       decodes IN upright, as a browser thumbnail is, at 1/2^REDUCTION (default: the largest
//       of 1/8, 1/4, 1/2 that stays at least WIDTH wide), shrinks it with ShrinkFixed to WIDTH
//       wide keeping the aspect, and writes OUT at quality 75.
//   fl_thumbnail --make OUT.jpg WIDTH HEIGHT
//       writes a synthetic photo of that size at quality 92.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/SyntheticPhoto.h"
#include "imaging/Dib.h"
#include "imaging/JpegImage.h"
#include "imaging/Resample.h"
#include "platform/fs.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "fl_thumbnail: %s\n", message.c_str());
    return 1;
}

int Make(const std::string& out, int width, int height) {
    std::vector<uint8_t> bytes;
    if (!fl::CJpegImage::Encode(fl::bench::MakeSyntheticPhoto(width, height, 7), 92, 0, 0, bytes) ||
        !fl::platform::WriteFileAtomic(out, bytes))
        return Fail("cannot write " + out);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--make") return Make(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc != 4 && argc != 5) return Fail("usage: fl_thumbnail IN OUT WIDTH [REDUCTION] | --make OUT W H");
    const std::string in = argv[1], out = argv[2];
    const int target = std::atoi(argv[3]);
    int w = 0, h = 0;
    if (target < 1 || !fl::CJpegImage::GetUprightSize(in, w, h)) return Fail("cannot read " + in);
    int reduction = 0;
    if (argc == 5) {
        reduction = std::atoi(argv[4]);
    } else {
        while (reduction < 3 && (w >> (reduction + 1)) >= target) ++reduction;
    }
    fl::CDib decoded;
    fl::ImageStatus status;
    if (!fl::CJpegImage::ReadUprightToDib(in, decoded, reduction, &status)) return Fail(fl::ImageStatusName(status));
    const int dh = std::max(1, int(int64_t{target} * decoded.Height() / decoded.Width()));
    fl::CDib thumb;
    if (!thumb.Create(target, -dh, 24) ||
        !fl::ShrinkFixed(thumb, {0, 0, target, dh}, decoded, {0, 0, decoded.Width(), decoded.Height()}))
        return Fail("cannot shrink");
    std::vector<uint8_t> bytes;
    if (!fl::CJpegImage::Encode(thumb, 75, 0, 0, bytes) || !fl::platform::WriteFileAtomic(out, bytes))
        return Fail("cannot write " + out);
    return 0;
}
