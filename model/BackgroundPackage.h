// CBackgroundPackage: the base of the background-set package codecs, one per package type
// (CBackgroundPackageV1, CBackgroundPackageV2), with the import result codes.
//
// A package (".flb") is the magic "FLBGFM", the package type, the set name (32-bit length
// and bytes), for type 1 a shared-page flag, and then the set's image files in a fixed
// order, each as a 32-bit length, the bytes and "END". The package carries no file names:
// both sides derive them from the type, so nothing in a package can name a place to write.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/BoundedFileReader.h"
#include "model/WriteSeam.h"

namespace fl {

enum PackageImportResult : int {
    kImportOk = 0,
    kImportUnreadable = 1,        // cannot be opened or read, damaged, or extraction failed
    kImportWrongMagic = 3,
    kImportUnknownType = 4,
    kImportAlreadyInstalled = 5,  // a set of the same version and name is installed
};

inline constexpr char kPackageMagic[] = "FLBGFM";
inline constexpr size_t kPackageMagicSize = 6;
// Set names longer than this are taken as damage; setting.txt readers use 255 bytes.
inline constexpr int32_t kMaxPackageNameBytes = 4096;
// The part of a set name that the library reads back from setting.txt.
inline constexpr size_t kSetNameBytesUsed = 255;

// What import creates, so that a failed import can take exactly that away again.
struct CreatedPaths {
    std::vector<std::string> files;
    std::vector<std::string> folders;  // in order of creation
    // Removes the files, then the folders (last created first). Nothing else is touched.
    void RemoveAll();
};

class CBackgroundPackage {
public:
    // The codec for a package type (1 or 2); null for any other.
    static std::unique_ptr<CBackgroundPackage> ForType(int32_t type);

    // Reads magic and type, makes the codec and lets it read the header: kImportOk with the
    // codec, or kImportUnreadable, kImportWrongMagic, kImportUnknownType.
    static int OpenPackage(BoundedFileReader& file, std::unique_ptr<CBackgroundPackage>& codec);

    virtual ~CBackgroundPackage();
    CBackgroundPackage(const CBackgroundPackage&) = delete;
    CBackgroundPackage& operator=(const CBackgroundPackage&) = delete;

    // The "Version" an installed set of this package gets: the package type.
    virtual int Version() const = 0;
    // The set name, code page 932 bytes.
    virtual const std::string& Name() const { return name_; }
    // Reads the name (and what else the type keeps in its header). A name that is empty,
    // too long, or holds a control character (a line break would add keys to setting.txt)
    // is refused as damage.
    virtual int ReadHeader(BoundedFileReader& file);
    // Creates the subfolders in `target` and writes every file of the package into it.
    // Everything created is listed in `created`, also when extraction fails.
    virtual int Extract(BoundedFileReader& file, const std::string& target, CreatedPaths& created,
                        WriteSeam& seam);

    // The subfolders and the files, relative to the set folder, in package order.
    virtual std::vector<std::string> Subfolders() const = 0;
    virtual std::vector<std::string> RelativePaths() const = 0;
    // The text of the set's "setting.txt" (CR LF lines).
    virtual std::string SettingText() const;

    // Passes over the files without writing them: how many complete files follow the
    // header (at most RelativePaths().size()).
    int CountFiles(BoundedFileReader& file) const;

protected:
    CBackgroundPackage() = default;

private:
    std::string name_;
};

}  // namespace fl
