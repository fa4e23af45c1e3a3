// The project-file front: codec choice, load with swap-in on success, save.
#include "model/ProjectFile.h"

#include <cstring>
#include <new>

#include "model/Book.h"
#include "model/BoundedFileReader.h"
#include "model/ProjectCodecV1.h"
#include "model/ProjectCodecV2.h"

namespace fl {

namespace {

// Keeps everything after the last '/', extension included, so "dir/book.flp" gives "book.flp"; a
// path without a slash is returned whole.
std::string NameWithExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

CProjectFile::CProjectFile(CCustomColours& colours) : colours_(colours) {}

std::shared_ptr<CProjectCodec> CProjectFile::CodecFor(int type, int version) {
    if (type == CProjectCodecV1::kType && version >= 0 && version <= CProjectCodecV1::kMaxVersion)
        return std::make_shared<CProjectCodecV1>();
    if (type == CProjectCodecV2::kType && version == CProjectCodecV2::kVersion)
        return std::make_shared<CProjectCodecV2>();
    return nullptr;
}

// codec_ is reset first, so a failed check leaves no codec from an earlier file. A mismatched
// magic gives kProjectWrongMagic, a short read gives kProjectFileError, and an unknown type or
// version gives kProjectBadStructure.
int CProjectFile::ChooseCodec(const std::string& path, int& type, int& version) {
    codec_.reset();
    BoundedFileReader file;
    if (!file.Open(path)) return kProjectFileError;
    char magic[kProjectMagicSize];
    if (!file.Read(magic, sizeof magic)) return kProjectFileError;
    if (std::memcmp(magic, kProjectMagic, kProjectMagicSize) != 0) return kProjectWrongMagic;
    int32_t t = 0, v = 0;
    if (!file.ReadInt32(t) || !file.ReadInt32(v)) return kProjectFileError;
    type = t;
    version = v;
    codec_ = CodecFor(t, v);
    return codec_ ? kProjectOk : kProjectBadStructure;
}

int CProjectFile::Peek(const std::string& path, int& formatIndex) {
    int type = 0, version = 0;
    // Any nonzero result from ChooseCodec is passed back unchanged, so codec_ is used only once it
    // is set.
    if (const int r = ChooseCodec(path, type, version)) return r;
    return codec_->Peek(path, formatIndex);
}

int CProjectFile::Load(const std::string& path, CBook& book, const std::string& extractFolder) {
    try {
        int type = 0, version = 0;
        if (const int r = ChooseCodec(path, type, version)) return r;
        ProjectContent content;
        // The codec reads into a local ProjectContent. Returning here leaves the book untouched,
        // and the content's destructor removes any files it extracted.
        if (const int r = codec_->Load(path, content, extractFolder, book.Pages().GetPhotoContext())) return r;
        content.InstallInto(book, colours_);
        book.SetFileName(NameWithExtension(path));
        // These members change only after a full load and install, so after a failure they still
        // describe the previous file.
        legacy_ = codec_->IsLegacy();
        fontAdjusted_ = codec_->FontAdjusted();
        loadedType_ = type;
        loadedVersion_ = version;
        return kProjectOk;
    } catch (const std::bad_alloc&) {
        return kProjectOutOfMemory;
    }
}

int CProjectFile::Save(const std::string& path, const CBook& book) {
    // Save always replaces codec_ with a fresh writer for the fixed write type, whatever codec the
    // last load chose.
    codec_ = CodecFor(kWriteType, kWriteVersion);
    return codec_->Save(path, book, colours_, *seam_);
}

}  // namespace fl
