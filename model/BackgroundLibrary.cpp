// The installed background sets: listing the usable ones and importing packages.
#include "model/BackgroundLibrary.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "model/AtomicFileWriter.h"
#include "platform/fs.h"
#include "platform/profile.h"
#include "resources/resource_ids.h"

namespace fl {

namespace {

// A setting.txt larger than this is not a set's.
constexpr size_t kMaxSettingBytes = 64 * 1024;
// Numbered import folders tried before giving up.
constexpr int kMaxImportFolders = 100000;

// One set folder as ReadSets found it. The version is 0 when setting.txt has no usable Version,
// and Scan never lists version 0. The name is cut to kSetNameBytesUsed bytes.
struct InstalledSet {
    std::string folder;
    int version = 0;
    std::string name;
};

// stat follows symbolic links, so a link to a folder counts as a folder here.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A link to a regular file counts as a file; a pipe, socket or device does not.
bool IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The set folders of one "BkImage" folder (byte order of their names) that have a
// readable setting.txt.
std::vector<InstalledSet> ReadSets(const std::string& bkImage) {
    std::vector<InstalledSet> sets;
    // Either BkImage path may be empty; that folder then contributes no sets.
    if (bkImage.empty()) return sets;
    DIR* dir = ::opendir(bkImage.c_str());
    if (!dir) return sets;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Plain files are kept in the list too; the IsFolder check below drops them.
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    // Sorting makes the result independent of readdir order. Scan keeps the first of two equal
    // sets, so this order decides which one it keeps.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string folder = bkImage + "/" + name;
        const std::string settingPath = folder + "/" + CBackgroundLibrary::kSettingFile;
        // Only a regular file is read: opening a pipe would wait for a writer.
        if (!IsFolder(folder) || !IsFile(settingPath)) continue;
        auto bytes = platform::ReadFileBytes(settingPath, kMaxSettingBytes);
        // A setting.txt that cannot be read within kMaxSettingBytes skips the folder.
        if (!bytes) continue;
        const platform::ProfileText setting(std::string(bytes->begin(), bytes->end()));
        InstalledSet set;
        set.folder = folder;
        // A missing or unparsable Version yields 0.
        set.version = platform::ParseProfileInt(setting.Find(CBackgroundLibrary::kSection, "Version").value_or(""), 0);
        set.name = setting.Find(CBackgroundLibrary::kSection, "Name").value_or("");
        // Readers of setting.txt take the name into a 256-byte buffer.
        if (set.name.size() > kSetNameBytesUsed) set.name.resize(kSetNameBytesUsed);
        sets.push_back(std::move(set));
    }
    return sets;
}

}  // namespace

// Any other code, including success-free values such as 2, gives string 0, and the editor shows
// nothing.
ImportReport ReportForImport(int result) {
    switch (result) {
        case kImportOk: return {res::kStrPackageImported, false};
        case kImportUnreadable: return {res::kStrPackageUnreadable, true};
        case kImportWrongMagic: return {res::kStrPackageWrongMagic, true};
        case kImportUnknownType: return {res::kStrPackageUnknownType, true};
        case kImportAlreadyInstalled: return {res::kStrPackageInstalled, true};
        default: return {};
    }
}

CBackgroundLibrary::CBackgroundLibrary(std::string programBkImagePath, std::string userBkImagePath)
    : programPath_(std::move(programBkImagePath)), userPath_(std::move(userBkImagePath)) {}

void CBackgroundLibrary::SetBook(int pageCount, std::string sizeCode) {
    pageCount_ = pageCount;
    sizeCode_ = std::move(sizeCode);
}

std::vector<std::string> CBackgroundLibrary::RequiredImages(const std::string& setFolder, int pageKind) const {
    // Before SetBook the size code is empty. Every kind then needs no images, and Scan lists
    // nothing.
    if (sizeCode_.empty()) return {};
    const std::string base = setFolder + "/" + sizeCode_ + "/";
    switch (pageKind) {
        // The cover image follows the page count. For example, 28 pages gives
        // "<set>/A4S/0028.jpg", while 12 or 20 pages give "<set>/A4S/0020.jpg".
        case kBackgroundCover: return {base + (pageCount_ > 27 ? "0028.jpg" : "0020.jpg")};
        case kBackgroundFirst: return {base + "first.jpg"};
        // A middle spread needs all three images, and a set missing any one of them is skipped.
        case kBackgroundMiddle: return {base + "middle1.jpg", base + "middle2.jpg", base + "middle3.jpg"};
        case kBackgroundLast: return {base + "last.jpg"};
        default: return {};
    }
}

void CBackgroundLibrary::Scan(std::vector<BackgroundSetEntry>& out, int pageKind) {
    // Reset on every Scan, so only version 2 sets are ever listed.
    acceptedVersions_ = {2};
    entries_.clear();
    // The program folder is read before the user folder. A set with the same version and name in
    // both is therefore listed with the program's images.
    for (const std::string& bkImage : {programPath_, userPath_}) {
        for (InstalledSet& set : ReadSets(bkImage)) {
            if (set.name.empty()) continue;
            if (std::find(acceptedVersions_.begin(), acceptedVersions_.end(), set.version) == acceptedVersions_.end())
                continue;
            std::vector<std::string> images = RequiredImages(set.folder, pageKind);
            if (images.empty() || !std::all_of(images.begin(), images.end(), IsFile)) continue;
            // Duplicates are matched on version and name across both folders. Within one folder,
            // the first folder in byte order wins.
            const bool listed = std::any_of(entries_.begin(), entries_.end(), [&](const BackgroundSetEntry& e) {
                return e.version == set.version && e.name == set.name;
            });
            if (listed) continue;
            entries_.push_back({set.version, std::move(set.name), std::move(images)});
        }
        // The list is sorted after each folder, so the final list is in byte order of names.
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const BackgroundSetEntry& a, const BackgroundSetEntry& b) { return a.name < b.name; });
    }
    // The caller gets a copy; entries_ stays for Entries().
    out = entries_;
}

// Rereads both folders on each call. Unlike Scan it accepts any version, so an installed type 1
// set also blocks the same name. The name is cut the same way ReadSets cuts it.
bool CBackgroundLibrary::IsInstalled(int version, const std::string& name) const {
    const std::string used = name.substr(0, kSetNameBytesUsed);
    for (const std::string& bkImage : {programPath_, userPath_})
        for (const InstalledSet& set : ReadSets(bkImage))
            if (set.version == version && set.name == used) return true;
    return false;
}

int CBackgroundLibrary::Import(const std::string& packagePath) {
    // lastImportFolder_ is cleared first, so after a failed import it stays empty.
    acceptedVersions_ = {2};
    lastImportFolder_.clear();
    CreatedPaths created;
    int result;
    try {
        result = ImportInto(packagePath, created);
    } catch (const std::bad_alloc&) {
        result = kImportUnreadable;
    }
    // Any failure removes exactly what ImportInto recorded. For an early return such as
    // kImportAlreadyInstalled, that list is empty.
    if (result != kImportOk) created.RemoveAll();
    return result;
}

int CBackgroundLibrary::ImportInto(const std::string& packagePath, CreatedPaths& created) {
    BoundedFileReader file;
    if (!file.Open(packagePath)) return kImportUnreadable;
    std::unique_ptr<CBackgroundPackage> package;
    if (const int r = CBackgroundPackage::OpenPackage(file, package)) return r;
    // Checked before anything is created, so refusing an installed set leaves the disk untouched.
    if (IsInstalled(package->Version(), package->Name())) return kImportAlreadyInstalled;

    if (userPath_.empty()) return kImportUnreadable;
    // A missing user BkImage folder is created here, but it is not recorded and stays after a
    // failed import.
    if (!IsFolder(userPath_) && ::mkdir(userPath_.c_str(), 0755) != 0) return kImportUnreadable;
    std::string target;
    // mkdir claims a free number: EEXIST means taken, so the next number is tried. For example,
    // with folders 0 and 1 present the target becomes ".../2". Any other error ends the import.
    for (int n = 0;; ++n) {
        if (n == kMaxImportFolders) return kImportUnreadable;
        target = userPath_ + "/" + std::to_string(n);
        if (::mkdir(target.c_str(), 0755) == 0) break;
        if (errno != EEXIST) return kImportUnreadable;
    }
    // Recorded so that rollback removes it after its files and subfolders.
    created.folders.push_back(target);

    if (const int r = package->Extract(file, target, created, *seam_)) return r;

    // The set becomes visible with its setting.txt, so that is written last and whole.
    AtomicFileWriter setting(*seam_);
    // The setting file is committed last. A set folder that fails before this point never becomes
    // a listed set.
    if (!setting.Begin(target + "/" + kSettingFile) || !setting.Write(package->SettingText()) || !setting.Commit())
        return kImportUnreadable;
    // Set only when every step succeeded.
    lastImportFolder_ = target;
    return kImportOk;
}

}  // namespace fl
