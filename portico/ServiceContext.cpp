// Options file, endpoints, module information and the per-call service context.
#include "portico/ServiceContext.h"

#include "platform/version_info.h"
#include "portico/TagAnswer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fstream>

namespace fl::portico {

namespace {

// Upper-cases ASCII letters only. Other bytes, including UTF-8 sequences, pass through unchanged,
// so section and key names match without regard to case only in their ASCII letters.
std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// A trailing CR is stripped along with blanks, so options files with CR LF line ends parse the
// same as LF ones.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A missing registry value gives an empty string, so an absent "lkey" and an empty one look the
// same to the context.
std::string TextValue(platform::Registry& registry, const std::string& key, const char* name) {
    const std::optional<platform::RegValue> value = registry.GetValue(key, name);
    return value ? value->Text() : std::string();
}

}  // namespace

// Reads one byte more than the limit. Getting that extra byte means the file is too large, and the
// whole file is then ignored rather than parsed in part; for example, a 65537-byte file gives
// empty options.
PorticoOptions PorticoOptions::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string text(kMaxFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    const size_t got = static_cast<size_t>(in.gcount());
    if (got > kMaxFileBytes) return {};
    text.resize(got);
    return Parse(text);
}

// Works line by line, and a last line without '\n' is still handled. Keys before any section line
// are stored under the empty section, as "\nKEY".
PorticoOptions PorticoOptions::Parse(std::string_view text) {
    PorticoOptions options;
    std::string section;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // With no newline left, the rest of the text is the last line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        line = Trim(line);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            // "[ server ]" becomes "SERVER". A '[' line with no ']' is skipped, and the previous
            // section stays in force.
            if (close != std::string_view::npos) section = Upper(Trim(line.substr(1, close - 1)));
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, equals));
        std::string_view value = Trim(line.substr(equals + 1));
        // A quoted value runs to the next quote, and a '#' inside it is kept: Host = "a#b" x gives
        // a#b. With no closing quote, the value is the rest of the line.
        if (!value.empty() && value.front() == '"') {
            const size_t closing = value.find('"', 1);
            value = closing == std::string_view::npos ? value.substr(1) : value.substr(1, closing - 1);
        } else {
            // Unquoted, a '#' anywhere ends the value: JapaneseHost = h # note gives h.
            value = Trim(value.substr(0, value.find('#')));
        }
        if (key.empty()) continue;
        options.values_.emplace(section + "\n" + Upper(key), std::string(value));  // the first one wins
    }
    return options;
}

// Both parts are upper-cased, so Get("Server", "JapaneseHost") finds "japanesehost=" under
// "[SERVER]".
std::optional<std::string> PorticoOptions::Get(std::string_view section, std::string_view key) const {
    const auto found = values_.find(Upper(section) + "\n" + Upper(key));
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

bool IsAcceptableHost(std::string_view host) {
    if (host.empty() || host.size() > 255) return false;
    return std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
               c == ':' || c == '[' || c == ']';
    });
}

// Each host falls back to its default when the option is missing or rejected. For example,
// JapaneseHost = bad host gives kDefaultJapaneseHost.
Endpoints Endpoints::Choose(const PorticoOptions& options, StringTable table) {
    Endpoints e;
    e.japanese = LoadString(kStrLanguage, table) == "ja";
    auto host = [&](const char* key, const char* fallback) {
        const std::optional<std::string> value = options.Get("Server", key);
        return value && IsAcceptableHost(*value) ? *value : std::string(fallback);
    };
    e.serviceHost = e.japanese ? host("JapaneseHost", kDefaultJapaneseHost) : host("OtherHost", kDefaultOtherHost);
    e.webHost = e.japanese ? host("JapaneseWebHost", kDefaultJapaneseWebHost)
                           : host("OtherWebHost", kDefaultOtherWebHost);
    return e;
}

std::string EightDigitVersion(std::string_view dotted) {
    int parts[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && !dotted.empty(); ++i) {
        const size_t dot = dotted.find('.');
        // Two digits are what the format holds; more would lengthen the value.
        parts[i] = static_cast<int>(std::min<long>(LeadingNumber(dotted.substr(0, dot)), 99));
        if (dot == std::string_view::npos) break;
        dotted.remove_prefix(dot + 1);
    }
    // Each part is between 0 and 99, so the result is always eight digits, and 16 bytes leave room
    // for the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d%02d", parts[0], parts[1], parts[2], parts[3]);
    return text;
}

// dladdr on a function of this code finds the file that holds it. The module name is the file name
// up to its first '.', so "/usr/lib/libzv.so.1" gives "libzv". If the lookup fails, both fields
// stay empty.
ModuleVersionInfo ModuleVersionInfo::OfThisLibrary() {
    ModuleVersionInfo info;
    Dl_info where{};
    if (::dladdr(reinterpret_cast<void*>(&ModuleVersionInfo::OfThisLibrary), &where) == 0 || !where.dli_fname)
        return info;
    std::string path = where.dli_fname;
    std::string name = path.substr(path.rfind('/') + 1);
    name = name.substr(0, name.find('.'));
    info.moduleName = name;
    if (const std::optional<platform::VersionBlock> block = platform::VersionBlock::ReadFromFile(path)) {
        const std::string translation = block->Query("\\VarFileInfo\\Translation").value_or("");
        // The first eight characters of the translation value name the StringFileInfo block that
        // is queried; a shorter value leaves productVersion empty.
        if (translation.size() >= 8) {
            info.productVersion =
                block->Query("\\StringFileInfo\\" + translation.substr(0, 8) + "\\ProductVersion").value_or("");
        }
    }
    return info;
}

// Stops at the first zero. A field that uses all `size` bytes with no zero gives nullopt, so the
// read never goes past the field.
std::optional<std::string> FieldText(const char* field, size_t size) {
    const void* zero = std::memchr(field, 0, size);
    if (!zero) return std::nullopt;
    return std::string(field, static_cast<const char*>(zero));
}

// endpoints_ is built from options_ after the move. This works only because options_ is declared
// before endpoints_; reordering those members would let Choose read a moved-from value.
ServiceContext::ServiceContext(const _ZvParamBlock& block, platform::Registry& registry, PorticoOptions options,
                               StringTable table, const ModuleVersionInfo& module)
    : registry_(registry), options_(std::move(options)), table_(table), endpoints_(Endpoints::Choose(options_, table)) {
    const std::optional<std::string> code = FieldText(block.productCode, sizeof block.productCode);
    const std::optional<std::string> version = FieldText(block.productVersion, sizeof block.productVersion);
    // On this early return valid_ stays false and every string stays empty.
    if (!code || !version || !platform::Registry::IsValidSubKeyName(*code)) return;
    productCode_ = *code;
    productVersion_ = *version;
    // The account key is read from the product's own key, while the admin values come from the
    // shared client key.
    accountKey_ = TextValue(registry_, ProductKey(), "lkey");
    adminId_ = TextValue(registry_, kClientKey, "adminid");
    adminPass_ = TextValue(registry_, kClientKey, "adminpass");
    std::string agent = productCode_ + "/" + productVersion_ + "(" + module.moduleName + "/" + module.productVersion + ")";
    // No blanks, and nothing that could end the header line.
    agent.erase(std::remove_if(agent.begin(), agent.end(),
                               [](char c) { return c == ' ' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }),
                agent.end());
    userAgent_ = agent;
    // valid_ is set last, only once every field has been filled.
    valid_ = true;
}

}  // namespace fl::portico
