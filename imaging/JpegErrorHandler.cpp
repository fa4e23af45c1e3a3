// libjpeg error handling: result codes instead of messages on stderr and exit().
#include "imaging/JpegErrorHandler.h"

#include <jerror.h>

namespace fl {

namespace {

ImageStatus StatusOfError(int code) {
    switch (code) {
        case JERR_NO_SOI:
        case JERR_INPUT_EMPTY:
            return ImageStatus::NotRecognised;
        case JERR_INPUT_EOF:
            return ImageStatus::Truncated;
        case JERR_OUT_OF_MEMORY:
            return ImageStatus::OutOfMemory;
        case JERR_NO_BACKING_STORE:  // more working memory than our limit allows
        case JERR_IMAGE_TOO_BIG:
        case JERR_WIDTH_OVERFLOW:
            return ImageStatus::TooLarge;
        case JERR_BAD_PRECISION:
        case JERR_CONVERSION_NOTIMPL:
        case JERR_NOT_COMPILED:
        case JERR_CCIR601_NOTIMPL:
            return ImageStatus::Unsupported;
        default:
            return ImageStatus::Corrupt;
    }
}

// Whatever goes wrong after the data ran out is the file's being cut short.
ImageStatus Classify(j_common_ptr cinfo, ImageStatus status) {
    return ErrorHandlerOf(cinfo).sawEof ? ImageStatus::Truncated : status;
}

void ErrorExit(j_common_ptr cinfo) {
    JpegFail(cinfo, Classify(cinfo, StatusOfError(cinfo->err->msg_code)));
}

// Warnings (level -1) that the entropy-coded data is missing or cannot be decoded mean the
// library would make up the rest of the pixels: those stop the decode. The end of the input
// alone is only noted: the decoder reads ahead, so a file that lacks just its final marker
// reaches the end without missing a bit; when bits are really missing the data-segment warning
// follows. Other warnings (stray bytes between markers, unknown JFIF versions and the like)
// leave the picture intact. Trace messages (level >= 0) are ignored.
void EmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    switch (cinfo->err->msg_code) {
        case JWRN_JPEG_EOF:
            ErrorHandlerOf(cinfo).sawEof = true;
            break;
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_ARITH_BAD_CODE:
        case JWRN_MUST_RESYNC:
            JpegFail(cinfo, Classify(cinfo, ImageStatus::Corrupt));
        default:
            ++cinfo->err->num_warnings;
            break;
    }
}

void OutputMessage(j_common_ptr) {}

}  // namespace

void JpegErrorHandler::Install(j_common_ptr cinfo) {
    jpeg_std_error(&pub);
    pub.error_exit = ErrorExit;
    pub.emit_message = EmitMessage;
    pub.output_message = OutputMessage;
    status = ImageStatus::Ok;
    overLimit = false;
    sawEof = false;
    cinfo->err = &pub;
}

void JpegFail(j_common_ptr cinfo, ImageStatus status) {
    JpegErrorHandler& h = ErrorHandlerOf(cinfo);
    if (h.status == ImageStatus::Ok) h.status = status;
    std::longjmp(h.jump, 1);
}

}  // namespace fl
