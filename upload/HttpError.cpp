// Names of the HTTP client's failure reasons.
#include "upload/HttpError.h"

namespace fl {

// Each failure reason maps to a fixed string literal, so the returned pointer stays valid for the
// life of the program. The switch has a case for each of the sixteen enumerators.
const char* HttpErrorName(HttpError error) {
    switch (error) {
    case HttpError::kNone: return "none";
    case HttpError::kNoSocket: return "no socket";
    case HttpError::kBadPort: return "bad port";
    case HttpError::kLookupFailed: return "host name not found";
    case HttpError::kConnectFailed: return "connect failed";
    case HttpError::kNotConnected: return "not connected";
    case HttpError::kCancelled: return "cancelled";
    case HttpError::kQuit: return "quit requested";
    case HttpError::kSendFailed: return "send failed";
    case HttpError::kReceiveFailed: return "receive failed";
    case HttpError::kConnectionClosed: return "connection closed early";
    case HttpError::kStatusNotOk: return "status not 200 OK";
    case HttpError::kNoContentLength: return "no content length";
    case HttpError::kBadContentLength: return "bad content length";
    case HttpError::kAnswerTooLarge: return "answer too large";
    case HttpError::kHeaderTooLong: return "header too long";
    }
    // Reached only by a value that matches no case, such as an integer outside the enumeration
    // cast to HttpError.
    return "unknown";
}

}  // namespace fl
