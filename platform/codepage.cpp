// Code page 932 conversions through iconv.
#include "platform/codepage.h"

#include <cerrno>
#include <iconv.h>

namespace fl::platform {

namespace {

// Converts with iconv; on an invalid or incomplete sequence either fails or, when lossy,
// writes '?' and skips one character of the input (judged by the source encoding).
std::optional<std::string> Convert(const char* to, const char* from, std::string_view in, bool lossy,
                                   bool fromCp932) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    out.reserve(in.size() * 3 / 2 + 4);
    char buf[1024];
    size_t pos = 0;
    bool ok = true;
    while (pos < in.size()) {
        char* src = const_cast<char*>(in.data() + pos);
        size_t srcLeft = in.size() - pos;
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        // iconv converts as much as fits into buf. The converted bytes are appended and pos is
        // recomputed from srcLeft, whether or not iconv stopped early.
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, static_cast<size_t>(dst - buf));
        pos = in.size() - srcLeft;
        if (r != static_cast<size_t>(-1)) continue;
        // E2BIG only means buf filled up, so the loop resumes at the new pos with an empty buffer.
        if (errno == E2BIG) continue;
        if (!lossy) {
            ok = false;
            break;
        }
        // EILSEQ or EINVAL: replace one source character.
        out.push_back('?');
        // CharLengthAt skips two bytes for a lead byte followed by another byte, otherwise one, so
        // a bad pair becomes a single '?'.
        if (fromCp932) {
            pos += CharLengthAt(in, pos);
        } else {
            unsigned char b = static_cast<unsigned char>(in[pos]);
            // The UTF-8 first byte gives the expected length: below 0xC0 one byte, 0xC0-0xDF two,
            // 0xE0-0xEF three, otherwise four; for example, 0xE3 expects three.
            size_t n = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            // never skip past a byte that is not a continuation byte
            size_t k = 1;
            // With 0xE3 followed by 0x41, k stops at 1, so the 'A' is converted on the next pass
            // and is not swallowed.
            while (k < n && pos + k < in.size() &&
                   (static_cast<unsigned char>(in[pos + k]) & 0xC0) == 0x80)
                ++k;
            pos += k;
        }
        // Resets the conversion state after a skipped character, so a half-read sequence does not
        // carry over.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // The flush call writes any closing sequence the target encoding needs. It runs only on
    // success, because a failed result is thrown away.
    if (ok) {
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        iconv(cd, nullptr, nullptr, &dst, &dstLeft);
        out.append(buf, static_cast<size_t>(dst - buf));
    }
    iconv_close(cd);
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace

size_t CharLengthAt(std::string_view s, size_t i) {
    if (i >= s.size()) return 0;
    // A lead byte in the last position counts as one byte, so the length never runs past the end.
    if (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) return 2;
    return 1;
}

size_t TruncateToCharBoundary(std::string_view s, size_t maxBytes) {
    if (s.size() <= maxBytes) return s.size();
    size_t i = 0;
    // Walks whole characters from the start, because in CP932 a trailing byte can also look like a
    // lead byte. For example, for the bytes 82 A0 41 with maxBytes 1, the two-byte character does
    // not fit and 0 is returned.
    while (i < s.size()) {
        size_t n = CharLengthAt(s, i);
        if (i + n > maxBytes) break;
        i += n;
    }
    return i;
}

std::optional<std::string> Cp932ToUtf8(std::string_view cp932) {
    return Convert("UTF-8", "CP932", cp932, false, true);
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
    return Convert("CP932", "UTF-8", utf8, false, false);
}

// If iconv_open fails, Convert returns nullopt even when lossy, and that becomes an empty string
// here.
std::string Cp932ToUtf8Lossy(std::string_view cp932) {
    return Convert("UTF-8", "CP932", cp932, true, true).value_or(std::string());
}

std::string Utf8ToCp932Lossy(std::string_view utf8) {
    return Convert("CP932", "UTF-8", utf8, true, false).value_or(std::string());
}

}  // namespace fl::platform
