// Type 1 packages: per-format folders, shared or per-spread images.
#include "model/BackgroundPackageV1.h"

#include "model/BookFormat.h"

namespace fl {

namespace {

// The four images of each format folder of a shared set, in package order.
const char* const kSharedNames[] = {"0000.jpg", "first.jpg", "middle.jpg", "last.jpg"};

}  // namespace

int CBackgroundPackageV1::ReadHeader(BoundedFileReader& file) {
    if (const int r = CBackgroundPackage::ReadHeader(file)) return r;
    int32_t shared = 0;
    // Read after the base name; any nonzero value means shared.
    if (!file.ReadInt32(shared)) return kImportUnreadable;
    sharedPage_ = shared != 0;
    return kImportOk;
}

std::vector<std::string> CBackgroundPackageV1::Subfolders() const {
    std::vector<std::string> folders;
    // One subfolder per format index, named by its format code.
    for (int index = 0; index < kFormatCount; ++index) folders.push_back(FormatCode(index));
    return folders;
}

std::vector<std::string> CBackgroundPackageV1::RelativePaths() const {
    std::vector<std::string> paths;
    for (int index = 0; index < kFormatCount; ++index) {
        const std::string folder = FormatCode(index) + "/";
        // Shared sets carry four files per format. Other sets carry a cover plus one image per
        // spread, so the file count depends on each format's spread count.
        if (sharedPage_) {
            for (const char* name : kSharedNames) paths.push_back(folder + name);
            continue;
        }
        const auto format = CBookFormat::Create(index);
        paths.push_back(folder + kCoverImageName);
        for (int spread = 0; spread < format->SpreadCount(); ++spread)
            paths.push_back(folder + SpreadImageName(format->PageCount(), spread));
    }
    return paths;
}

std::string CBackgroundPackageV1::SettingText() const {
    // The base text plus a SharedPage line, so a type 1 setting.txt has three keys.
    return CBackgroundPackage::SettingText() + "SharedPage=" + (sharedPage_ ? "1" : "0") + "\r\n";
}

}  // namespace fl
