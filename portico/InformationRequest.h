// The information request: ask the service for the announcements above the highest number
// received, store each new one once (with its content file downloaded into the library's
// data folder), then purge what was read or has expired.
#pragma once

#include "portico/InformationStore.h"
#include "portico/ServiceContext.h"

#include <ctime>
#include <optional>
#include <string>

namespace fl::portico {

class InformationRequest {
public:
    // Content files go into contentFolder (created when needed).
    InformationRequest(ServiceContext& context, std::string contentFolder);

    // The form body: pcode, pvers, lkey, no, adminid, adminpass, values unescaped.
    std::string Body();
    // True when the service answered "0" with at least one announcement (then stored and
    // purged). Errors end it with false; nothing is shown.
    bool FetchInformation();

    // Stores the announcements of an answer text and purges; true as FetchInformation.
    bool ProcessAnswer(const std::string& answer);
    void Purge();

    // Test seam: the current time for the expiry rule.
    void SetNow(std::time_t now) { now_ = now; }

private:
    void Store(const std::string& entry);
    // Downloads into a new file of the content folder; its path, or nullopt.
    std::optional<std::string> DownloadContent(const std::string& address);
    bool IsOurContentFile(const std::string& path) const;

    ServiceContext& context_;
    InformationStore store_;
    std::string contentFolder_;
    std::optional<std::time_t> now_;
};

// The end-date rule: year in characters 1-4, month in 6-7, day in 9-10; the date's local
// midnight. nullopt when the text holds no usable date.
std::optional<std::time_t> EndDateMidnight(const std::string& edate);

// The whole fetch entry (GetInformationSync): 200 unless connected, fetching is on and
// FetchInformation succeeded (then 0).
int GetInformation(ServiceContext& context, const std::string& contentFolder);

// The folder of downloaded content: <data home>/Vantrel/ZvClient/<product code>.
std::string ContentFolderOf(const std::string& productCode);

// Largest content file downloaded for an announcement.
inline constexpr uint64_t kMaxContentBytes = 32u << 20;

}  // namespace fl::portico
