// CBackgroundLibrary: the background sets installed in the program's and the user's
// "BkImage" folders: which of them have the images that a page kind of the current book
// needs, and the import of set packages into the user's folder.
//
// An installed set is a folder with "setting.txt" ([BkImage] Version, Name, for type 1 sets
// SharedPage) and its images in subfolders; the library lists sets of version 2, whose
// images lie under the size code: "0020.jpg" / "0028.jpg" (cover of 12-20 / 28 pages),
// "first.jpg", "middle1.jpg" ... "middle3.jpg", "last.jpg".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/BackgroundPackage.h"
#include "model/WriteSeam.h"

namespace fl {

// One usable set: its version, its name (code page 932) and the images the page kind needs.
struct BackgroundSetEntry {
    int version = 0;
    std::string name;
    std::vector<std::string> images;
    bool operator==(const BackgroundSetEntry&) const = default;
};

// Page kinds of Scan.
enum BackgroundPageKind { kBackgroundCover = 0, kBackgroundFirst = 1, kBackgroundMiddle = 2, kBackgroundLast = 3 };

// How the editor tells the user about an import: the message string and its icon; string 0
// means nothing is shown.
struct ImportReport {
    uint32_t stringId = 0;
    bool warning = false;
};
ImportReport ReportForImport(int result);

class CBackgroundLibrary {
public:
    inline static const char kSettingFile[] = "setting.txt";
    inline static const char kSection[] = "BkImage";

    CBackgroundLibrary(std::string programBkImagePath, std::string userBkImagePath);

    // The book whose images Scan looks for: its page count and size code ("A4S" ...).
    void SetBook(int pageCount, std::string sizeCode);

    // Fills `out` with the usable sets for a page kind (BackgroundPageKind), sorted by name
    // (byte order); a name and version found in both folders is listed once, the program's.
    void Scan(std::vector<BackgroundSetEntry>& out, int pageKind);

    // Installs a package into a new numbered folder of the user's "BkImage" folder
    // (PackageImportResult). A failed import removes everything it created.
    int Import(const std::string& packagePath);
    // The folder the last successful import filled.
    const std::string& LastImportFolder() const { return lastImportFolder_; }

    const std::vector<BackgroundSetEntry>& Entries() const { return entries_; }
    const std::vector<int>& AcceptedVersions() const { return acceptedVersions_; }

    // The write call of Import (tests make it fail); null restores the plain one.
    void SetWriteSeam(WriteSeam* seam) { seam_ = seam ? seam : &WriteSeam::Default(); }

private:
    // The images a set folder must have for the page kind; empty for an unknown kind.
    std::vector<std::string> RequiredImages(const std::string& setFolder, int pageKind) const;
    bool IsInstalled(int version, const std::string& name) const;
    int ImportInto(const std::string& packagePath, CreatedPaths& created);

    std::string programPath_;
    std::string userPath_;
    std::vector<BackgroundSetEntry> entries_;
    std::vector<int> acceptedVersions_;
    int pageCount_ = 0;
    std::string sizeCode_;
    WriteSeam* seam_ = &WriteSeam::Default();
    std::string lastImportFolder_;
};

}  // namespace fl
