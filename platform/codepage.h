// Code page 932 (Shift-JIS as Windows has it): the lead-byte rule and conversion to and
// from UTF-8. Text inside the model and files stays CP932 bytes; conversion happens at the
// edges (windows, terminal, glyph lookup).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fl::platform {

// True for the first byte of a two-byte character: 0x81-0x9F and 0xE0-0xFC.
// The half-width katakana 0xA1-0xDF are single-byte characters.
constexpr bool IsLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Byte length of the character that starts at s[i]: 2 for a lead byte followed by another
// byte, otherwise 1 (a lead byte at the very end counts as one byte).
size_t CharLengthAt(std::string_view s, size_t i);

// Largest length <= maxBytes that does not cut a two-byte character in half.
size_t TruncateToCharBoundary(std::string_view s, size_t maxBytes);

// Strict conversions: nullopt when the input holds a sequence that has no counterpart.
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// Lossy conversions for display: every unconvertible character becomes '?'.
std::string Cp932ToUtf8Lossy(std::string_view cp932);
std::string Utf8ToCp932Lossy(std::string_view utf8);

}  // namespace fl::platform
