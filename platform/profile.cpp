// Private-profile (INI) files.
#include "platform/profile.h"

#include "platform/codepage.h"
#include "platform/fs.h"

#include <cstdint>

namespace fl::platform {

namespace {

// This is the "not found" result of FindSection and FindKey.
constexpr size_t npos = static_cast<size_t>(-1);

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Only a–z are raised by 32; bytes 0x80 and above pass through unchanged.
unsigned char FoldAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

// Case-insensitive comparison that folds only single-byte characters: the second byte of a
// two-byte character may fall in the letter range and must compare exactly.
bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size();) {
        // The character length is taken from a alone. b is compared at the same offsets, which is
        // sound because a mismatch anywhere before this point has already returned.
        size_t n = CharLengthAt(a, i);
        if (n == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
        } else if (FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i]))) {
            return false;
        }
        i += n;
    }
    return true;
}

std::string_view Unquote(std::string_view v) {
    // Only a matching pair of quotes is removed: "'x\"" and a lone "\"" are returned as they are.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

// The text is parsed at construction, so lines_ always describes bytes_.
ProfileText::ProfileText(std::string bytes) : bytes_(std::move(bytes)) { Parse(); }

void ProfileText::Parse() {
    // Every edit changes bytes_ and then calls Parse again, because all Line offsets index into
    // bytes_ and become stale after any insert or erase.
    lines_.clear();
    size_t pos = 0;
    // A UTF-8 byte-order mark in front of the first line is not part of it.
    if (bytes_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
    while (pos < bytes_.size()) {
        size_t nl = bytes_.find('\n', pos);
        size_t next = nl == std::string::npos ? bytes_.size() : nl + 1;
        size_t end = nl == std::string::npos ? bytes_.size() : nl;
        if (end > pos && bytes_[end - 1] == '\r') --end;
        Line line{pos, end, next, Line::Other, {}};
        std::string_view content = Trim(std::string_view(bytes_).substr(pos, end - pos));
        if (!content.empty() && content.front() == '[') {
            size_t close = content.find(']');
            // Without a "]" the rest of the line is the name: "[Main" gives "Main". Text after the
            // "]" is ignored.
            std::string_view name = content.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
            line.kind = Line::Section;
            line.name = std::string(Trim(name));
        } else if (!content.empty() && content.front() != ';') {
            size_t eq = content.find('=');
            if (eq != std::string_view::npos) {
                line.kind = Line::Key;
                line.name = std::string(Trim(content.substr(0, eq)));
                std::string_view value = Trim(content.substr(eq + 1));
                // The value's position is recovered from the view's pointer, so valueBegin and
                // valueEnd index bytes_ directly.
                line.valueBegin = static_cast<size_t>(value.data() - bytes_.data());
                line.valueEnd = line.valueBegin + value.size();
            }
        }
        lines_.push_back(std::move(line));
        pos = next;
    }
}

size_t ProfileText::FindSection(std::string_view section) const {
    std::string_view want = Trim(section);
    // The scan is linear and returns the first hit, so later sections with the same name are never
    // reached.
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Line::Section && NamesEqual(lines_[i].name, want)) return i;
    }
    return npos;
}

size_t ProfileText::FindKey(size_t s, std::string_view key) const {
    std::string_view want = Trim(key);
    // The search stops at the next header. Keys above the first header belong to no section and
    // are never found.
    for (size_t i = s + 1; i < lines_.size() && lines_[i].kind != Line::Section; ++i) {
        if (lines_[i].kind == Line::Key && NamesEqual(lines_[i].name, want)) return i;
    }
    return npos;
}

std::optional<std::string> ProfileText::Find(std::string_view section, std::string_view key) const {
    size_t s = FindSection(section);
    if (s == npos) return std::nullopt;
    size_t k = FindKey(s, key);
    if (k == npos) return std::nullopt;
    const Line& l = lines_[k];
    // A raw value of "  \"a b\" " is trimmed by Parse and then unquoted, giving a b.
    return std::string(Unquote(std::string_view(bytes_).substr(l.valueBegin, l.valueEnd - l.valueBegin)));
}

std::vector<std::string> ProfileText::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    size_t s = FindSection(section);
    if (s == npos) return keys;
    for (size_t i = s + 1; i < lines_.size() && lines_[i].kind != Line::Section; ++i) {
        if (lines_[i].kind == Line::Key) keys.push_back(lines_[i].name);
    }
    return keys;
}

bool ProfileText::Set(std::string_view section, std::string_view key, std::string_view value) {
    std::string_view sec = Trim(section);
    std::string_view k = Trim(key);
    // A key starting with '[' or ';' would parse back as a header or a comment, and a ']' would
    // cut a section name short. The value itself is written as given, and a later Find trims
    // blanks and one pair of quotes from it.
    if (sec.empty() || k.empty() || HasLineBreak(sec) || HasLineBreak(k) || HasLineBreak(value) ||
        sec.find(']') != std::string_view::npos || k.find('=') != std::string_view::npos ||
        k.front() == '[' || k.front() == ';')
        return false;

    size_t s = FindSection(sec);
    if (s == npos) {
        std::string add;
        // When the file does not end with a line break, one is added first so the new header
        // starts on its own line.
        if (!bytes_.empty() && bytes_.back() != '\n') add += "\r\n";
        add.append("[").append(sec).append("]\r\n");
        add.append(k).append("=").append(value).append("\r\n");
        bytes_ += add;
        Parse();
        return true;
    }
    size_t ki = FindKey(s, k);
    if (ki != npos) {
        const Line& l = lines_[ki];
        // The whole line is rewritten with the stored name, keeping the existing spelling of the
        // key. Any original spacing or quotes are dropped, and the line ends in CR LF whatever the
        // file used before.
        std::string text = l.name + "=" + std::string(value) + "\r\n";
        bytes_.replace(l.begin, l.next - l.begin, text);
        Parse();
        return true;
    }
    // After the last line of the section that is not blank.
    size_t last = s;
    for (size_t i = s + 1; i < lines_.size() && lines_[i].kind != Line::Section; ++i) {
        if (!Trim(std::string_view(bytes_).substr(lines_[i].begin, lines_[i].end - lines_[i].begin)).empty())
            last = i;
    }
    const Line& l = lines_[last];
    std::string text;
    if (l.next == l.end) text += "\r\n";  // the file ended without a line break
    text += std::string(k) + "=" + std::string(value) + "\r\n";
    bytes_.insert(l.next, text);
    Parse();
    return true;
}

bool ProfileText::RemoveKey(std::string_view section, std::string_view key) {
    size_t s = FindSection(section);
    // A missing section or key counts as success.
    if (s == npos) return true;
    size_t k = FindKey(s, key);
    if (k == npos) return true;
    bytes_.erase(lines_[k].begin, lines_[k].next - lines_[k].begin);
    Parse();
    return true;
}

bool ProfileText::RemoveSection(std::string_view section) {
    size_t s = FindSection(section);
    if (s == npos) return true;
    size_t e = s + 1;
    while (e < lines_.size() && lines_[e].kind != Line::Section) ++e;
    // The section is erased from its header up to the next header, or to the end of the file,
    // including its comments and blank lines.
    size_t end = e < lines_.size() ? lines_[e].begin : bytes_.size();
    bytes_.erase(lines_[s].begin, end - lines_[s].begin);
    Parse();
    return true;
}

namespace {

std::optional<ProfileText> LoadProfile(const std::string& file) {
    auto bytes = ReadFileBytes(file, kMaxProfileBytes);
    if (!bytes) return std::nullopt;
    return ProfileText(std::string(bytes->begin(), bytes->end()));
}

}  // namespace

std::string ReadProfileString(const std::string& file, std::string_view section, std::string_view key,
                              std::string_view defaultValue, size_t bufferSize) {
    std::string value;
    auto text = LoadProfile(file);
    auto found = text ? text->Find(section, key) : std::nullopt;
    if (found) {
        value = std::move(*found);
    } else {
        std::string_view d = defaultValue;
        while (!d.empty() && d.back() == ' ') d.remove_suffix(1);
        value = std::string(d);
    }
    if (bufferSize == 0) return std::string();
    // With bufferSize 4096, at most 4095 bytes are returned; a bufferSize of 0 gives the empty
    // string.
    if (value.size() > bufferSize - 1) value.resize(bufferSize - 1);
    return value;
}

int ParseProfileInt(std::string_view text, int defaultValue) {
    if (text.empty()) return defaultValue;
    size_t i = 0;
    while (i < text.size() && (IsBlank(text[i]) || text[i] == '\n' || text[i] == '\r')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    unsigned base = 10;
    // "0x" is recognised only after the sign, so "-0x10" gives -16. "0x" with no digits after it
    // gives 0.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Like the system's parser, the value wraps at 32 bits instead of failing.
    uint32_t value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
        else break;
        // The value wraps modulo 2^32: "4294967297" gives 1.
        value = value * base + digit;
    }
    // Negation is also modular, so "-5" becomes 0xFFFFFFFB, and the cast turns it into -5.
    if (negative) value = 0u - value;
    return static_cast<int>(value);
}

int ReadProfileInt(const std::string& file, std::string_view section, std::string_view key,
                   int defaultValue) {
    auto text = LoadProfile(file);
    auto found = text ? text->Find(section, key) : std::nullopt;
    if (!found) return defaultValue;
    // A value that is found but empty gives the default, while "abc" gives 0.
    return ParseProfileInt(*found, defaultValue);
}

bool WriteProfileString(const std::string& file, std::string_view section, std::string_view key,
                        std::optional<std::string_view> value) {
    // A missing file starts as an empty text.
    ProfileText text;
    if (PathExists(file)) {
        if (IsReadOnly(file)) return false;
        auto loaded = LoadProfile(file);
        if (!loaded) return false;
        text = std::move(*loaded);
    }
    std::string before = text.bytes();
    bool ok = value ? text.Set(section, key, *value) : text.RemoveKey(section, key);
    if (!ok) return false;
    // The write is skipped only when nothing changed and the file exists. Removing a key from a
    // missing file still creates an empty file.
    if (text.bytes() == before && PathExists(file)) return true;
    return WriteFileAtomic(file, text.bytes());
}

}  // namespace fl::platform
