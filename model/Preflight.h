// Preflight: the check of a book before it is ordered. It finds what would disappoint in
// print (photos too coarse for their printed size, empty pages, items cut off at the page
// edge, a cover without a photo, photos whose picture could not be read) so that the user
// can fix it or order anyway. The editor lists the findings; `flnt check` prints them.
#pragma once

#include <string>
#include <vector>

namespace fl {

class CBook;

enum class FindingSeverity { kWarning = 1, kError = 2 };

enum class FindingKind {
    kPhotoNotLoaded,     // error: the picture could not be read
    kResolutionTooLow,   // error: below kMinimumPpi at its printed size
    kResolutionLow,      // warning: from kMinimumPpi up to kGoodPpi
    kEmptyPage,          // warning: nothing on the page
    kOutsidePage,        // warning: an item reaches beyond its page and is cut off
    kCoverWithoutPhoto,  // warning
};

struct PreflightFinding {
    FindingKind kind;
    FindingSeverity severity;
    int spread = -1;  // -1: the cover
    int page = 0;     // the page number for page findings; 0 on the cover or for a whole spread
    int item = -1;    // the item's index on its spread or cover; -1 for page findings
    int ppi = 0;      // the effective resolution for resolution findings
};

inline constexpr int kMinimumPpi = 150;
inline constexpr int kGoodPpi = 250;

// Every finding, the cover first, then the spreads in order; items in stacking order.
std::vector<PreflightFinding> CheckBook(const CBook& book);

// 0 when there is nothing, 1 with warnings only, 2 with an error.
int PreflightExitCode(const std::vector<PreflightFinding>& findings);

// One line for a finding ("error: spread 3, item 2: photo at 96 ppi ..."), as `flnt check`
// prints it.
std::string DescribeFinding(const PreflightFinding& finding);

}  // namespace fl
