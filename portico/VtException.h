// Errors raised inside the library: a numeric code that is also the number of the
// library's message string for it, and an optional text (an HTTP status, for example).
// They never leave the library: the exports turn them into result codes.
#pragma once

#include <exception>
#include <string>

namespace fl::portico {

// Codes used by the library itself.
enum VtCode : int {
    kVtCancelled = 2,
    kVtNoTempFile = 1010,
    kVtNoConnection = 1020,
    kVtServerError = 1030,
    kVtBadAnswer = 1040,
    kVtUnknown = 1000,
    kVtInternetUnexpected = 20000,
    kVtInternetOpen = 20001,
    kVtConnect = 20002,
    kVtRequest = 20003,
    kVtNotFound = 20004,
    kVtBadAddress = 20005,
};

class CVtException : public std::exception {
public:
    explicit CVtException(int code, std::string text = {}) : code_(code), text_(std::move(text)) {}
    int Code() const { return code_; }
    const std::string& Text() const { return text_; }
    const char* what() const noexcept override { return text_.c_str(); }

private:
    int code_;
    std::string text_;
};

class CVtInternetException : public CVtException {
public:
    using CVtException::CVtException;
};

}  // namespace fl::portico
