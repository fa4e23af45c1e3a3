// Sniffing and decoding of picture files.
#include "editor/ImageDecode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "imaging/JpegImage.h"
#include "imaging/JpegReader.h"
#include "imaging/Resample.h"

namespace fl {

namespace {

enum class PictureType { Unknown, Bmp, Jpeg };

// Looks at the first two bytes of a regular file. Devices, pipes and folders are refused
// before anything is read from them.
PictureType Sniff(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return PictureType::Unknown;
    struct stat st {};
    unsigned char head[2] = {0, 0};
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::read(fd, head, 2) == 2;
    ::close(fd);
    if (!ok) return PictureType::Unknown;
    if (head[0] == 'B' && head[1] == 'M') return PictureType::Bmp;
    if (head[0] == 0xFF && head[1] == 0xD8) return PictureType::Jpeg;
    return PictureType::Unknown;
}

// The largest reduction 1..3 whose decode is at least `wanted` on both sides, else 0.
int PreviewReduction(JpegReader& reader, Size wanted) {
    for (int k = 3; k >= 1; --k) {
        Size reduced;
        if (reader.SetReduction(k, &reduced) != ImageStatus::Ok) return 0;
        if (reduced.width >= wanted.width && reduced.height >= wanted.height) return k;
    }
    return 0;
}

// The decoded picture as the preview: itself when it is the wanted size, else `used` of it
// shrunk to that size.
bool ShrinkToPreview(Image24&& decoded, Size wanted, Size used, Image24& preview) {
    if (decoded.Width() == wanted.width && decoded.Height() == wanted.height) {
        preview = std::move(decoded);
        return true;
    }
    Image24 shrunk;
    if (!shrunk.Create(wanted.width, -wanted.height) ||
        !ShrinkFixed(shrunk, {0, 0, wanted.width, wanted.height}, decoded, {0, 0, used.width, used.height}))
        return false;
    preview = std::move(shrunk);
    return true;
}

// The preview size of a full x full picture under the limit.
Size PreviewSize(Size full, int limit) {
    if (full.width <= limit && full.height <= limit) return full;
    return FitInside(limit, limit, full.width, full.height);
}

bool DecodeJpegPreview(const std::string& path, int limit, Image24& preview, Size& full) {
    JpegReader reader;
    if (reader.OpenFile(path) != ImageStatus::Ok || reader.ReadHeader() != ImageStatus::Ok) return false;
    const Size upright = reader.Info().UprightSize();
    if (upright.width <= 0 || upright.height <= 0) return false;
    const Size wanted = PreviewSize(upright, limit);
    const int reduction = wanted == upright ? 0 : PreviewReduction(reader, wanted);
    Size decodedSize;
    if (reader.SetReduction(reduction, &decodedSize) != ImageStatus::Ok) return false;
    Image24 decoded;
    if (!decoded.Create(decodedSize.width, -decodedSize.height) || reader.Decode(decoded) != ImageStatus::Ok)
        return false;
    // A reduced side is rounded up: its last pixel may stand for less than 2^reduction pixels
    // of the picture. It is left out when it stands for less than half (and the rest is large
    // enough), so that the preview drifts from the picture by at most half a reduced pixel.
    const int half = reduction > 0 ? 1 << (reduction - 1) : 0;
    const Size used{std::clamp((upright.width + half) >> reduction, wanted.width, decodedSize.width),
                    std::clamp((upright.height + half) >> reduction, wanted.height, decodedSize.height)};
    if (!ShrinkToPreview(std::move(decoded), wanted, used, preview)) return false;
    full = upright;
    return true;
}

}  // namespace

bool DecodePreview(const std::string& path, int limit, Image24& preview, Size& full) {
    limit = std::max(limit, 1);
    switch (Sniff(path)) {
        case PictureType::Bmp: {
            Image24 image;
            if (!image.LoadBmp(path)) return false;
            const Size size{image.Width(), image.Height()};
            if (size.width <= 0 || size.height <= 0) return false;
            if (!ShrinkToPreview(std::move(image), PreviewSize(size, limit), size, preview)) return false;
            full = size;
            return true;
        }
        case PictureType::Jpeg: return DecodeJpegPreview(path, limit, preview, full);
        case PictureType::Unknown: return false;
    }
    return false;
}

bool ReadImageSize(const std::string& path, Size& full) {
    switch (Sniff(path)) {
        case PictureType::Bmp: {
            Image24 image;
            if (!image.LoadBmp(path) || image.Width() <= 0 || image.Height() <= 0) return false;
            full = {image.Width(), image.Height()};
            return true;
        }
        case PictureType::Jpeg: {
            JpegReader reader;
            if (reader.OpenFile(path) != ImageStatus::Ok || reader.ReadHeader() != ImageStatus::Ok) return false;
            const Size upright = reader.Info().UprightSize();
            Size decoded;
            // Refuses what a decode would refuse before reading pixels (too large, unknown colours).
            if (upright.width <= 0 || upright.height <= 0 || reader.SetReduction(0, &decoded) != ImageStatus::Ok)
                return false;
            full = upright;
            return true;
        }
        case PictureType::Unknown: return false;
    }
    return false;
}

bool DecodeImageFile(const std::string& path, Image24& image) {
    switch (Sniff(path)) {
        case PictureType::Bmp: return image.LoadBmp(path);
        case PictureType::Jpeg: return CJpegImage::ReadToImage(path, image, 0);
        case PictureType::Unknown: return false;
    }
    return false;
}

bool DecodeImageFile(const std::string& path, CDib& dib, int reduction) {
    switch (Sniff(path)) {
        case PictureType::Bmp: {
            Image24 image;
            if (!image.LoadBmp(path)) return false;
            CDib out;
            if (!out.Create(image.Width(), -image.Height(), 24)) return false;
            for (int y = 0; y < image.Height(); ++y)
                std::copy(image.Row(y), image.Row(y) + 3 * size_t(image.Width()), out.Row(y));
            dib = std::move(out);
            return true;
        }
        case PictureType::Jpeg: return CJpegImage::ReadToDib(path, dib, reduction);
        case PictureType::Unknown: return false;
    }
    return false;
}

}  // namespace fl
