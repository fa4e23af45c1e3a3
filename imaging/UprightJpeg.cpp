// Upright copies of JPEG files: TurboJPEG's lossless transform where the size allows a perfect
// one, a decode, turn and re-encode otherwise; the Exif orientation rewritten to 1.
#include "imaging/UprightJpeg.h"

#include <turbojpeg.h>

#include <algorithm>
#include <new>

#include "imaging/ExifOrientation.h"
#include "imaging/Image24.h"
#include "imaging/ImageLimits.h"
#include "imaging/JpegReader.h"

namespace fl {

namespace {

constexpr uint8_t kSos = 0xDA;
constexpr uint8_t kEoi = 0xD9;
constexpr uint8_t kApp0 = 0xE0;
constexpr uint8_t kApp1 = 0xE1;
constexpr uint8_t kApp2 = 0xE2;
constexpr uint8_t kApp14 = 0xEE;
constexpr uint8_t kCom = 0xFE;

// One marker segment of a JPEG header: [start, end) covers the marker and its body.
struct Segment {
    uint8_t marker;
    size_t start;
    size_t end;
};

// The length-carrying segments from the SOI up to the first scan. Stops quietly at anything
// malformed: the segments found so far are what we keep.
std::vector<Segment> HeaderSegments(std::span<const uint8_t> jpeg) {
    std::vector<Segment> out;
    if (jpeg.size() < 2 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return out;
    size_t pos = 2;
    while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF) {
        const uint8_t marker = jpeg[pos + 1];
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (marker == kSos || marker == kEoi) break;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {  // no length
            pos += 2;
            continue;
        }
        const size_t length = size_t(jpeg[pos + 2]) << 8 | jpeg[pos + 3];
        if (length < 2 || pos + 2 + length > jpeg.size()) break;
        out.push_back({marker, pos, pos + 2 + length});
        pos += 2 + length;
    }
    return out;
}

TJXOP TransformFor(int orientation) {
    switch (orientation) {
        case 2: return TJXOP_HFLIP;
        case 3: return TJXOP_ROT180;
        case 4: return TJXOP_VFLIP;
        case 5: return TJXOP_TRANSPOSE;
        case 6: return TJXOP_ROT90;
        case 7: return TJXOP_TRANSVERSE;
        case 8: return TJXOP_ROT270;
        default: return TJXOP_NONE;
    }
}

// The transform holds every coded block of the picture in memory (two bytes per coefficient,
// at most one block per 8 x 8 pixels and component): kept within the decoder's budget.
bool LosslessFitsBudget(const JpegInfo& info) {
    const int64_t blocks = (int64_t{info.width} + 7) / 8 * ((int64_t{info.height} + 7) / 8);
    return blocks * 128 * std::max(info.components, 1) <= kMaxJpegDecoderMemory;
}

bool TryLossless(std::span<const uint8_t> jpeg, int orientation, std::vector<uint8_t>& out) {
    tjhandle handle = tjInitTransform();
    if (!handle) return false;
    tjtransform transform{};
    transform.op = TransformFor(orientation);
    // A perfect turn or none: trimming would drop the partial blocks at the edges.
    transform.options = TJXOPT_PERFECT;
    unsigned char* dst = nullptr;
    unsigned long dstSize = 0;
    const int rc = tjTransform(handle, jpeg.data(), static_cast<unsigned long>(jpeg.size()), 1, &dst,
                               &dstSize, &transform, 0);
    bool ok = rc == 0 && dst && dstSize > 0;
    if (ok) {
        try {
            out.assign(dst, dst + dstSize);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    tjFree(dst);
    tjDestroy(handle);
    return ok;
}

// Decodes upright and encodes again without chroma subsampling. The header segments worth
// keeping (Exif, ICC profile, comments, other application data) follow the new JFIF header;
// an Adobe colour-transform marker and a CMYK picture's ICC profile no longer apply.
ImageStatus Reencode(std::span<const uint8_t> jpeg, std::vector<uint8_t>& out) {
    JpegReader reader;
    reader.SetApplyOrientation(true);
    ImageStatus st = reader.OpenMemory(jpeg);
    if (st == ImageStatus::Ok) st = reader.ReadHeader();
    Size size;
    if (st == ImageStatus::Ok) st = reader.SetReduction(0, &size);
    if (st != ImageStatus::Ok) return st;
    const JpegInfo info = reader.Info();
    Image24 upright;
    if (!upright.Create(size.width, -size.height)) return ImageStatus::OutOfMemory;
    st = reader.Decode(upright);
    if (st != ImageStatus::Ok) return st;

    tjhandle handle = tjInitCompress();
    if (!handle) return ImageStatus::OutOfMemory;
    unsigned char* encoded = nullptr;
    unsigned long encodedSize = 0;
    const int rc = tjCompress2(handle, upright.Row(0), upright.Width(), upright.Stride(), upright.Height(),
                               TJPF_BGR, &encoded, &encodedSize, info.components == 1 ? TJSAMP_GRAY : TJSAMP_444,
                               kUprightQuality, TJFLAG_ACCURATEDCT);
    tjDestroy(handle);
    if (rc != 0 || !encoded || encodedSize < 4) {
        tjFree(encoded);
        return ImageStatus::WriteFailed;
    }
    const std::span<const uint8_t> fresh(encoded, encodedSize);
    const bool fromCmyk = info.components == 4;
    try {
        out.clear();
        // SOI and the encoder's JFIF header, with the original's density.
        size_t headerEnd = 2;
        const std::vector<Segment> own = HeaderSegments(fresh);
        if (!own.empty() && own.front().marker == kApp0) headerEnd = own.front().end;
        out.assign(fresh.begin(), fresh.begin() + static_cast<ptrdiff_t>(headerEnd));
        if (info.jfif && headerEnd >= 20 && std::equal(out.begin() + 6, out.begin() + 11, "JFIF")) {
            out[13] = static_cast<uint8_t>(info.densityUnit);
            out[14] = static_cast<uint8_t>(info.xDensity >> 8);
            out[15] = static_cast<uint8_t>(info.xDensity);
            out[16] = static_cast<uint8_t>(info.yDensity >> 8);
            out[17] = static_cast<uint8_t>(info.yDensity);
        }
        for (const Segment& seg : HeaderSegments(jpeg)) {
            const bool app = seg.marker >= kApp1 && seg.marker <= 0xEF && seg.marker != kApp14;
            if (!(app || seg.marker == kCom) || (fromCmyk && seg.marker == kApp2)) continue;
            out.insert(out.end(), jpeg.begin() + static_cast<ptrdiff_t>(seg.start),
                       jpeg.begin() + static_cast<ptrdiff_t>(seg.end));
        }
        out.insert(out.end(), fresh.begin() + static_cast<ptrdiff_t>(headerEnd), fresh.end());
    } catch (const std::bad_alloc&) {
        tjFree(encoded);
        return ImageStatus::OutOfMemory;
    }
    tjFree(encoded);
    return ImageStatus::Ok;
}

}  // namespace

bool SetJpegOrientation(std::vector<uint8_t>& jpeg, int orientation) {
    bool any = false;
    for (const Segment& seg : HeaderSegments(jpeg)) {
        if (seg.marker != kApp1) continue;
        any |= WriteExifOrientation(std::span<uint8_t>(jpeg).subspan(seg.start + 4, seg.end - seg.start - 4),
                                    orientation);
    }
    return any;
}

ImageStatus MakeUprightJpeg(std::span<const uint8_t> jpeg, std::vector<uint8_t>& out, UprightMethod* method) {
    out.clear();
    JpegReader reader;
    ImageStatus st = reader.OpenMemory(jpeg);
    if (st == ImageStatus::Ok) st = reader.ReadHeader();
    if (st != ImageStatus::Ok) return st;
    const JpegInfo& info = reader.Info();
    if (info.orientation == kOrientationUpright) {
        if (method) *method = UprightMethod::kAlreadyUpright;
        return ImageStatus::Ok;
    }
    if (!IsAcceptableImageSize(info.width, info.height)) return ImageStatus::TooLarge;

    if (LosslessFitsBudget(info) && TryLossless(jpeg, info.orientation, out)) {
        SetJpegOrientation(out, kOrientationUpright);
        if (method) *method = UprightMethod::kLossless;
        return ImageStatus::Ok;
    }
    out.clear();
    st = Reencode(jpeg, out);
    if (st != ImageStatus::Ok) {
        out.clear();
        return st;
    }
    SetJpegOrientation(out, kOrientationUpright);
    if (method) *method = UprightMethod::kReencoded;
    return ImageStatus::Ok;
}

}  // namespace fl
