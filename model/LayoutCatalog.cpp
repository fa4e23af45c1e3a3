// Reading layout files.
#include "model/LayoutCatalog.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/fs.h"
#include "platform/profile.h"

namespace fl {

namespace {

// Frames further out than this are not frames of any book (and would overflow the pixels).
constexpr double kMaxFramePixels = 1.0e6;

// stat follows symbolic links, so a link to a folder counts as a folder here and a link to a file
// counts as a regular file below.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The match ignores case. The name must be longer than the extension, so a file named just ".dat"
// is passed over.
bool HasDatExtension(const std::string& name) {
    return name.size() > 4 && ::strcasecmp(name.c_str() + name.size() - 4, ".dat") == 0;
}

// round(resolution * tenths * 0.1 / 25.4), the round adding 0.5 and truncating.
double TenthsToPixels(int tenths, int resolution) { return double(resolution) * tenths * 0.1 / 25.4 + 0.5; }

}  // namespace

std::string LayoutPageKindName(int pageKind) {
    switch (pageKind) {
        case kLayoutCover: return "Cover";
        case kLayoutFirstPage: return "PageF";
        case kLayoutMiddle: return "PageM";
        case kLayoutLastPage: return "PageL";
        default: return {};
    }
}

CLayoutCatalog::CLayoutCatalog(std::string programFolder) : programFolder_(std::move(programFolder)) {}

// An out-of-range index returns one shared static empty layout instead of failing.
const CLayoutCatalog::Layout& CLayoutCatalog::At(size_t index) const {
    static const Layout kNone;
    return index < layouts_.size() ? layouts_[index] : kNone;
}

// The catalogue is cleared before the folder is checked, so a missing folder leaves it empty.
// readdir order is unspecified, so paths are sorted. Each file's own result is ignored, and
// kLoadOk is returned even when no file yields a layout.
int CLayoutCatalog::LoadAll(int sizeKind, int pageKind, const CBookFormat& format) {
    layouts_.clear();
    std::string folder = programFolder_;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    folder += "Layout";
    if (!IsFolder(folder)) return kNoLayoutFolder;

    std::vector<std::string> paths;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name == "." || name == ".." || !HasDatExtension(name)) continue;
            std::string path = folder + "/" + name;
            if (IsRegularFile(path)) paths.push_back(std::move(path));
        }
        ::closedir(dir);
    }
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) LoadFile(path, sizeKind, pageKind, format);
    return kLoadOk;
}

// When ReadFileBytes gives nothing, the result is kWrongMagic and nothing is appended.
int CLayoutCatalog::LoadFile(const std::string& path, int sizeKind, int pageKind, const CBookFormat& format) {
    std::optional<std::vector<uint8_t>> bytes = platform::ReadFileBytes(path, kMaxFileBytes);
    if (!bytes) return kWrongMagic;
    return LoadText(std::string(bytes->begin(), bytes->end()), sizeKind, pageKind, format);
}

// The checks run in order: size, magic, version, then frame count. The first one that fails
// decides the result and nothing is appended. Past them, a layout is appended even if every frame
// is skipped.
int CLayoutCatalog::LoadText(std::string text, int sizeKind, int pageKind, const CBookFormat& format) {
    if (text.size() > kMaxFileBytes) return kWrongMagic;
    const platform::ProfileText ini(std::move(text));

    // The magic is read into a 7-byte buffer: only its first 6 characters count.
    std::string magic = ini.Find("Main", "Magic").value_or("");
    // Cutting to 6 characters means "LAYOUTX" passes and "LAYOU" fails; the comparison ignores
    // case.
    if (magic.size() > 6) magic.resize(6);
    if (::strcasecmp(magic.c_str(), "LAYOUT") != 0) return kWrongMagic;

    // A missing key gives -1, which every use below rejects as a version, count or edge.
    auto readInt = [&ini](const std::string& section, const char* key) {
        const std::optional<std::string> v = ini.Find(section, key);
        return v ? platform::ParseProfileInt(*v, -1) : -1;
    };
    if (readInt("Main", "Version") != 1) return kWrongVersion;

    const std::string sizeCode = SizeCodeOfKind(sizeKind);
    const std::string kindName = LayoutPageKindName(pageKind);
    const bool cover = pageKind == kLayoutCover;
    const int resolution = cover ? format.CoverResolution() : format.PageResolution();
    // The cover of a 28-page book is 2 mm wider (its spine): so is every cover frame.
    const int widthCorrection = cover && format.PageCount() == 28 ? 20 : 0;

    // The count sits in the size section, keyed by the page-kind name, e.g. [A5W] PageL=3. A
    // missing count or an unknown size or kind gives kNoFrames.
    const int count = readInt(sizeCode, kindName.c_str());
    if (sizeCode.empty() || kindName.empty() || count <= 0) return kNoFrames;

    Layout layout;
    // At most kMaxFrames frames are read, from sections such as "A5W_PageL_0" and "A5W_PageL_1". A
    // missing section makes its values -1, and that frame is skipped.
    for (int i = 0; i < std::min(count, kMaxFrames); ++i) {
        char section[64];
        std::snprintf(section, sizeof section, "%s_%s_%d", sizeCode.c_str(), kindName.c_str(), i);
        const int left = readInt(section, "Left"), top = readInt(section, "Top");
        const int width = readInt(section, "Width"), height = readInt(section, "Height");
        if (left < 0 || top < 0 || width < 0 || height < 0) continue;
        // Position and size are rounded separately. At 271 ppi, Left=100 gives 106.69 + 0.5, so
        // 107, and Width=1000 gives 1066.93 + 0.5, so 1067, making the frame 107..1174. For a
        // 28-page cover, 20 tenths are added to the width before conversion.
        const double x = TenthsToPixels(left, resolution), y = TenthsToPixels(top, resolution);
        const double w = TenthsToPixels(width + widthCorrection, resolution);
        const double h = TenthsToPixels(height, resolution);
        // The limit is checked on the doubles, before the int casts.
        if (x + w > kMaxFramePixels || y + h > kMaxFramePixels) continue;
        const int xi = static_cast<int>(x), yi = static_cast<int>(y);
        const Rect frame{xi, yi, xi + static_cast<int>(w), yi + static_cast<int>(h)};
        // Frames the Rect reports as empty are dropped rather than kept as zero-sized frames.
        if (frame.IsEmpty()) continue;
        layout.push_back(frame);
    }
    layouts_.push_back(std::move(layout));
    return kLoadOk;
}

}  // namespace fl
