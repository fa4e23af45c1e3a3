// CJpegImage: reading through JpegReader, writing through JpegWriter with the quality loop.
#include "imaging/JpegImage.h"

#include <limits>
#include <new>
#include <utility>

#include "imaging/JpegReader.h"
#include "imaging/JpegWriter.h"
#include "platform/fs.h"

namespace fl {

namespace {

// These overloads let the templates below take either a path or bytes in memory, choosing the
// reader's file or memory source.
ImageStatus Open(JpegReader& reader, const std::string& path) { return reader.OpenFile(path); }
ImageStatus Open(JpegReader& reader, std::span<const uint8_t> bytes) { return reader.OpenMemory(bytes); }

template <typename Source>
ImageStatus ReadHeader(JpegReader& reader, const Source& source) {
    const ImageStatus st = Open(reader, source);
    return st == ImageStatus::Ok ? reader.ReadHeader() : st;
}

// A negative height asks for top-down rows; the CDib is made at 24 bits per pixel.
bool CreateTopDown(CDib& dib, Size size) { return dib.Create(size.width, -size.height, 24); }
bool CreateTopDown(Image24& image, Size size) { return image.Create(size.width, -size.height); }

template <typename Source, typename Bitmap>
bool Read(const Source& source, Bitmap& out, int reduction, bool upright, ImageStatus* status) {
    JpegReader reader;
    // The orientation choice is set before ReadHeader, SetReduction and Decode run.
    reader.SetApplyOrientation(upright);
    ImageStatus st = ReadHeader(reader, source);
    Size size;
    // SetReduction gives the output size, and the bitmap is allocated at exactly that size before
    // decoding.
    if (st == ImageStatus::Ok) st = reader.SetReduction(reduction, &size);
    if (st != ImageStatus::Ok) return ReportStatus(st, status);
    // Decoding goes into a fresh bitmap that reaches out only through the move after success, so
    // out keeps its old picture on any failure.
    Bitmap bitmap;
    if (!CreateTopDown(bitmap, size)) return ReportStatus(ImageStatus::OutOfMemory, status);
    st = reader.Decode(bitmap);
    if (st != ImageStatus::Ok) return ReportStatus(st, status);
    out = std::move(bitmap);
    return ReportStatus(ImageStatus::Ok, status);
}

// The quality loop: 100, 95, ..., 15 until one fits, else 10. A trial that passes the cap is
// abandoned there, so each costs only the part of the picture encoded before it overflowed;
// the one that fits, or quality 10, is encoded whole. The result is the same as encoding every
// trial in full.
bool EncodeWithCap(JpegWriter& writer, const PixelBuffer& src, size_t maxBytes, int dpiX,
                   int dpiY, int* quality, ImageStatus* status) {
    for (int q = 100; q >= 10; q -= 5) {
        // Only the last trial, quality 10, has no cap, so it is written whatever its length; 100
        // down to 10 in steps of 5 is at most 19 trials.
        const size_t limit = q > 10 ? maxBytes : std::numeric_limits<size_t>::max();
        switch (writer.Encode(src, q, dpiX, dpiY, limit, status)) {
            case JpegWriter::Outcome::Written:
                if (quality) *quality = q;
                return true;
            case JpegWriter::Outcome::OverLimit:
                // An overflowing trial simply moves on to the quality 5 lower.
                continue;
            case JpegWriter::Outcome::Failed:
                return false;
        }
    }
    return false;
}

}  // namespace

bool CJpegImage::ReadToDib(const std::string& path, CDib& dib, int reduction, ImageStatus* status) {
    // The plain forms pass false and give the stored pixels, without the Exif orientation.
    return Read(path, dib, reduction, false, status);
}

bool CJpegImage::ReadToDib(std::span<const uint8_t> jpeg, CDib& dib, int reduction, ImageStatus* status) {
    return Read(jpeg, dib, reduction, false, status);
}

bool CJpegImage::ReadToImage(const std::string& path, Image24& image, int reduction, ImageStatus* status) {
    return Read(path, image, reduction, false, status);
}

bool CJpegImage::ReadToImage(std::span<const uint8_t> jpeg, Image24& image, int reduction,
                             ImageStatus* status) {
    return Read(jpeg, image, reduction, false, status);
}

bool CJpegImage::ReadUprightToDib(const std::string& path, CDib& dib, int reduction, ImageStatus* status) {
    // The upright forms differ from the plain ones only by passing true.
    return Read(path, dib, reduction, true, status);
}

bool CJpegImage::ReadUprightToDib(std::span<const uint8_t> jpeg, CDib& dib, int reduction, ImageStatus* status) {
    return Read(jpeg, dib, reduction, true, status);
}

bool CJpegImage::ReadUprightToImage(const std::string& path, Image24& image, int reduction,
                                    ImageStatus* status) {
    return Read(path, image, reduction, true, status);
}

bool CJpegImage::ReadUprightToImage(std::span<const uint8_t> jpeg, Image24& image, int reduction,
                                    ImageStatus* status) {
    return Read(jpeg, image, reduction, true, status);
}

bool CJpegImage::WriteFromDib(const std::string& path, const PixelBuffer& src, size_t maxBytes,
                              int dpiX, int dpiY, ImageStatus* status) {
    JpegWriter writer;
    // The whole encoding happens in memory first, so the file is written once and only after
    // encoding succeeds; a failed write reports WriteFailed.
    if (!EncodeWithCap(writer, src, maxBytes, dpiX, dpiY, nullptr, status)) return false;
    if (!platform::WriteFileAtomic(path, writer.Output())) return ReportStatus(ImageStatus::WriteFailed, status);
    return ReportStatus(ImageStatus::Ok, status);
}

bool CJpegImage::EncodeCapped(const PixelBuffer& src, size_t maxBytes, int dpiX, int dpiY,
                              std::vector<uint8_t>& out, int* quality, ImageStatus* status) {
    JpegWriter writer;
    if (!EncodeWithCap(writer, src, maxBytes, dpiX, dpiY, quality, status)) return false;
    try {
        // The writer is local to this call, so its bytes are copied into out before it goes away.
        out.assign(writer.Output().begin(), writer.Output().end());
    } catch (const std::bad_alloc&) {
        return ReportStatus(ImageStatus::OutOfMemory, status);
    }
    return true;
}

bool CJpegImage::Encode(const PixelBuffer& src, int quality, int dpiX, int dpiY,
                        std::vector<uint8_t>& out, ImageStatus* status) {
    JpegWriter writer;
    // A single trial with no cap, so OverLimit cannot stop it and the quality is never lowered.
    if (writer.Encode(src, quality, dpiX, dpiY, std::numeric_limits<size_t>::max(), status) !=
        JpegWriter::Outcome::Written)
        return false;
    try {
        out.assign(writer.Output().begin(), writer.Output().end());
    } catch (const std::bad_alloc&) {
        return ReportStatus(ImageStatus::OutOfMemory, status);
    }
    return true;
}

bool CJpegImage::IsJpeg(const std::string& path) {
    JpegReader reader;
    // Only the header is parsed, so a file whose coded data is damaged still counts as a JPEG.
    return ReadHeader(reader, path) == ImageStatus::Ok;
}

bool CJpegImage::IsJpeg(std::span<const uint8_t> jpeg) {
    JpegReader reader;
    return ReadHeader(reader, jpeg) == ImageStatus::Ok;
}

namespace {

template <typename Source>
bool HeaderSize(const Source& source, bool upright, int& width, int& height, ImageStatus* status) {
    JpegReader reader;
    const ImageStatus st = ReadHeader(reader, source);
    if (st != ImageStatus::Ok) return ReportStatus(st, status);
    const JpegInfo& info = reader.Info();
    // The upright size comes from the reader's info; otherwise the frame size as stored in the
    // header.
    const Size size = upright ? info.UprightSize() : Size{info.width, info.height};
    width = size.width;
    height = size.height;
    return ReportStatus(st, status);
}

}  // namespace

bool CJpegImage::GetSize(const std::string& path, int& width, int& height, ImageStatus* status) {
    return HeaderSize(path, false, width, height, status);
}

bool CJpegImage::GetSize(std::span<const uint8_t> jpeg, int& width, int& height, ImageStatus* status) {
    return HeaderSize(jpeg, false, width, height, status);
}

bool CJpegImage::GetUprightSize(const std::string& path, int& width, int& height, ImageStatus* status) {
    return HeaderSize(path, true, width, height, status);
}

bool CJpegImage::GetUprightSize(std::span<const uint8_t> jpeg, int& width, int& height, ImageStatus* status) {
    return HeaderSize(jpeg, true, width, height, status);
}

bool CJpegImage::CheckRendered(const std::string& path, int width, int height, int dpi) {
    JpegReader reader;
    if (ReadHeader(reader, path) != ImageStatus::Ok) return false;
    const JpegInfo& info = reader.Info();
    // JFIF densities are 16-bit, so dpi is cut to 16 bits before comparing; for example, 300 stays
    // 300.
    const auto dpi16 = static_cast<uint16_t>(dpi);
    // Every check must hold: densityUnit 1 means dots per inch, and a file without a JFIF header
    // fails even when its size matches.
    return info.width == width && info.height == height && info.jfif && info.densityUnit == 1 &&
           info.xDensity == dpi16 && info.yDensity == dpi16;
}

}  // namespace fl
