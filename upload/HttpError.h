// Why a connection, a request or an answer of the upload's HTTP client failed.
#pragma once

namespace fl {

enum class HttpError {
    kNone = 0,
    kNoSocket,           // the socket could not be created
    kBadPort,            // a port outside 1 ... 65535
    kLookupFailed,       // the host name has no IPv4 address
    kConnectFailed,      // the server refused or could not be reached
    kNotConnected,       // a write or read without a connection
    kCancelled,          // the user pressed Cancel during a wait
    kQuit,               // the application was asked to quit during a wait
    kSendFailed,
    kReceiveFailed,
    kConnectionClosed,   // the answer ended before it was complete
    kStatusNotOk,        // the status line does not hold "200 OK"
    kNoContentLength,    // no usable non-zero Content-Length header
    kBadContentLength,   // a Content-Length that is not a decimal number
    kAnswerTooLarge,     // a body above the limit for an order answer
    kHeaderTooLong,      // a header line or the header block above its limit
};

// A short English name, for diagnostics and test output.
const char* HttpErrorName(HttpError error);

}  // namespace fl
