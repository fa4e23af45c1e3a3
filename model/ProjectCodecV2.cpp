// Writing project files of type 2, version 0.
#include "model/ProjectCodecV2.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <new>

#include "editor/PhotoItem.h"
#include "editor/TextItem.h"
#include "model/AtomicFileWriter.h"
#include "model/Book.h"

namespace fl {

namespace {

// A file whose bytes go into the project: open for reading, with its current length.
class EmbeddedSource {
public:
    // Closes only a descriptor that Open actually obtained.
    ~EmbeddedSource() {
        if (fd_ >= 0) ::close(fd_);
    }
    // False when the file is missing, not a regular file, or too long for a 32-bit length
    // together with `overhead`.
    bool Open(const std::string& path, int32_t overhead) {
        // O_NONBLOCK keeps the open of a named pipe from waiting for a writer. Such a file is then
        // rejected by the regular-file check.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd_ < 0) return false;
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return false;
        // Keeps size plus overhead within int32. A photo must be at most 47 bytes short of the
        // int32 maximum.
        if (st.st_size > std::numeric_limits<int32_t>::max() - overhead) return false;
        // The length is fixed here, and the copy below writes exactly this many bytes.
        size_ = static_cast<int32_t>(st.st_size);
        return true;
    }
    int Fd() const { return fd_; }
    int32_t Size() const { return size_; }

private:
    int fd_ = -1;
    int32_t size_ = 0;
};

bool WriteString(AtomicFileWriter& out, const std::string& s) {
    // The limit matches the reader's kMaxProjectStringBytes, so whatever is written can be read
    // back. Nothing is written for a longer string.
    return s.size() <= size_t(kMaxProjectStringBytes) && out.WriteInt32(static_cast<int32_t>(s.size())) &&
           out.Write(s);
}

bool WriteRect(AtomicFileWriter& out, const Rect& r) {
    return out.WriteInt32(r.left) && out.WriteInt32(r.top) && out.WriteInt32(r.right) && out.WriteInt32(r.bottom);
}

bool WriteTextRecord(AtomicFileWriter& out, const Rect& rect, const TextProperties& props) {
    if (props.text.size() > size_t(kMaxProjectStringBytes)) return false;
    const auto font = props.font.Serialize();
    // Field order and the length formula match ReadTextRecord for type 2, including the alignment
    // field.
    return out.WriteInt32(static_cast<int32_t>(props.text.size()) + kTextRecordOverhead) && WriteRect(out, rect) &&
           out.Write(font.data(), font.size()) && out.WriteInt32(props.size) &&
           out.WriteInt32(static_cast<int32_t>(props.colour)) && out.WriteInt32(props.alignment) &&
           WriteString(out, props.text) && out.Write("END", 3);
}

}  // namespace

int CProjectCodecV2::Save(const std::string& path, const CBook& book, const CCustomColours& colours,
                          WriteSeam& seam) {
    try {
        AtomicFileWriter out(seam);
        // Every early return below skips Commit.
        if (!out.Begin(path)) return kProjectFileError;
        // Header in the order ReadHeader expects: magic, type, version, format index.
        if (!out.Write(kProjectMagic, kProjectMagicSize) || !out.WriteInt32(kType) || !out.WriteInt32(kVersion) ||
            !out.WriteInt32(book.FormatIndex()))
            return kProjectFileError;
        const CPageSet& pages = book.Pages();
        for (int i = 0; i < pages.SpreadCount(); ++i)
            if (const int r = WriteSpread(out, *pages.SpreadAt(i))) return r;

        const CanvasPage& cover = book.Cover().CoverPage();
        // Cover set name and version come before the cover's spread record, as ReadBody reads
        // them.
        if (!WriteString(out, cover.Background().setName) || !out.WriteInt32(cover.Background().setVersion))
            return kProjectFileError;
        if (const int r = WriteSpread(out, cover)) return r;
        const VerticalTextItem* title = book.Cover().SpineTitle();
        // The flag 1 tells the reader that a title record follows; 0 means none.
        if (!out.WriteInt32(title ? 1 : 0)) return kProjectFileError;
        if (title && !WriteTextRecord(out, title->PlacementRect(), title->Properties())) return kProjectFileError;
        // The reader takes the colours only when the remaining bytes hold a full table.
        for (uint32_t colour : colours.All())
            if (!out.WriteInt32(static_cast<int32_t>(colour))) return kProjectFileError;
        if (!out.Commit()) return kProjectFileError;
        return kProjectOk;
    } catch (const std::bad_alloc&) {
        return kProjectOutOfMemory;
    }
}

int CProjectCodecV2::WriteSpread(AtomicFileWriter& out, const CanvasPage& page) {
    const PageBackground& background = page.Background();
    // The count is written as a 32-bit integer, so larger counts are refused before anything of
    // the spread is written.
    if (page.ItemCount() > size_t(std::numeric_limits<int32_t>::max())) return kProjectBadStructure;
    if (!out.WriteInt32(static_cast<int32_t>(page.ItemCount())) || !WriteString(out, background.setName) ||
        !out.WriteInt32(background.setVersion) || !out.WriteInt32(static_cast<int32_t>(page.BackgroundColour())))
        return kProjectFileError;
    if (background.imagePath.empty()) {
        if (!out.WriteInt32(0)) return kProjectFileError;
    } else {
        EmbeddedSource picture;
        if (!picture.Open(background.imagePath, 0)) return kProjectFileError;
        // Flag 1, then the length and bytes that Extract reads back. Background pictures use no
        // overhead.
        if (!out.WriteInt32(1) || !out.WriteInt32(picture.Size()) || !out.CopyFrom(picture.Fd(), uint64_t(picture.Size())))
            return kProjectFileError;
    }
    for (const auto& item : page.Items())
        if (const int r = WriteItem(out, *item)) return r;
    return kProjectOk;
}

int CProjectCodecV2::WriteItem(AtomicFileWriter& out, const PageItem& item) {
    if (const auto* photo = dynamic_cast<const PhotoItem*>(&item)) {
        EmbeddedSource source;
        if (!source.Open(photo->Source(), kPhotoRecordOverhead)) return kProjectFileError;
        // Matches ReadPhotoRecord: the record length is size plus kPhotoRecordOverhead, then rect,
        // crop, angle, the embedded file, and END.
        if (!out.WriteInt32(kItemKindPhoto) || !out.WriteInt32(source.Size() + kPhotoRecordOverhead) ||
            !WriteRect(out, photo->PlacementRect()) || !WriteRect(out, photo->GetCrop()) ||
            !out.WriteInt32(photo->GetAngle()) || !out.WriteInt32(source.Size()) ||
            !out.CopyFrom(source.Fd(), uint64_t(source.Size())) || !out.Write("END", 3))
            return kProjectFileError;
        return kProjectOk;
    }
    if (const auto* text = dynamic_cast<const TextItem*>(&item)) {
        if (!out.WriteInt32(kItemKindText) || !WriteTextRecord(out, text->PlacementRect(), text->Properties()))
            return kProjectFileError;
        return kProjectOk;
    }
    // Items that are neither photo nor text have no record kind and fail the save.
    return kProjectBadStructure;
}

}  // namespace fl
