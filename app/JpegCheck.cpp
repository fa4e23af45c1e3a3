// Whether the JPEG library can read a file's header parameters.
#include <csetjmp>
#include <cstdio>
#include <string>

#include <jpeglib.h>

namespace fl {

namespace {

// pub comes first so that the library's err pointer, which points at pub, can be cast back to the
// whole ErrorManager.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void OnError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }
void OnMessage(j_common_ptr) {}

}  // namespace

bool JpegHeaderReadable(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    jpeg_decompress_struct info {};
    ErrorManager err {};
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.output_message = OnMessage;
    bool ok = false;
    // A fatal library error jumps back here with 1, so ok stays false, and the steps below still
    // destroy the decompressor and close the file.
    if (setjmp(err.jump) == 0) {
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, f);
        ok = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK && info.image_width > 0 && info.image_height > 0;
    }
    jpeg_destroy_decompress(&info);
    std::fclose(f);
    return ok;
}

}  // namespace fl
