// What every export works with: the options file "zedu.dat" of the host's program folder,
// the endpoint set chosen by the library's language, the library's module information and
// the per-call service context (product code and version from the parameter block, the
// stored account key, the admin values and the registry store).
#pragma once

#include "platform/registry.h"
#include "portico/ParamBlock.h"
#include "portico/PorticoStrings.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace fl::portico {

// The options file: sections in brackets, key = value lines, '#' starts a comment, a value
// may be in double quotes. Names match without regard to case; the first one wins.
class PorticoOptions {
public:
    static constexpr size_t kMaxFileBytes = 64 * 1024;
    // Missing or unreadable files give empty options (every default applies).
    static PorticoOptions Load(const std::string& path);
    static PorticoOptions Parse(std::string_view text);

    std::optional<std::string> Get(std::string_view section, std::string_view key) const;

private:
    std::map<std::string, std::string> values_;  // "SECTION\nKEY" upper-cased -> value
};

// The addresses of the services. The hosts are deployment values: [Server] JapaneseHost,
// OtherHost (the information and update services, plain HTTP) and JapaneseWebHost,
// OtherWebHost (the web pages, HTTPS) of the options file; a host may carry ":port".
struct Endpoints {
    static constexpr const char* kDefaultJapaneseHost = "zv.vantrel.co.jp";
    static constexpr const char* kDefaultOtherHost = "zv.vantrel.com";
    static constexpr const char* kDefaultJapaneseWebHost = "www.vantrel.co.jp";
    static constexpr const char* kDefaultOtherWebHost = "www.vantrel.com";

    bool japanese = true;
    std::string serviceHost;
    std::string webHost;

    // The set chosen by string 2 of the table ("ja" = the Japanese set).
    static Endpoints Choose(const PorticoOptions& options, StringTable table);
    std::string GetInfoAddress() const { return "http://" + serviceHost + "/v1.0/?file=GetInfo"; }
    std::string GetUpdateAddress() const { return "http://" + serviceHost + "/v1.0/?file=GetUpdate"; }
};

// Host names: letters, digits, '.', '-', ':' and IPv6 brackets only.
bool IsAcceptableHost(std::string_view host);

// The eight-digit "pvers" value of a dotted version: four components, "%02d" each.
std::string EightDigitVersion(std::string_view dotted);

// The library's own module name and ProductVersion (from its version block).
struct ModuleVersionInfo {
    std::string moduleName;
    std::string productVersion;
    // Of the module that holds this code.
    static ModuleVersionInfo OfThisLibrary();
};

// Registry keys of the library.
inline constexpr const char* kClientKey = "Software\\Vantrel\\ZvClient";

class ServiceContext {
public:
    // False in Valid() when the block's product code is empty, unterminated or not usable
    // as a registry key name, or its version is unterminated.
    ServiceContext(const _ZvParamBlock& block, platform::Registry& registry, PorticoOptions options,
                   StringTable table, const ModuleVersionInfo& module);

    bool Valid() const { return valid_; }
    const std::string& ProductCode() const { return productCode_; }
    const std::string& ProductVersion() const { return productVersion_; }
    std::string Pvers() const { return EightDigitVersion(productVersion_); }
    const std::string& AccountKey() const { return accountKey_; }
    const std::string& AdminId() const { return adminId_; }
    const std::string& AdminPass() const { return adminPass_; }
    const std::string& UserAgent() const { return userAgent_; }
    const Endpoints& Addresses() const { return endpoints_; }
    const PorticoOptions& Options() const { return options_; }
    StringTable Table() const { return table_; }
    platform::Registry& Store() const { return registry_; }
    // "Software\Vantrel\ZvClient\<product code>".
    std::string ProductKey() const { return std::string(kClientKey) + "\\" + productCode_; }

private:
    platform::Registry& registry_;
    PorticoOptions options_;
    StringTable table_;
    Endpoints endpoints_;
    bool valid_ = false;
    std::string productCode_, productVersion_, accountKey_, adminId_, adminPass_, userAgent_;
};

// Reads a zero-terminated field of at most `size` bytes; nullopt when it has no zero.
std::optional<std::string> FieldText(const char* field, size_t size);

}  // namespace fl::portico
