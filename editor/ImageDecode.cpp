// Sniffing and decoding of picture files.
#include "editor/ImageDecode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "imaging/JpegImage.h"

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

}  // namespace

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
