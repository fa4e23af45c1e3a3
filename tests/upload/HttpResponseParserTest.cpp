// The answer parser on whole answers, on every split into two pieces and byte by byte.
#include "upload/HttpResponseParser.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fl {
namespace {

// The outcome of one parse run. used sums what each Feed call reported consuming.
struct Parsed {
    int state = 0;
    HttpError error = HttpError::kNone;
    std::string body;  // with its terminating zero byte
    size_t used = 0;
};

// Feeds the answer in the pieces given by the split points, then ends the connection.
Parsed Parse(const std::string& answer, const std::vector<size_t>& splits) {
    // Split points must ascend and not pass the answer's size. Each one ends a piece, and the last
    // piece always runs to the end, even when it is empty. For example, splits {} give a single
    // feed of the whole answer. Finish marks the connection's end, which is how a short answer
    // becomes kConnectionClosed. The body is copied only when Body() is non-null.
    HttpResponseParser parser;
    Parsed parsed;
    size_t at = 0;
    auto feed = [&](size_t end) {
        // Feeds the bytes from `at` up to `end`, then moves `at` on, so the pieces are contiguous
        // and cover the answer exactly once.
        const auto* p = reinterpret_cast<const uint8_t*>(answer.data());
        parsed.used += parser.Feed(std::span<const uint8_t>(p + at, end - at));
        at = end;
    };
    for (size_t split : splits) feed(split);
    feed(answer.size());
    parser.Finish();
    parsed.state = parser.GetState();
    parsed.error = parser.Error();
    // BodySize()+1 bytes are copied, so the terminating zero the parser keeps after the body is
    // checked too.
    if (parser.Body()) parsed.body.assign(parser.Body(), parser.BodySize() + 1);
    return parsed;
}

// For example, EveryByte(4) gives {1, 2, 3}: four one-byte pieces. Sizes 0 and 1 give no splits.
std::vector<size_t> EveryByte(size_t size) {
    std::vector<size_t> splits;
    for (size_t i = 1; i < size; ++i) splits.push_back(i);
    return splits;
}

struct AnswerCase {
    const char* name;
    std::string answer;
    HttpError error;   // kNone: a complete answer
    std::string body;  // without the terminating zero
};

const std::string kOk = "HTTP/1.1 200 OK\r\n";

// Only status 200 passes. Content-Length needs ": " after its name, and a zero length counts as
// missing. 1048577 is already over the body limit. Extra bytes after the body do not change the
// result.
std::vector<AnswerCase> Cases() {
    return {
        {"lower-case header", kOk + "content-length: 5\r\n\r\nhello", HttpError::kNone, "hello"},
        {"LF alone ends lines", "HTTP/1.0 200 OK\nContent-Length: 3\n\nabc", HttpError::kNone, "abc"},
        {"bytes after the body are left", kOk + "Content-Length: 3\r\n\r\nabcdef", HttpError::kNone, "abc"},
        {"other headers around", kOk + "Server: x\r\nContent-Length: 2\r\nX-A: b\r\n\r\nok", HttpError::kNone, "ok"},
        {"302 with a body", "HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 5\r\n\r\nhello", HttpError::kStatusNotOk, ""},
        {"201 is not 200 OK", "HTTP/1.1 201 Created\r\nContent-Length: 5\r\n\r\nhello", HttpError::kStatusNotOk, ""},
        {"no Content-Length", kOk + "Connection: close\r\n\r\nhello", HttpError::kNoContentLength, ""},
        {"no space after the colon", kOk + "Content-Length:5\r\n\r\nhello", HttpError::kNoContentLength, ""},
        {"zero length", kOk + "Content-Length: 0\r\n\r\n", HttpError::kNoContentLength, ""},
        {"negative length", kOk + "Content-Length: -5\r\n\r\nhello", HttpError::kBadContentLength, ""},
        {"length with letters", kOk + "Content-Length: 5x\r\n\r\nhello", HttpError::kBadContentLength, ""},
        {"huge length", kOk + "Content-Length: 99999999999999999999999999\r\n\r\nhello", HttpError::kAnswerTooLarge, ""},
        {"length just above the limit", kOk + "Content-Length: 1048577\r\n\r\nhello", HttpError::kAnswerTooLarge, ""},
        {"body shorter than announced", kOk + "Content-Length: 10\r\n\r\nhello", HttpError::kConnectionClosed, ""},
        {"closed inside the header block", kOk + "Content-Length: 5\r\n", HttpError::kConnectionClosed, ""},
        {"nothing at all", "", HttpError::kConnectionClosed, ""},
    };
}

// Each answer is parsed whole, byte by byte, and once at every single split point. A 20-byte
// answer, for instance, gets 21 runs. Every run must match the whole parse in error and body. Only
// then is the whole parse held to the case: kBodyRead with body plus zero, or kError with no body.
TEST(HttpResponseParser, SameResultWhereverThePiecesEnd) {
    for (const AnswerCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const Parsed whole = Parse(c.answer, {});
        std::vector<std::vector<size_t>> splittings = {EveryByte(c.answer.size())};
        for (size_t i = 1; i < c.answer.size(); ++i) splittings.push_back({i});
        for (const auto& splits : splittings) {
            const Parsed parsed = Parse(c.answer, splits);
            ASSERT_EQ(parsed.error, whole.error);
            ASSERT_EQ(parsed.body, whole.body);
        }
        EXPECT_EQ(whole.error, c.error) << HttpErrorName(whole.error);
        if (c.error == HttpError::kNone) {
            EXPECT_EQ(whole.state, HttpResponseParser::kBodyRead);
            EXPECT_EQ(whole.body, c.body + std::string(1, '\0'));
        } else {
            EXPECT_EQ(whole.state, HttpResponseParser::kError);
            EXPECT_TRUE(whole.body.empty());
        }
    }
}

// The Feed results sum to the size less 3, because "def" lies past Content-Length 3 and is not
// consumed.
TEST(HttpResponseParser, LeavesTheBytesAfterTheBody) {
    const std::string answer = kOk + "Content-Length: 3\r\n\r\nabcdef";
    EXPECT_EQ(Parse(answer, {}).used, answer.size() - 3);
}

// No Finish is called, so kHeaderTooLong must come from Feed alone. The three cases are: a header
// line of kMaxLineBytes plus "X: "; a status line one byte over kMaxLineBytes; and 23-byte header
// lines until the block passes kMaxHeaderBytes. Each is fed in 1-byte pieces, 4096-byte pieces and
// whole. Feeding stops once Done() holds.
TEST(HttpResponseParser, BoundsWhatThePeerSends) {
    struct Case {
        const char* name;
        std::string answer;
    };
    const Case cases[] = {
        {"a header line without end", kOk + "X: " + std::string(HttpResponseParser::kMaxLineBytes, 'a')},
        {"a status line without end", std::string(HttpResponseParser::kMaxLineBytes + 1, 'a')},
        {"endless header lines", kOk + [] {
             std::string lines;
             while (lines.size() <= HttpResponseParser::kMaxHeaderBytes) lines += "X-Padding: 0123456789\r\n";
             return lines;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t piece : {size_t{1}, size_t{4096}, c.answer.size()}) {
            HttpResponseParser parser;
            const auto* p = reinterpret_cast<const uint8_t*>(c.answer.data());
            for (size_t at = 0; at < c.answer.size() && !parser.Done(); at += piece)
                parser.Feed(std::span<const uint8_t>(p + at, std::min(piece, c.answer.size() - at)));
            EXPECT_EQ(parser.Error(), HttpError::kHeaderTooLong);
        }
    }
}

// A body of exactly kMaxBodyBytes is accepted. Split points 100 and 5000 put one cut inside the
// head and one inside the body.
TEST(HttpResponseParser, BodyAtTheLimitIsRead) {
    const std::string body(HttpResponseParser::kMaxBodyBytes, 'x');
    const Parsed parsed = Parse(kOk + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body, {100, 5000});
    EXPECT_EQ(parsed.state, HttpResponseParser::kBodyRead);
    EXPECT_EQ(parsed.body.size(), body.size() + 1);
}

}  // namespace
}  // namespace fl
