// Type 2 packages: per-size folders of seven images.
#include "model/BackgroundPackageV2.h"

#include "model/BookFormat.h"

namespace fl {

const std::vector<std::string>& CBackgroundPackageV2::ImageNames() {
    // Built once on first use; the order is the package's file order.
    static const std::vector<std::string> names = {"0020.jpg",    "0028.jpg",    "first.jpg", "middle1.jpg",
                                                   "middle2.jpg", "middle3.jpg", "last.jpg"};
    return names;
}

std::vector<std::string> CBackgroundPackageV2::Subfolders() const {
    return {SizeCodeOfKind(1), SizeCodeOfKind(2), SizeCodeOfKind(3)};
}

std::vector<std::string> CBackgroundPackageV2::RelativePaths() const {
    std::vector<std::string> paths;
    // Size-major order: all seven images of the first size, then the next. That makes 3 × 7 = 21
    // files in all.
    for (const std::string& size : Subfolders())
        for (const std::string& name : ImageNames()) paths.push_back(size + "/" + name);
    return paths;
}

}  // namespace fl
