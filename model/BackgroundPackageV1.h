// CBackgroundPackageV1: packages of type 1, one folder per book format ("A4S12" ...
// "B5Q28"). A shared set holds four images per format ("0000.jpg", "first.jpg",
// "middle.jpg", "last.jpg"), otherwise one per spread named by its pages. Their sets install
// with version 1, which the library does not list.
#pragma once

#include "model/BackgroundPackage.h"

namespace fl {

class CBackgroundPackageV1 final : public CBackgroundPackage {
public:
    static constexpr int kType = 1;

    int Version() const override { return kType; }
    int ReadHeader(BoundedFileReader& file) override;
    std::vector<std::string> Subfolders() const override;
    std::vector<std::string> RelativePaths() const override;
    std::string SettingText() const override;

    bool SharedPage() const { return sharedPage_; }

private:
    bool sharedPage_ = false;
};

}  // namespace fl
