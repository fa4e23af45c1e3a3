// Fuzz target: the HTTP answer parser on arbitrary bytes in arbitrary pieces. The first byte
// chooses the piece size; the answer must end complete or failed, within its bounds, and the
// same whatever the pieces.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "upload/HttpResponseParser.h"

namespace {

struct Outcome {
    int state;
    fl::HttpError error;
    size_t bodySize;
    const char* body;
};

Outcome Run(fl::HttpResponseParser& parser, std::span<const uint8_t> answer, size_t piece) {
    for (size_t at = 0; at < answer.size() && !parser.Done(); at += piece)
        parser.Feed(answer.subspan(at, std::min(piece, answer.size() - at)));
    parser.Finish();
    return {parser.GetState(), parser.Error(), parser.BodySize(), parser.Body()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = size_t{data[0]} % 64 + 1;
    const std::span<const uint8_t> answer(data + 1, size - 1);

    fl::HttpResponseParser inPieces;
    fl::HttpResponseParser whole;
    const Outcome a = Run(inPieces, answer, piece);
    const Outcome b = Run(whole, answer, answer.size() ? answer.size() : 1);

    if (!inPieces.Done()) __builtin_trap();
    if (a.state != b.state || a.error != b.error || a.bodySize != b.bodySize) __builtin_trap();
    if (a.state == fl::HttpResponseParser::kBodyRead) {
        if (a.error != fl::HttpError::kNone || !a.body || a.bodySize == 0) __builtin_trap();
        if (static_cast<int64_t>(a.bodySize) > fl::HttpResponseParser::kMaxBodyBytes) __builtin_trap();
        if (a.body[a.bodySize] != '\0' || std::memcmp(a.body, b.body, a.bodySize) != 0) __builtin_trap();
    } else {
        if (a.state != fl::HttpResponseParser::kError || a.error == fl::HttpError::kNone || a.body) __builtin_trap();
    }
    return 0;
}
