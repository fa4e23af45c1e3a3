// CProjectCodec: the base of the project-file codecs, one per file type (CProjectCodecV1
// reads the older type 1, CProjectCodecV2 reads and writes type 2), with the result codes
// of every project-file operation and the reading both types share.
//
// A project file starts with the magic "FLEPRO", the file type, the version and the format
// index (32-bit little-endian integers); spreads, the cover, the spine title and the custom
// colours follow, photos and background pictures embedded byte for byte.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/PhotoContext.h"
#include "editor/PhotoLoader.h"
#include "editor/TextItem.h"
#include "imaging/Geometry.h"
#include "model/BoundedFileReader.h"
#include "model/CustomColours.h"
#include "model/ProjectContent.h"
#include "model/WriteSeam.h"

namespace fl {

class CBook;
class CanvasPage;

enum ProjectResult : int {
    kProjectOk = 0,
    kProjectBadStructure = 1,   // also: no codec for the file's type and version
    kProjectFileError = 2,      // cannot be opened, read or written; ends inside a record
    kProjectOutOfMemory = 3,
    kProjectWrongMagic = 4,
    kProjectWrongType = 5,
    kProjectWrongVersion = 6,
};

inline constexpr char kProjectMagic[] = "FLEPRO";
inline constexpr size_t kProjectMagicSize = 6;
// Prefix of the files that a load extracts into the temporary folder.
inline constexpr char kExtractPrefix[] = "fle";
// Strings (text, set names) longer than this are taken as damage. The editor writes at
// most a few hundred bytes.
inline constexpr int32_t kMaxProjectStringBytes = 1 << 20;
// Text of a size below this many points is raised to it when read.
inline constexpr int kMinTextPointSize = 9;

class CProjectCodec {
public:
    virtual ~CProjectCodec();
    CProjectCodec(const CProjectCodec&) = delete;
    CProjectCodec& operator=(const CProjectCodec&) = delete;

    // Reads the header again and gives the format index.
    virtual int Peek(const std::string& path, int& formatIndex);
    // Reads the whole file into `content`; embedded files are extracted into extractFolder
    // (files "fleXXXXXX.tmp"). On failure the content may hold part of the book; dropping it
    // removes what was extracted.
    virtual int Load(const std::string& path, ProjectContent& content, const std::string& extractFolder,
                     const PhotoContext& photos);
    // Writes the book and the custom colours.
    virtual int Save(const std::string& path, const CBook& book, const CCustomColours& colours,
                     WriteSeam& seam) = 0;
    // True for a codec of an older file type (the user is told that the next save converts it).
    virtual bool IsLegacy() const = 0;

    int Type() const { return type_; }
    int Version() const { return version_; }
    // Whether the last load raised a text size below 9 points.
    bool FontAdjusted() const { return fontAdjusted_; }

protected:
    CProjectCodec(int type, int version) : type_(type), version_(version) {}
    virtual bool AcceptsVersion(int version) const = 0;

private:
    int ReadHeader(int& formatIndex);
    int ReadBody(ProjectContent& content);
    int ReadString(std::string& out);
    int ReadRect(Rect& out);
    int ReadSpread(CanvasPage& page, bool cover, ProjectContent& content);
    int ReadPhotoRecord(CanvasPage& page);
    // Waits for the photos being decoded and gives them their placement, crop and angle.
    int FinishPhotos();
    int ReadTextRecord(TextProperties& props, Rect& rect);
    // Extracts an embedded file into the extract folder; an empty path for length 0.
    int Extract(std::string& path);

    const int type_;
    const int version_;
    BoundedFileReader file_;
    std::string extractFolder_;
    PhotoContext photos_;
    bool fontAdjusted_ = false;
    // Photos are decoded while the rest of the file is read; what each record set is applied
    // once its photo is loaded.
    struct PendingPhoto {
        PhotoItem* item;
        Rect rect;
        Rect crop;
        int angle;
    };
    std::unique_ptr<PhotoLoader> loader_;
    std::vector<PendingPhoto> pending_;
};

}  // namespace fl
