// libjpeg error handling for our decoders and encoders: errors and fatal warnings jump back to
// the guarded call with a result code instead of printing and exiting.
//
// Every libjpeg call is made inside a function that set the jump point with setjmp and holds
// no object with a destructor, so the jump skips no cleanup.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include "imaging/ImageStatus.h"

namespace fl {

struct JpegErrorHandler {
    jpeg_error_mgr pub;  // first member: libjpeg holds a pointer to it
    std::jmp_buf jump;
    ImageStatus status;
    bool overLimit;  // an encoder's output passed its byte limit
    bool sawEof;     // the source ran out; the library went on with a made-up end marker

    // Installs the handler into cinfo (before jpeg_create_*) and clears the state.
    void Install(j_common_ptr cinfo);
};

// Records status (the first one wins) and jumps back to the guarded call.
[[noreturn]] void JpegFail(j_common_ptr cinfo, ImageStatus status);

// The handler of a libjpeg object.
inline JpegErrorHandler& ErrorHandlerOf(j_common_ptr cinfo) {
    return *reinterpret_cast<JpegErrorHandler*>(cinfo->err);
}

}  // namespace fl
