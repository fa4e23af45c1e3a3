// The announcements of one product in the registry: under
// "Software\Vantrel\ZvClient\<product code>\Infomation" the highest number received (the
// key's default value) and the options "na", "ag", "de"; one subkey per announcement,
// named by its number text, with its read flag as default value and the text values "no",
// "sdate", "edate", "type", "comment", "url" and, after a successful download, "curl".
// Announcements are listed in the registry's order of their subkeys.
#pragma once

#include "platform/registry.h"
#include "portico/ServiceContext.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace fl::portico {

struct Announcement {
    std::string number, startDate, endDate, type, comment, url, contentPath;
    bool read = false;
};

class InformationStore {
public:
    // `options` gives the default of the new-arrival option.
    InformationStore(platform::Registry& registry, std::string productCode, const PorticoOptions& options);

    std::string Key() const;
    std::string AnnouncementKey(const std::string& number) const { return Key() + "\\" + number; }

    size_t Count();
    std::optional<Announcement> Read(size_t index);
    std::optional<std::string> NumberAt(size_t index);
    void MarkRead(size_t index);

    uint32_t HighestNumber();
    void SetHighestNumber(uint32_t n);
    bool NewArrivalOption();
    void SetNewArrivalOption(bool on);
    bool AutoFetchOption();
    void SetAutoFetchOption(bool on);
    bool ListVisibleOption();
    void SetListVisibleOption(bool on);

    // The list title of an announcement, as UTF-8: the line after the first rule line ("─"
    // or "━" followed by CR LF), else the comment's first line. nullopt past the end.
    std::optional<std::string> ListTitle(size_t index);

    // Opens the given address, or the announcement's "url" when none is given, after
    // expansion, through `open`; then marks the announcement read. Only http and https
    // addresses are opened. Returns the address opened (empty when none was).
    std::string OpenAddress(size_t index, const std::optional<std::string>& address,
                            const std::function<void(const std::string&)>& open, const std::string& productCode,
                            const std::string& pvers, const std::string& accountKey);

private:
    bool Option(const char* name, bool fallback);
    void SetOption(const char* name, bool on);

    platform::Registry& registry_;
    std::string productCode_;
    bool newArrivalDefault_;
};

// The list-title rule over a comment (UTF-8).
std::string ListTitleOfComment(const std::string& comment);

// Address expansion: "%s" takes the product code, the eight-digit version and the account
// key in that order, "%%" is "%", every other "%" stays as it is.
std::string ExpandAddress(const std::string& address, const std::string& productCode, const std::string& pvers,
                          const std::string& accountKey);

// Announcement texts arrive as the service sends them: UTF-8 is kept, anything else is read
// as code page 932.
std::string ToDisplayText(const std::string& bytes);

// True for an http or https address.
bool IsWebAddress(const std::string& address);

}  // namespace fl::portico
