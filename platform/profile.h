// Private-profile (INI) files with the semantics programs expect from Windows:
// section and key names match without regard to case, the first match wins, blanks around
// names and values are dropped, one pair of enclosing quotes is removed, integers read like
// GetPrivateProfileInt. Writing changes only the line of the key (CR LF written) and keeps
// every other byte; the file is replaced atomically.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fl::platform {

// An INI text held in memory, for reading and for edits that keep every other byte.
class ProfileText {
public:
    ProfileText() = default;
    explicit ProfileText(std::string bytes);

    const std::string& bytes() const { return bytes_; }

    // The value of the first matching key in the first matching section.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

    // Sets a key: replaces the first matching key's line, or adds the key at the end of the
    // first matching section, or appends the section. False for names or values that the
    // format cannot hold (line breaks, "=" in a key, "]" in a section name, empty names).
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    // Removes the first matching key's line; true also when there was nothing to remove.
    bool RemoveKey(std::string_view section, std::string_view key);
    // Removes the first matching section with all its lines.
    bool RemoveSection(std::string_view section);

    // Names of the keys of the first matching section, in file order.
    std::vector<std::string> Keys(std::string_view section) const;

private:
    struct Line {
        size_t begin;    // first byte of the line
        size_t end;      // end of the content (before CR LF or LF)
        size_t next;     // first byte of the next line
        enum Kind { Other, Section, Key } kind;
        std::string name;  // section or key name, blanks removed
        size_t valueBegin = 0, valueEnd = 0;  // key lines: the value, blanks removed
    };
    void Parse();
    // Index of the first section header matching name, or npos.
    size_t FindSection(std::string_view section) const;
    // Index of the first key in the section starting at header index s, or npos.
    size_t FindKey(size_t s, std::string_view key) const;

    std::string bytes_;
    std::vector<Line> lines_;
};

// Largest file we read as a profile; anything bigger is treated as unreadable.
constexpr size_t kMaxProfileBytes = 16 * 1024 * 1024;

// GetPrivateProfileString: the value (or the default, trailing blanks removed), cut to
// bufferSize - 1 bytes as a caller's buffer of that size would hold it.
std::string ReadProfileString(const std::string& file, std::string_view section, std::string_view key,
                              std::string_view defaultValue, size_t bufferSize = 4096);

// GetPrivateProfileInt: a missing or empty value gives the default; otherwise leading
// blanks, an optional sign, and decimal digits (or "0x" hex) up to the first other byte;
// no digits at all give 0.
int ReadProfileInt(const std::string& file, std::string_view section, std::string_view key,
                   int defaultValue);
int ParseProfileInt(std::string_view text, int defaultValue);

// WritePrivateProfileString. A read-only file is not written (false). nullopt as value
// removes the key.
bool WriteProfileString(const std::string& file, std::string_view section, std::string_view key,
                        std::optional<std::string_view> value);

}  // namespace fl::platform
