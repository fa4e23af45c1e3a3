// The information request, the store step and the purge.
#include "portico/InformationRequest.h"

#include "platform/paths.h"
#include "portico/Connection.h"
#include "portico/TagAnswer.h"
#include "portico/VtInternet.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace fl::portico {

namespace {

// Each name is both the tag read from an entry and the registry value name it is stored under.
// Index 0, "no", also names the subkey.
constexpr const char* kFields[] = {"no", "sdate", "edate", "type", "comment", "url"};

// Creates each prefix of the path in turn. Starting the search at 1 skips a leading slash, so
// "/a/b" creates "/a" and then "/a/b". Folders that already exist are accepted, and new ones get
// mode 0700.
bool MakeFolders(const std::string& folder) {
    for (size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (at == std::string::npos) return true;
    }
}

// Checks that count characters starting at at are ASCII digits. It does no bounds check, so the
// caller checks the length first.
bool TwoOrFourDigits(const std::string& s, size_t at, size_t count) {
    for (size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
    }
    return true;
}

}  // namespace

std::string ContentFolderOf(const std::string& productCode) {
    // Falls back to /tmp when no data folder is known.
    return platform::ApplicationDataFolder().value_or("/tmp") + "/Vantrel/ZvClient/" + productCode;
}

// The separators at positions 4 and 7 are not checked, so "YYYY-MM-DD" and "YYYY/MM/DD" both
// parse. Extra characters after the tenth are ignored.
std::optional<std::time_t> EndDateMidnight(const std::string& edate) {
    if (edate.size() < 10 || !TwoOrFourDigits(edate, 0, 4) || !TwoOrFourDigits(edate, 5, 2) ||
        !TwoOrFourDigits(edate, 8, 2))
        return std::nullopt;
    std::tm date{};
    date.tm_year = std::atoi(edate.substr(0, 4).c_str()) - 1900;
    date.tm_mon = std::atoi(edate.substr(5, 2).c_str()) - 1;
    date.tm_mday = std::atoi(edate.substr(8, 2).c_str());
    // Years before 1970 are rejected. A day 31 in a 30-day month passes this check, and mktime
    // then rolls it into the next month.
    if (date.tm_year < 70 || date.tm_mon < 0 || date.tm_mon > 11 || date.tm_mday < 1 || date.tm_mday > 31)
        return std::nullopt;
    // -1 lets mktime decide whether daylight saving time applies on that date.
    date.tm_isdst = -1;
    const std::time_t t = std::mktime(&date);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return t;
}

InformationRequest::InformationRequest(ServiceContext& context, std::string contentFolder)
    : context_(context), store_(context.Store(), context.ProductCode(), context.Options()),
      contentFolder_(std::move(contentFolder)) {}

std::string InformationRequest::Body() {
    // Values are joined as they stand, and "no" is 0 when no highest number is stored yet.
    return "pcode=" + context_.ProductCode() + "&pvers=" + context_.Pvers() + "&lkey=" + context_.AccountKey() +
           "&no=" + std::to_string(store_.HighestNumber()) + "&adminid=" + context_.AdminId() +
           "&adminpass=" + context_.AdminPass();
}

bool InformationRequest::FetchInformation() {
    try {
        // The connection test comes first, so nothing is sent while offline. Only CVtException is
        // turned into false here.
        if (!IsConnected()) throw CVtException(kVtNoConnection);
        CVtInternet::SetAgentName(context_.UserAgent());
        // The answer is collected only up to TagAnswer::kMaxAnswerBytes.
        TextSink answer(TagAnswer::kMaxAnswerBytes);
        CVtInternet().HttpPostForm(context_.Addresses().GetInfoAddress(), answer, Body(), nullptr);
        if (answer.Text().empty()) throw CVtException(kVtBadAnswer);
        return ProcessAnswer(answer.Text());
    } catch (const CVtException&) {
        return false;
    }
}

bool InformationRequest::ProcessAnswer(const std::string& text) {
    const TagAnswer answer(text);
    if (!answer.Usable()) return false;
    // Only the result "0" counts as success, compared after lowercasing.
    const std::string result = LowerAscii(answer.Value("result", 0));
    const size_t count = answer.Count("information");
    if (result != "0" || count == 0) return false;
    // Every announcement is stored before the single purge, which runs only on this success path.
    for (size_t i = 0; i < count; ++i) Store(std::string(answer.Value("information", i)));
    Purge();
    return true;
}

void InformationRequest::Store(const std::string& entry) {
    // An empty entry stores nothing.
    if (entry.empty()) return;
    std::string values[6];
    for (size_t f = 0; f < 6; ++f) values[f] = std::string(TagAnswer::Value(entry, kFields[f], 0));
    const std::string contentAddress(TagAnswer::Value(entry, "contentsurl", 0));
    const std::string& number = values[0];
    // The number names the subkey: it must be one name, not a path.
    if (!platform::Registry::IsValidSubKeyName(number)) return;
    platform::Registry& registry = context_.Store();
    const std::string key = store_.AnnouncementKey(number);
    if (registry.GetValue(key, "")) return;  // stored once, never updated
    {
        // Inside one transaction, the zero default value (unread) and the six fields are written
        // together.
        platform::Registry::Transaction transaction(registry);
        registry.SetBinaryNumber(key, "", 0);
        for (size_t f = 0; f < 6; ++f) registry.SetText(key, kFields[f], values[f]);
        transaction.Commit();
    }
    // The download happens after the commit. If it fails, the announcement stays stored without a
    // "curl" value.
    if (!contentAddress.empty()) {
        if (const std::optional<std::string> path = DownloadContent(contentAddress)) registry.SetText(key, "curl", *path);
    }
    // The highest number only ever grows. For example, a stored 12 and an entry whose
    // LeadingNumber is 15 give 15, while an entry giving 9 leaves 12.
    const long n = LeadingNumber(number);
    if (static_cast<long>(store_.HighestNumber()) < n) store_.SetHighestNumber(static_cast<uint32_t>(n));
}

std::optional<std::string> InformationRequest::DownloadContent(const std::string& address) {
    if (!EnsureConnected()) return std::nullopt;
    if (!MakeFolders(contentFolder_)) return std::nullopt;
    // mkstemp replaces the six X characters with a unique name and creates the file. The "VT"
    // prefix is what IsOurContentFile looks for.
    std::string path = contentFolder_ + "/VTXXXXXX";
    // The descriptor is closed right away, and FileSink reopens the file by its path.
    const int fd = ::mkstemp(path.data());
    if (fd < 0) return std::nullopt;
    ::close(fd);
    // The registry field holds 260 characters and a zero.
    if (path.size() >= 261) {
        ::unlink(path.c_str());
        return std::nullopt;
    }
    try {
        // Content is accepted only up to kMaxContentBytes.
        FileSink sink(kMaxContentBytes);
        if (!sink.Open(path)) throw CVtException(kVtNoTempFile);
        CVtInternet::SetAgentName(context_.UserAgent());
        CVtInternet().HttpGetToFile(address, sink, nullptr);
        if (!sink.Close()) throw CVtException(kVtNoTempFile);
        return path;
    } catch (const CVtException&) {
        ::unlink(path.c_str());
        // Any failure after the file was created removes it, so no partial file is kept.
        return std::nullopt;
    }
}

bool InformationRequest::IsOurContentFile(const std::string& path) const {
    const std::string prefix = contentFolder_ + "/VT";
    // Only a file directly inside the content folder, whose name starts with "VT" and has no "..",
    // qualifies. Any other path read from the registry is left alone.
    return path.starts_with(prefix) && path.find('/', prefix.size()) == std::string::npos &&
           path.find("..") == std::string::npos;
}

void InformationRequest::Purge() {
    // A time set through SetNow takes precedence over the clock.
    const std::time_t now = now_.value_or(std::time(nullptr));
    platform::Registry& registry = context_.Store();
    size_t index = 0;
    // The walk is by index. A deleted subkey shifts later ones down, so the index advances only
    // when a key is kept or could not be deleted.
    while (const std::optional<std::string> name = store_.NumberAt(index)) {
        const std::string key = store_.AnnouncementKey(*name);
        const std::optional<platform::RegValue> flag = registry.GetValue(key, "");
        const bool read = flag && flag->Number().value_or(0) != 0;
        if (!read) {
            const std::optional<platform::RegValue> edate = registry.GetValue(key, "edate");
            const std::optional<std::time_t> end = EndDateMidnight(edate ? edate->Text() : std::string());
            // A missing or unparseable end date counts as expired. Because the end date's midnight
            // is its start, an announcement is purged from its end date onward.
            const bool expired = !end || *end < now;
            if (!expired) {
                ++index;
                continue;
            }
        }
        // The content file is removed before the subkey that records its path.
        if (const std::optional<platform::RegValue> curl = registry.GetValue(key, "curl")) {
            if (IsOurContentFile(curl->Text())) ::unlink(curl->Text().c_str());
        }
        // A subkey that cannot be deleted must not stop the walk.
        if (!registry.DeleteTree(key)) ++index;
    }
}

int GetInformation(ServiceContext& context, const std::string& contentFolder) {
    // Without a connection, or with automatic fetching off (it defaults to on), 200 is returned
    // and nothing is sent.
    if (!IsConnected()) return 200;
    InformationStore store(context.Store(), context.ProductCode(), context.Options());
    if (!store.AutoFetchOption()) return 200;
    InformationRequest request(context, contentFolder);
    return request.FetchInformation() ? 0 : 200;
}

}  // namespace fl::portico
