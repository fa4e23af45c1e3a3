// The services' answer format: elements written "<name>value</name>", nested at most one
// level (an "information" or "update" element holds the fields of one entry). Lookups
// follow the services' rules exactly: no trimming, no entity decoding, a missing tag gives
// empty text. The answer is bounded; a lookup never reads outside it, whatever the bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fl::portico {

class TagAnswer {
public:
    // Longest answer a service may send, and most entries taken from one answer.
    static constexpr size_t kMaxAnswerBytes = 1u << 20;
    static constexpr size_t kMaxEntries = 200;

    // An answer over the given text (kept by reference); Usable() is false when it is
    // empty or longer than kMaxAnswerBytes.
    explicit TagAnswer(std::string_view text) : text_(text) {}
    bool Usable() const { return !text_.empty() && text_.size() <= kMaxAnswerBytes; }

    // The value of occurrence k of name inside text: skip k closing tags (continuing after
    // each at its position plus the length of the opening tag), then take the text between
    // the next opening tag and the next closing tag searched from the same place. Empty when
    // a tag is missing or the closing tag comes before the opening tag's end.
    static std::string_view Value(std::string_view text, std::string_view name, size_t occurrence);

    // The number of closing tags of name in the whole answer, at most kMaxEntries.
    size_t Count(std::string_view name) const;
    // Value of name, occurrence k, in the whole answer.
    std::string_view Value(std::string_view name, size_t occurrence) const { return Value(text_, name, occurrence); }
    // Field f of entry i: the value of entry occurrence i, then f occurrence 0 inside it.
    std::string_view Field(std::string_view entry, size_t index, std::string_view field) const;

private:
    std::string_view text_;
};

// The leading decimal number of a text (digits only, at most 9 of them count); 0 when the
// text does not start with a digit. Used for entry numbers and result codes.
long LeadingNumber(std::string_view text);

// A text lower-cased in ASCII.
std::string LowerAscii(std::string_view text);

}  // namespace fl::portico
