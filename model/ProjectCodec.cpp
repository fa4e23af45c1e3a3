// Reading project files: the header, spreads with their backgrounds, photo and text
// records, the cover, the spine title and the custom colours.
#include "model/ProjectCodec.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "editor/PhotoItem.h"
#include "editor/PhotoLoader.h"
#include "model/BookFormat.h"
#include "platform/display.h"

namespace fl {

namespace {

// A photo record's length field must equal the embedded byte count plus this constant. A
// 10000-byte photo gives 10047.
constexpr int kPhotoRecordOverhead = 47;     // record length = photo bytes + 47
// Likewise for text records: 12 bytes of text give 111, or 107 under the type 1 constant below.
constexpr int kTextRecordOverhead = 99;      // record length = text bytes + 99
constexpr int kLegacyTextRecordOverhead = 95;  // type 1: no alignment field
constexpr int kKindText = 0;
constexpr int kKindPhoto = 1;

// A file extracted from the project, deleted again unless someone takes it.
class ExtractedFile {
public:
    // An empty path owns nothing: the destructor then deletes no file.
    explicit ExtractedFile(std::string path) : path_(std::move(path)) {}
    ~ExtractedFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    ExtractedFile(const ExtractedFile&) = delete;
    ExtractedFile& operator=(const ExtractedFile&) = delete;
    const std::string& Path() const { return path_; }
    // Hands the path to the caller and leaves this object empty, so its destructor no longer
    // deletes the file.
    std::string Release() { return std::exchange(path_, std::string()); }

private:
    std::string path_;
};

// MulDiv as the font code of the platform rounds it: half away from zero.
int MulDivRounded(int a, int b, int c) {
    // The product is taken in 64 bits, so it cannot overflow before the division. With 90 and 100
    // over 720, (9000 + 360) / 720 = 13, rounding 12.5 up. With -90, (-9000 - 360) / 720 = -13.
    const int64_t p = int64_t{a} * b;
    return static_cast<int>(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

}  // namespace

CProjectCodec::~CProjectCodec() = default;

// The fields are checked in file order: magic, type, version, format index. Each mismatch gives
// its own result, and a short read gives kProjectFileError.
int CProjectCodec::ReadHeader(int& formatIndex) {
    char magic[kProjectMagicSize];
    if (!file_.Read(magic, sizeof magic)) return kProjectFileError;
    if (std::memcmp(magic, kProjectMagic, kProjectMagicSize) != 0) return kProjectWrongMagic;
    int32_t type = 0, version = 0, index = 0;
    if (!file_.ReadInt32(type)) return kProjectFileError;
    // The type must be this codec's own, and the version range comes from the subclass's
    // AcceptsVersion.
    if (type != type_) return kProjectWrongType;
    if (!file_.ReadInt32(version)) return kProjectFileError;
    if (!AcceptsVersion(version)) return kProjectWrongVersion;
    if (!file_.ReadInt32(index)) return kProjectFileError;
    if (index < 0 || index >= kFormatCount) return kProjectBadStructure;
    formatIndex = index;
    return kProjectOk;
}

// The file is closed whatever the header check returned.
int CProjectCodec::Peek(const std::string& path, int& formatIndex) {
    if (!file_.Open(path)) return kProjectFileError;
    const int result = ReadHeader(formatIndex);
    file_.Close();
    return result;
}

int CProjectCodec::Load(const std::string& path, ProjectContent& content, const std::string& extractFolder,
                        const PhotoContext& photos) {
    // These settings and the font flag are reset per load, so FontAdjusted reports only the latest
    // load.
    extractFolder_ = extractFolder;
    photos_ = photos;
    fontAdjusted_ = false;
    if (!file_.Open(path)) return kProjectFileError;
    int result;
    try {
        // The loader is made inside the try, so a failed allocation of it or of any record becomes
        // kProjectOutOfMemory.
        loader_ = std::make_unique<PhotoLoader>(photos.loadThreads);
        pending_.clear();
        result = ReadBody(content);
    } catch (const std::bad_alloc&) {
        result = kProjectOutOfMemory;
    }
    file_.Close();
    // The photos' items live in the content: every load ends before anyone can drop it.
    const int photoResult = FinishPhotos();
    // A reading failure takes precedence. The photo result is returned only when the rest of the
    // file was read without error.
    return result != kProjectOk ? result : photoResult;
}

int CProjectCodec::FinishPhotos() {
    // Without a loader there is nothing to wait for, for example on a second call.
    if (!loader_) return kProjectOk;
    const std::vector<int>& results = loader_->Finish();
    int result = kProjectOk;
    // pending_ and the loader's results are matched by index: both are in the order
    // ReadPhotoRecord added the photos.
    for (size_t i = 0; i < pending_.size() && i < results.size(); ++i) {
        const PendingPhoto& p = pending_[i];
        if (results[i] == PhotoLoader::kOutOfMemory) {
            // Only the first failure's code is kept. A photo that failed gets no rect, crop or
            // angle, but stays on its page.
            if (result == kProjectOk) result = kProjectOutOfMemory;
            continue;
        }
        if (results[i] != PhotoItem::kLoaded) {
            if (result == kProjectOk) result = kProjectBadStructure;
            continue;
        }
        p.item->SetRect(p.rect);
        // A photo whose file carries an orientation tag decodes upright here; a crop written by
        // a program that ignored the tag may reach beyond the upright picture, so it is limited
        // to the picture (and left whole when nothing of it is inside).
        p.item->SetCrop(p.crop);
        p.item->SetAngle(p.angle);
    }
    // Dropping the loader and the item pointers ends this load, so no pointer into the content
    // outlives it here.
    loader_.reset();
    pending_.clear();
    return result;
}

int CProjectCodec::ReadBody(ProjectContent& content) {
    int formatIndex = 0;
    // kProjectOk is 0, so any nonzero reader result is returned at once. The same pattern is used
    // throughout.
    if (const int r = ReadHeader(formatIndex)) return r;
    content.formatIndex = formatIndex;
    // The format decides how many spread records follow. The file stores no spread count.
    const std::shared_ptr<const CBookFormat> format = CBookFormat::Create(formatIndex);

    // Type 1 names one background set for all inner pages.
    std::string bookSetName;
    int32_t bookSetVersion = 0;
    // Type 1 names its single background set here, before the first spread.
    if (IsLegacy()) {
        if (const int r = ReadString(bookSetName)) return r;
        if (!file_.ReadInt32(bookSetVersion)) return kProjectFileError;
    }

    // Pages go into the content before they are read: the photos being loaded on them must
    // outlive a failure part-way.
    for (int i = 0; i < format->SpreadCount(); ++i) {
        // Pushed before it is read, so a spread that fails part-way is still owned by the content.
        content.spreads.push_back(std::make_unique<CanvasPage>(kHalfBoth));
        if (const int r = ReadSpread(*content.spreads.back(), false, content)) return r;
    }
    // In type 1 the spread records carry no set name, so every spread takes the book-wide set
    // here.
    if (!bookSetName.empty()) {
        for (auto& spread : content.spreads) {
            PageBackground background = spread->Background();
            background.setName = bookSetName;
            background.setVersion = bookSetVersion;
            spread->SetBackground(std::move(background));
        }
    }

    std::string coverSetName;
    int32_t coverSetVersion = 0;
    if (const int r = ReadString(coverSetName)) return r;
    if (!file_.ReadInt32(coverSetVersion)) return kProjectFileError;
    content.cover = std::make_unique<CanvasPage>(kHalfCover);
    // The cover's set is applied before its spread record. In type 2 a non-empty set name in that
    // record then replaces it.
    if (!coverSetName.empty()) content.cover->SetBackground({coverSetName, coverSetVersion, {}});
    if (const int r = ReadSpread(*content.cover, true, content)) return r;

    int32_t hasSpineTitle = 0;
    if (!file_.ReadInt32(hasSpineTitle)) return kProjectFileError;
    // Only the value 1 means a title follows. The record's rectangle is read but not kept.
    if (hasSpineTitle == 1) {
        TextProperties props;
        Rect rect;
        if (const int r = ReadTextRecord(props, rect)) return r;
        content.spineTitle = std::move(props);
    }

    // Older files may end before the colours; the colours in memory then stay.
    if (file_.Remaining() >= CCustomColours::kCount * 4) {
        CCustomColours::Colours colours{};
        for (uint32_t& colour : colours) {
            int32_t value = 0;
            if (!file_.ReadInt32(value)) return kProjectFileError;
            colour = static_cast<uint32_t>(value);
        }
        content.colours = colours;
    }
    return kProjectOk;
}

int CProjectCodec::ReadString(std::string& out) {
    int32_t length = 0;
    if (!file_.ReadInt32(length)) return kProjectFileError;
    // The length is checked before any bytes are read, so a damaged length cannot cause a huge
    // read. Zero is valid.
    if (length < 0 || length > kMaxProjectStringBytes) return kProjectBadStructure;
    if (!file_.ReadBytes(out, static_cast<size_t>(length))) return kProjectFileError;
    return kProjectOk;
}

int CProjectCodec::ReadRect(Rect& out) {
    int32_t v[4];
    for (int32_t& x : v)
        if (!file_.ReadInt32(x)) return kProjectFileError;
    out = {v[0], v[1], v[2], v[3]};
    return kProjectOk;
}

int CProjectCodec::ReadSpread(CanvasPage& page, bool cover, ProjectContent& content) {
    int32_t itemCount = 0;
    if (!file_.ReadInt32(itemCount)) return kProjectFileError;
    // Zero items is valid, and negative counts are damage.
    if (itemCount < 0) return kProjectBadStructure;

    // The page's current background is the starting point, so an empty set name or an absent
    // picture keeps what is already set.
    PageBackground background = page.Background();
    if (!IsLegacy()) {
        std::string setName;
        int32_t setVersion = 0;
        if (const int r = ReadString(setName)) return r;
        if (!file_.ReadInt32(setVersion)) return kProjectFileError;
        if (!setName.empty()) {
            background.setName = std::move(setName);
            background.setVersion = setVersion;
        }
    }
    int32_t colour = 0, hasImage = 0;
    if (!file_.ReadInt32(colour)) return kProjectFileError;
    // The colour is stored as read, with the bits of the signed value kept unchanged.
    page.SetBackgroundColour(static_cast<uint32_t>(colour));
    if (!file_.ReadInt32(hasImage)) return kProjectFileError;
    if (hasImage == 1) {
        std::string path;
        if (const int r = Extract(path)) return r;
        if (!path.empty()) {
            // Listed in the content so that dropping the content removes the extracted picture.
            content.extractedFiles.push_back(path);
            background.imagePath = std::move(path);
        }
    }
    page.SetBackground(std::move(background));

    for (int32_t i = 0; i < itemCount; ++i) {
        int32_t kind = 0;
        if (!file_.ReadInt32(kind)) return kProjectFileError;
        // Kind 1 is a photo and kind 0 is text. Any other value makes the file unreadable from
        // here, since record sizes are unknown.
        if (kind == kKindPhoto) {
            if (const int r = ReadPhotoRecord(page)) return r;
        } else if (kind == kKindText) {
            TextProperties props;
            Rect rect;
            if (const int r = ReadTextRecord(props, rect)) return r;
            auto text = std::make_unique<TextItem>();
            text->SetRect(rect);
            text->SetProperties(props);
            // Text on the cover is fitted differently, so the cover flag is passed on.
            text->FitToText(cover);
            page.AppendItem(std::move(text));
        } else {
            return kProjectBadStructure;
        }
    }
    return kProjectOk;
}

int CProjectCodec::ReadPhotoRecord(CanvasPage& page) {
    int32_t recordLength = 0, angle = 0;
    Rect rect, crop;
    if (!file_.ReadInt32(recordLength)) return kProjectFileError;
    if (const int r = ReadRect(rect)) return r;
    if (const int r = ReadRect(crop)) return r;
    if (!file_.ReadInt32(angle)) return kProjectFileError;
    const uint64_t photoStart = file_.Position();
    std::string path;
    if (const int r = Extract(path)) return r;
    ExtractedFile photo(std::move(path));
    // Counts only the embedded bytes: the 4-byte length field that Extract read is subtracted.
    const uint64_t photoBytes = file_.Position() - photoStart - 4;
    char trailer[3];
    if (!file_.Read(trailer, sizeof trailer)) return kProjectFileError;
    // Any error return from here on lets ExtractedFile delete the extracted photo.
    if (std::memcmp(trailer, "END", 3) != 0 || int64_t(photoBytes) + kPhotoRecordOverhead != recordLength)
        return kProjectBadStructure;
    // A zero-length photo yields an empty path and is rejected as damage.
    if (photo.Path().empty()) return kProjectBadStructure;

    auto item = std::make_unique<PhotoItem>();
    // The raw pointer stays valid after the move below, because the page then owns the item.
    pending_.push_back({item.get(), rect, crop, angle});
    // The item owns the extracted file from here on, even when it cannot decode it.
    loader_->Add(*item, photo.Release(), PhotoFileUse::kTakeOver, photos_);
    page.AppendItem(std::move(item));
    return kProjectOk;
}

int CProjectCodec::ReadTextRecord(TextProperties& props, Rect& rect) {
    int32_t recordLength = 0, size = 0, colour = 0, alignment = 0;
    if (!file_.ReadInt32(recordLength)) return kProjectFileError;
    if (const int r = ReadRect(rect)) return r;
    uint8_t font[platform::LogFont::kSize];
    if (!file_.Read(font, sizeof font)) return kProjectFileError;
    props.font = platform::LogFont::Deserialize(font);
    if (!file_.ReadInt32(size)) return kProjectFileError;
    // A size of 7 is raised to 9 and the font height recomputed. With a screen density of 100 the
    // height is -13.
    if (size < kMinTextPointSize) {
        // The smallest size the text dialog offers, with the font height made for it as a
        // 9-point font on the screen (tenths of a point at the screen's density).
        size = kMinTextPointSize;
        props.font.height = -MulDivRounded(kMinTextPointSize * 10, platform::ScreenDpiX(), 720);
        fontAdjusted_ = true;
    }
    props.size = size;
    if (!file_.ReadInt32(colour)) return kProjectFileError;
    props.colour = static_cast<uint32_t>(colour);
    // Type 1 records have no alignment field, so legacy text keeps alignment 0.
    if (!IsLegacy() && !file_.ReadInt32(alignment)) return kProjectFileError;
    props.alignment = alignment;
    if (const int r = ReadString(props.text)) return r;
    char trailer[3];
    if (!file_.Read(trailer, sizeof trailer)) return kProjectFileError;
    const int overhead = IsLegacy() ? kLegacyTextRecordOverhead : kTextRecordOverhead;
    if (std::memcmp(trailer, "END", 3) != 0 || int64_t(props.text.size()) + overhead != recordLength)
        return kProjectBadStructure;
    return kProjectOk;
}

int CProjectCodec::Extract(std::string& path) {
    path.clear();
    int32_t length = 0;
    if (!file_.ReadInt32(length)) return kProjectFileError;
    if (length < 0) return kProjectBadStructure;
    // Length 0 makes no file and returns an empty path, which each caller treats in its own way.
    if (length == 0) return kProjectOk;
    // Checked before a file is made for it.
    if (uint64_t(length) > file_.Remaining()) return kProjectFileError;
    if (extractFolder_.empty()) return kProjectFileError;

    std::string name = extractFolder_;
    if (name.back() != '/') name += '/';
    name += kExtractPrefix;
    name += "XXXXXX.tmp";
    // mkstemps fills in the six X characters and keeps the last 4 characters, ".tmp", as the
    // suffix.
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0) return kProjectFileError;
    ExtractedFile extracted(name);
    const BoundedFileReader::CopyResult copied = file_.CopyTo(fd, uint64_t(length), WriteSeam::Default());
    // Both the close and the copy must succeed. Otherwise the half-written file is deleted as
    // extracted goes out of scope.
    if (::close(fd) != 0 || copied != BoundedFileReader::kCopied) return kProjectFileError;
    path = extracted.Release();
    return kProjectOk;
}

}  // namespace fl
