// Incremental reading of the upload answer.
#include "upload/HttpResponseParser.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace fl {

namespace {

// The text may appear anywhere in the upper-cased status line. "HTTP/1.1 200 OK" passes, and so
// does any other line that holds this text.
constexpr std::string_view kStatusOk = "200 OK";
// Compared with the start of an upper-cased line, so "content-length: 12" matches.
// "Content-Length:12", with no space, is skipped as some other header, and the answer later fails
// for lack of a length.
constexpr std::string_view kContentLength = "CONTENT-LENGTH: ";

void ToUpperAscii(std::string& s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The header's value: blanks, decimal digits, blanks. Values beyond the body limit are
// reported as limit + 1 so that no arithmetic can overflow.
HttpError ParseLength(std::string_view text, int64_t& value) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    const size_t digitsStart = i;
    value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Digits stop adding once the value passes kMaxBodyBytes (1048576), so a long digit string
        // ends above the limit, at no more than about ten times it, and int64_t never overflows.
        if (value <= HttpResponseParser::kMaxBodyBytes) value = value * 10 + (text[i] - '0');
        ++i;
    }
    // An empty value, or one such as " abc" with no leading digit, fails here. "12x" fails at the
    // end check instead.
    if (i == digitsStart) return HttpError::kBadContentLength;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i != text.size()) return HttpError::kBadContentLength;
    return HttpError::kNone;
}

}  // namespace

// Header bytes are gathered a line at a time into line_ until an LF arrives. Once the blank line
// sets kHeadersComplete, the same loop copies body bytes into body_ until exactly contentLength_
// are held. The loop stops as soon as Done(), so bytes past the body are not counted in the return
// value.
size_t HttpResponseParser::Feed(std::span<const uint8_t> bytes) {
    // After the body or an error no input is taken, and 0 tells the caller that nothing was used.
    if (Done()) return 0;
    if (state_ == kIdle) state_ = kReadingHeaders;
    const char* data = reinterpret_cast<const char*>(bytes.data());
    size_t used = 0;
    while (used < bytes.size() && !Done()) {
        const size_t left = bytes.size() - used;
        if (state_ == kReadingHeaders) {
            const void* lf = std::memchr(data + used, '\n', left);
            const size_t take = lf ? static_cast<size_t>(static_cast<const char*>(lf) - (data + used)) : left;
            // Checked before appending, so line_ never grows past kMaxLineBytes. The +1 counts the
            // LF that will end the line, and headerBytes_ counts only completed lines.
            if (line_.size() + take > kMaxLineBytes || headerBytes_ + take + 1 > kMaxHeaderBytes) {
                Abort(HttpError::kHeaderTooLong);
                break;
            }
            line_.append(data + used, take);
            used += take;
            // The piece ended mid-line. The partial line stays in line_ and the next Feed
            // continues it, which rejoins a header split across pieces.
            if (!lf) break;
            ++used;  // the LF
            headerBytes_ += line_.size() + 1;
            TakeLine();
            continue;
        }
        // kHeadersComplete: the body.
        const size_t want = static_cast<size_t>(contentLength_) - bodyFill_;
        const size_t take = std::min(want, left);
        std::memcpy(body_.data() + bodyFill_, data + used, take);
        bodyFill_ += take;
        used += take;
        if (bodyFill_ == static_cast<size_t>(contentLength_)) state_ = kBodyRead;
    }
    return used;
}

void HttpResponseParser::TakeLine() {
    // Only a CR directly before the LF is dropped, so lines ending in CR LF and in LF alone read
    // the same.
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    ToUpperAscii(line_);
    if (!statusLineSeen_) {
        statusLineSeen_ = true;
        if (line_.find(kStatusOk) == std::string::npos) Abort(HttpError::kStatusNotOk);
        line_.clear();
        return;
    }
    // The first line always goes to the status check above, so a blank line here can only end the
    // header block.
    if (line_.empty()) {
        HeadersEnded();
        return;
    }
    if (line_.starts_with(kContentLength)) {
        int64_t value = 0;
        const HttpError error = ParseLength(std::string_view(line_).substr(kContentLength.size()), value);
        if (error != HttpError::kNone) {
            Abort(error);
        } else if (value > kMaxBodyBytes) {
            Abort(HttpError::kAnswerTooLarge);
        } else {
            contentLength_ = value;
        }
    }
    line_.clear();
}

void HttpResponseParser::HeadersEnded() {
    // Zero means that no header was accepted, or that the header said 0. Either way there is no
    // body to read, and the answer fails.
    if (contentLength_ == 0) {
        Abort(HttpError::kNoContentLength);
        return;
    }
    // Allocated only now that the length is known to lie between 1 and kMaxBodyBytes. The extra
    // zero byte lets Body() be read as a C string.
    body_.assign(static_cast<size_t>(contentLength_) + 1, '\0');
    bodyFill_ = 0;
    state_ = kHeadersComplete;
}

void HttpResponseParser::Finish() {
    // Called when the peer closes the connection. A finished answer keeps its result; anything
    // earlier becomes kConnectionClosed.
    if (!Done()) Abort(HttpError::kConnectionClosed);
}

// Frees the buffers' memory, not just their contents, so a failed answer does not hold a body of
// up to a megabyte. Body() returns null from now on.
void HttpResponseParser::Abort(HttpError error) {
    state_ = kError;
    error_ = error;
    line_.clear();
    line_.shrink_to_fit();
    body_.clear();
    body_.shrink_to_fit();
}

}  // namespace fl
