// Reading background-set packages: header, name checks and extraction of the image files.
#include "model/BackgroundPackage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "model/BackgroundPackageV1.h"
#include "model/BackgroundPackageV2.h"

namespace fl {

void CreatedPaths::RemoveAll() {
    // Results are ignored. rmdir removes only empty folders, so a folder holding anything not
    // recorded survives.
    for (auto it = files.rbegin(); it != files.rend(); ++it) ::unlink(it->c_str());
    // Reverse order removes subfolders before the set folder that holds them.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) ::rmdir(it->c_str());
    // Cleared so that a second call does nothing.
    files.clear();
    folders.clear();
}

std::unique_ptr<CBackgroundPackage> CBackgroundPackage::ForType(int32_t type) {
    switch (type) {
        case CBackgroundPackageV1::kType: return std::make_unique<CBackgroundPackageV1>();
        case CBackgroundPackageV2::kType: return std::make_unique<CBackgroundPackageV2>();
        default: return nullptr;
    }
}

int CBackgroundPackage::OpenPackage(BoundedFileReader& file, std::unique_ptr<CBackgroundPackage>& codec) {
    // Cleared first, so on any failure the caller holds null.
    codec.reset();
    char magic[kPackageMagicSize];
    if (!file.Read(magic, sizeof magic)) return kImportUnreadable;
    // Compares exactly six bytes; the stored terminator is not part of the magic.
    if (std::memcmp(magic, kPackageMagic, kPackageMagicSize) != 0) return kImportWrongMagic;
    int32_t type = 0;
    if (!file.ReadInt32(type)) return kImportUnreadable;
    std::unique_ptr<CBackgroundPackage> made = ForType(type);
    if (!made) return kImportUnknownType;
    // The codec reaches the caller only after its whole header was read.
    if (const int r = made->ReadHeader(file)) return r;
    codec = std::move(made);
    return kImportOk;
}

CBackgroundPackage::~CBackgroundPackage() = default;

int CBackgroundPackage::ReadHeader(BoundedFileReader& file) {
    int32_t length = 0;
    if (!file.ReadInt32(length)) return kImportUnreadable;
    // For example, a length of 0, -1 or 5000 is refused before any bytes are read.
    if (length <= 0 || length > kMaxPackageNameBytes) return kImportUnreadable;
    std::string name;
    if (!file.ReadBytes(name, size_t(length))) return kImportUnreadable;
    // Bytes of 0x80 and above pass, since code page 932 names use them.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return kImportUnreadable;
    name_ = std::move(name);
    return kImportOk;
}

int CBackgroundPackage::Extract(BoundedFileReader& file, const std::string& target, CreatedPaths& created,
                                WriteSeam& seam) {
    for (const std::string& sub : Subfolders()) {
        const std::string folder = target + "/" + sub;
        // Each subfolder must be new; the target folder was just created empty.
        if (::mkdir(folder.c_str(), 0755) != 0) return kImportUnreadable;
        created.folders.push_back(folder);
    }
    for (const std::string& relative : RelativePaths()) {
        int32_t length = 0;
        if (!file.ReadInt32(length)) return kImportUnreadable;
        // The length is checked against what remains before a file is created, so a truncated
        // package fails without creating it.
        if (length < 0 || uint64_t(length) > file.Remaining()) return kImportUnreadable;
        const std::string path = target + "/" + relative;
        // O_EXCL and O_NOFOLLOW: an existing file or link at the path makes open fail instead of
        // being written through.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) return kImportUnreadable;
        // Recorded before copying, so a partly written file is removed on failure.
        created.files.push_back(path);
        const BoundedFileReader::CopyResult copied = file.CopyTo(fd, uint64_t(length), seam);
        // close is checked even when the copy failed; both must succeed.
        if (::close(fd) != 0 || copied != BoundedFileReader::kCopied) return kImportUnreadable;
        char trailer[3];
        if (!file.Read(trailer, sizeof trailer) || std::memcmp(trailer, "END", 3) != 0) return kImportUnreadable;
    }
    return kImportOk;
}

std::string CBackgroundPackage::SettingText() const {
    // The name holds no control bytes, so it cannot add lines to the file.
    return "[BkImage]\r\nVersion=" + std::to_string(Version()) + "\r\nName=" + Name() + "\r\n";
}

// Stops at the first entry with a bad length, a short body or a wrong trailer. If the third
// trailer is wrong, the result is 2. The reader is left after the last entry it read.
int CBackgroundPackage::CountFiles(BoundedFileReader& file) const {
    int count = 0;
    for (size_t i = 0, n = RelativePaths().size(); i < n; ++i) {
        int32_t length = 0;
        char trailer[3];
        if (!file.ReadInt32(length) || length < 0 || !file.Skip(uint64_t(length)) ||
            !file.Read(trailer, sizeof trailer) || std::memcmp(trailer, "END", 3) != 0)
            break;
        ++count;
    }
    return count;
}

}  // namespace fl
