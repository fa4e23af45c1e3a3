// The announcement store.
#include "portico/InformationStore.h"

#include "platform/codepage.h"
#include "portico/TagAnswer.h"

#include <algorithm>

namespace fl::portico {

namespace {

// Checks lead-byte classes and that each continuation byte has the form 10xxxxxx. For example, C3
// A9 passes, while a lone A9, or C0 or C1 as a lead byte, fails.
bool IsValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        if (c < 0x80) n = 0;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2) n = 1;
        else if ((c & 0xF0) == 0xE0) n = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4) n = 3;
        else return false;
        // A sequence cut short at the end fails. For example, a final C3 has i + 1 == size.
        if (n > 0 && i + n >= s.size()) return false;
        for (size_t k = 1; k <= n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += n + 1;
    }
    return true;
}

// A value that is missing becomes an empty string.
std::string Text(platform::Registry& registry, const std::string& key, const char* name) {
    const std::optional<platform::RegValue> value = registry.GetValue(key, name);
    return value ? value->Text() : std::string();
}

}  // namespace

std::string ToDisplayText(const std::string& bytes) {
    // Valid UTF-8 is returned unchanged. Anything else is treated as code page 932 and converted
    // lossily.
    return IsValidUtf8(bytes) ? bytes : platform::Cp932ToUtf8Lossy(bytes);
}

bool IsWebAddress(const std::string& address) {
    const std::string lower = LowerAscii(address.substr(0, 8));
    return lower.starts_with("http://") || lower.starts_with("https://");
}

InformationStore::InformationStore(platform::Registry& registry, std::string productCode,
                                   const PorticoOptions& options)
    : registry_(registry), productCode_(std::move(productCode)),
      newArrivalDefault_(options.Get("Info", "Info_NewArrivalAutoOpen").value_or("0") == "1") {}

std::string InformationStore::Key() const { return std::string(kClientKey) + "\\" + productCode_ + "\\Infomation"; }

size_t InformationStore::Count() { return registry_.SubKeyCount(Key()); }

// Subkeys are enumerated by position, in whatever order the registry returns them.
std::optional<std::string> InformationStore::NumberAt(size_t index) { return registry_.EnumSubKey(Key(), index); }

std::optional<Announcement> InformationStore::Read(size_t index) {
    const std::optional<std::string> name = NumberAt(index);
    if (!name) return std::nullopt;
    const std::string key = AnnouncementKey(*name);
    Announcement a;
    a.number = Text(registry_, key, "no");
    a.startDate = Text(registry_, key, "sdate");
    a.endDate = Text(registry_, key, "edate");
    a.type = Text(registry_, key, "type");
    a.comment = Text(registry_, key, "comment");
    a.url = Text(registry_, key, "url");
    a.contentPath = Text(registry_, key, "curl");
    const std::optional<platform::RegValue> flag = registry_.GetValue(key, "");
    // The subkey's default value is the read flag; a missing or zero value means unread.
    a.read = flag && flag->Number().value_or(0) != 0;
    return a;
}

void InformationStore::MarkRead(size_t index) {
    // An index past the end does nothing.
    if (const std::optional<std::string> name = NumberAt(index)) registry_.SetBinaryNumber(AnnouncementKey(*name), "", 1);
}

uint32_t InformationStore::HighestNumber() {
    const std::optional<platform::RegValue> value = registry_.GetValue(Key(), "");
    // The highest number is the default value of the product key; it is 0 when missing or not a
    // number.
    return value ? value->Number().value_or(0) : 0;
}

void InformationStore::SetHighestNumber(uint32_t n) { registry_.SetBinaryNumber(Key(), "", n); }

bool InformationStore::Option(const char* name, bool fallback) {
    const std::optional<platform::RegValue> value = registry_.GetValue(Key(), name);
    // A value that is missing or not a number gives the fallback.
    if (!value || !value->Number()) return fallback;
    return *value->Number() != 0;
}

void InformationStore::SetOption(const char* name, bool on) { registry_.SetBinaryNumber(Key(), name, on ? 1 : 0); }

bool InformationStore::NewArrivalOption() { return Option("na", newArrivalDefault_); }
void InformationStore::SetNewArrivalOption(bool on) { SetOption("na", on); }
// Automatic fetching and the list default to on. The new-arrival option defaults to the options
// file setting.
bool InformationStore::AutoFetchOption() { return Option("ag", true); }
void InformationStore::SetAutoFetchOption(bool on) { SetOption("ag", on); }
bool InformationStore::ListVisibleOption() { return Option("de", true); }
void InformationStore::SetListVisibleOption(bool on) { SetOption("de", on); }

std::string ListTitleOfComment(const std::string& comment) {
    static const std::string kThin = "\xE2\x94\x80\r\n";   // "─"
    static const std::string kThick = "\xE2\x94\x81\r\n";  // "━"
    const size_t thin = comment.find(kThin);
    const size_t thick = comment.find(kThick);
    // The earlier of the two rules is used. npos is the largest size_t, so the minimum is npos
    // only when neither rule appears. Both markers have the same length, so kThin.size() works for
    // either.
    const size_t rule = std::min(thin, thick);
    if (rule != std::string::npos) {
        const size_t start = rule + kThin.size();
        // The title is the line after the rule. For example, "Head\r\n─\r\nTitle\r\nbody" gives
        // "Title". With no later CRLF, the rest of the text is taken.
        const std::string title = comment.substr(start, comment.find("\r\n", start) - start);
        if (!title.empty()) return title;
    }
    // If there is no rule or the title is empty, the first line is used; text without CRLF is
    // returned whole.
    return comment.substr(0, comment.find("\r\n"));
}

std::optional<std::string> InformationStore::ListTitle(size_t index) {
    const std::optional<Announcement> a = Read(index);
    if (!a) return std::nullopt;
    return ListTitleOfComment(ToDisplayText(a->comment));
}

// The first three "%s" are replaced in turn by productCode, pvers and accountKey, and "%%" becomes
// "%". For example, "p=%s&v=%s%%" with X and 2 gives "p=X&v=2%". A fourth "%s" and any other "%"
// stay literal.
std::string ExpandAddress(const std::string& address, const std::string& productCode, const std::string& pvers,
                          const std::string& accountKey) {
    const std::string* values[] = {&productCode, &pvers, &accountKey};
    size_t used = 0;
    std::string out;
    for (size_t i = 0; i < address.size(); ++i) {
        if (address[i] == '%' && i + 1 < address.size()) {
            if (address[i + 1] == 's' && used < 3) {
                out += *values[used++];
                ++i;
                continue;
            }
            if (address[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += address[i];
    }
    return out;
}

std::string InformationStore::OpenAddress(size_t index, const std::optional<std::string>& address,
                                          const std::function<void(const std::string&)>& open,
                                          const std::string& productCode, const std::string& pvers,
                                          const std::string& accountKey) {
    std::string target;
    // An explicit address overrides the announcement's stored url.
    if (address) {
        target = *address;
    } else if (const std::optional<Announcement> a = Read(index)) {
        target = a->url;
    }
    std::string opened;
    if (!target.empty()) {
        target = ExpandAddress(target, productCode, pvers, accountKey);
        // Only http or https addresses are handed to open, and only when a callback is given.
        // Otherwise the result stays empty.
        if (IsWebAddress(target) && open) {
            open(target);
            opened = target;
        }
    }
    // The announcement is marked read even when nothing was opened or the index had no entry.
    MarkRead(index);
    return opened;
}

}  // namespace fl::portico
