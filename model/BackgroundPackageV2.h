// CBackgroundPackageV2: packages of type 2, one folder per size ("A4S", "A5W", "B5Q") with
// seven images each: covers for 12/20 and for 28 pages, the first page, three middle
// spreads and the last page. The library lists sets of this type.
#pragma once

#include "model/BackgroundPackage.h"

namespace fl {

class CBackgroundPackageV2 final : public CBackgroundPackage {
public:
    static constexpr int kType = 2;

    // The image names of one size folder, in package order.
    static const std::vector<std::string>& ImageNames();

    int Version() const override { return kType; }
    std::vector<std::string> Subfolders() const override;
    std::vector<std::string> RelativePaths() const override;
};

}  // namespace fl
