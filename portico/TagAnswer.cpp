// Tag lookups over a service answer.
#include "portico/TagAnswer.h"

namespace fl::portico {

namespace {

// Tags are built in a fixed buffer: names are short constants of the services.
constexpr size_t kMaxNameBytes = 64;

}  // namespace

// Traced on "<i>a</i><i>b</i>" with occurrence 1: the first "</i>" is at 4, so the search resumes
// at 4+3=7. The next "<i>" is at 8 and the next "</i>" at 12, so the value starts at 11 and is
// "b".
std::string_view TagAnswer::Value(std::string_view text, std::string_view name, size_t occurrence) {
    if (name.empty() || name.size() > kMaxNameBytes) return {};
    const std::string open = "<" + std::string(name) + ">";
    const std::string close = "</" + std::string(name) + ">";
    size_t from = 0;
    for (size_t k = 0; k < occurrence; ++k) {
        const size_t found = text.find(close, from);
        if (found == std::string_view::npos) return {};
        from = found + open.size();
    }
    if (from > text.size()) return {};
    const size_t opening = text.find(open, from);
    const size_t closing = text.find(close, from);
    if (opening == std::string_view::npos || closing == std::string_view::npos) return {};
    const size_t start = opening + open.size();
    // A closing tag found before the opening tag's end, as in "</i><i>", gives empty text instead
    // of a reversed range.
    if (closing < start) return {};
    return text.substr(start, closing - start);
}

// Counts closing tags that do not overlap and stops at kMaxEntries, so an answer with 250 entries
// reports 200.
size_t TagAnswer::Count(std::string_view name) const {
    if (!Usable() || name.empty() || name.size() > kMaxNameBytes) return 0;
    const std::string close = "</" + std::string(name) + ">";
    size_t count = 0;
    for (size_t at = text_.find(close); at != std::string_view::npos && count < kMaxEntries;
         at = text_.find(close, at + close.size())) {
        ++count;
    }
    return count;
}

// The field is searched only inside the entry's own text, so a field of the next entry is never
// taken. An empty or missing entry gives empty text for every field.
std::string_view TagAnswer::Field(std::string_view entry, size_t index, std::string_view field) const {
    if (!Usable()) return {};
    const std::string_view value = Value(text_, entry, index);
    if (value.empty()) return {};
    return Value(value, field, 0);
}

// "0042ab" gives 42, and "1234567890" gives 123456789. The nine-digit cap keeps the value within
// 999999999, which fits even a 32-bit long.
long LeadingNumber(std::string_view text) {
    long value = 0;
    for (size_t i = 0; i < text.size() && i < 9 && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// Bytes outside 'A' to 'Z', including non-ASCII ones, are copied unchanged.
std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace fl::portico
