// JPEG encoding on libjpeg-turbo into a growing memory buffer with a byte limit.
#include "imaging/JpegWriter.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "imaging/JpegErrorHandler.h"

namespace fl {

namespace {

// JPEG frame headers hold 16-bit sizes; libjpeg stops at 65500.
constexpr int kMaxJpegDimension = 65500;

// The output buffer handed to libjpeg. Its window ends at the limit plus one byte, so the
// library asks for more room exactly when the output passes the limit.
struct Destination {
    jpeg_destination_mgr pub;  // first member: libjpeg holds a pointer to it
    uint8_t* buffer;
    size_t capacity;
    size_t limit;
    size_t windowEnd;  // end of the window last handed out
    size_t size;       // bytes of the finished file

    size_t WindowEnd() const { return limit < capacity ? limit + 1 : capacity; }
};

Destination& DestOf(j_compress_ptr c) { return *reinterpret_cast<Destination*>(c->dest); }

void InitDestination(j_compress_ptr c) {
    Destination& d = DestOf(c);
    d.windowEnd = d.WindowEnd();
    d.pub.next_output_byte = d.buffer;
    d.pub.free_in_buffer = d.windowEnd;
}

boolean EmptyOutputBuffer(j_compress_ptr c) {
    Destination& d = DestOf(c);
    const size_t used = d.windowEnd;  // libjpeg hands back the whole window
    if (used > d.limit) {
        ErrorHandlerOf(reinterpret_cast<j_common_ptr>(c)).overLimit = true;
        JpegFail(reinterpret_cast<j_common_ptr>(c), ImageStatus::TooLarge);
    }
    // Otherwise the window was the whole buffer: grow it.
    const size_t grown = d.capacity * 2;
    auto* b = static_cast<uint8_t*>(std::realloc(d.buffer, grown));
    if (!b) JpegFail(reinterpret_cast<j_common_ptr>(c), ImageStatus::OutOfMemory);
    d.buffer = b;
    d.capacity = grown;
    d.windowEnd = d.WindowEnd();
    d.pub.next_output_byte = d.buffer + used;
    d.pub.free_in_buffer = d.windowEnd - used;
    return TRUE;
}

void TermDestination(j_compress_ptr c) {
    Destination& d = DestOf(c);
    d.size = d.windowEnd - d.pub.free_in_buffer;
}

}  // namespace

struct JpegWriter::State {
    jpeg_compress_struct cinfo{};
    JpegErrorHandler err{};
    Destination dest{};
    bool created = false;
    JDIMENSION width = 0;
    JDIMENSION height = 0;
    std::vector<JSAMPROW> rows;

    ~State() {
        if (created) jpeg_destroy_compress(&cinfo);
        std::free(dest.buffer);
    }
};

JpegWriter::JpegWriter() : s_(std::make_unique<State>()) {}
JpegWriter::~JpegWriter() = default;

std::span<const uint8_t> JpegWriter::Output() const {
    return std::span<const uint8_t>(s_->dest.buffer, s_->dest.size);
}

JpegWriter::Outcome JpegWriter::Encode(const PixelBuffer& src, int quality, int dpiX, int dpiY,
                                       size_t limit, ImageStatus* status) {
    State& s = *s_;
    s.dest.size = 0;
    const bool density = dpiX > 0 && dpiY > 0;
    if (src.BitsPerPixel() != 24 || src.Width() < 1 || src.Height() < 1 ||
        src.Width() > kMaxJpegDimension || src.Height() > kMaxJpegDimension || quality < 1 ||
        quality > 100 || (density && (dpiX > 65535 || dpiY > 65535))) {
        ReportStatus(ImageStatus::InvalidArgument, status);
        return Outcome::Failed;
    }
    const size_t pixels = size_t(src.Width()) * size_t(src.Height());
    try {
        s.rows.resize(size_t(src.Height()));
        if (!s.dest.buffer) {
            // Room for a photo at high quality; grows when needed.
            s.dest.capacity = std::clamp<size_t>(pixels / 2, size_t{1} << 16, size_t{1} << 26);
            s.dest.buffer = static_cast<uint8_t*>(std::malloc(s.dest.capacity));
            if (!s.dest.buffer) throw std::bad_alloc();
        }
    } catch (const std::bad_alloc&) {
        ReportStatus(ImageStatus::OutOfMemory, status);
        return Outcome::Failed;
    }
    // libjpeg only reads the rows it is given.
    for (int y = 0; y < src.Height(); ++y) s.rows[size_t(y)] = const_cast<uint8_t*>(src.Row(y));
    s.width = static_cast<JDIMENSION>(src.Width());
    s.height = static_cast<JDIMENSION>(src.Height());
    s.dest.limit = limit;

    const Outcome outcome = Run(quality, density ? dpiX : 0, density ? dpiY : 0);
    if (outcome == Outcome::Written) {
        ReportStatus(ImageStatus::Ok, status);
    } else {
        s.dest.size = 0;
        ReportStatus(s.err.status, status);
        if (s.created) jpeg_abort_compress(&s.cinfo);  // ready for the next encode
    }
    return outcome;
}

JpegWriter::Outcome JpegWriter::Run(int quality, int dpiX, int dpiY) {
    State& s = *s_;
    j_compress_ptr c = &s.cinfo;
    if (!s.created) {
        s.err.Install(reinterpret_cast<j_common_ptr>(c));
        if (setjmp(s.err.jump)) return Outcome::Failed;
        jpeg_create_compress(c);
        s.created = true;
        s.dest.pub.init_destination = InitDestination;
        s.dest.pub.empty_output_buffer = EmptyOutputBuffer;
        s.dest.pub.term_destination = TermDestination;
        c->dest = &s.dest.pub;
    }
    s.err.status = ImageStatus::Ok;
    s.err.overLimit = false;
    if (setjmp(s.err.jump)) return s.err.overLimit ? Outcome::OverLimit : Outcome::Failed;
    c->image_width = s.width;
    c->image_height = s.height;
    c->input_components = 3;
    c->in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(c);
    jpeg_set_quality(c, quality, TRUE);
    c->dct_method = JDCT_ISLOW;
    if (dpiX > 0) {
        c->density_unit = 1;
        c->X_density = static_cast<UINT16>(dpiX);
        c->Y_density = static_cast<UINT16>(dpiY);
    }
    jpeg_start_compress(c, TRUE);
    while (c->next_scanline < c->image_height) {
        jpeg_write_scanlines(c, s.rows.data() + c->next_scanline, c->image_height - c->next_scanline);
    }
    jpeg_finish_compress(c);
    return Outcome::Written;
}

}  // namespace fl
