// Reads one HTTP/1.1 answer as it arrives in pieces of any size: the status line, the
// Content-Length header and a body of that length.
//
// Lines end at LF (a CR before it is dropped) and are compared in upper case. Only a status
// line holding "200 OK" is accepted; the body needs a non-zero "CONTENT-LENGTH: " header
// (one space after the colon). Chunked coding is not supported. The header block is read to
// its blank line wherever the pieces end. Everything from the peer is bounded: a line, the
// header block and the body each have a limit, and the body is allocated only once its length
// is known to be within its limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "upload/HttpError.h"

namespace fl {

class HttpResponseParser {
public:
    enum State : int {
        kIdle = 0,
        kReadingHeaders = 1,
        kHeadersComplete = 2,  // body expected
        kBodyRead = 3,
        kError = 4,
    };

    static constexpr size_t kMaxLineBytes = 8 * 1024;
    static constexpr size_t kMaxHeaderBytes = 64 * 1024;
    // An order answer is a short page; anything longer is not one.
    static constexpr int64_t kMaxBodyBytes = 1024 * 1024;

    // Takes the next bytes of the answer and returns how many it used: all of them until the
    // answer is complete or has failed; bytes after the body are left over.
    size_t Feed(std::span<const uint8_t> bytes);
    // The connection has ended: an answer that is not complete by now fails.
    void Finish();
    // Ends the answer with an error from outside (cancel, a socket error).
    void Abort(HttpError error);

    bool Done() const { return state_ == kBodyRead || state_ == kError; }
    int GetState() const { return state_; }
    HttpError Error() const { return error_; }
    int64_t ContentLength() const { return contentLength_; }

    // The body followed by one zero byte, once it is complete; null before.
    const char* Body() const { return state_ == kBodyRead ? body_.data() : nullptr; }
    size_t BodySize() const { return state_ == kBodyRead ? static_cast<size_t>(contentLength_) : 0; }

private:
    void TakeLine();
    void HeadersEnded();

    int state_ = kIdle;
    HttpError error_ = HttpError::kNone;
    bool statusLineSeen_ = false;
    std::string line_;
    size_t headerBytes_ = 0;
    int64_t contentLength_ = 0;
    std::vector<char> body_;
    size_t bodyFill_ = 0;
};

}  // namespace fl
