// CProjectFile: opening and saving a whole book as one project file (".flp"), photos and
// background pictures included. It picks the codec for a file's type and version; it always
// writes type 2, version 0.
//
//   CProjectFile project;                       // or CProjectFile(colours) in tests
//   int result = project.Load(path, book, tempFolder);
//   if (result == kProjectOk && project.IsLegacy()) ...  // tell the user about the conversion
//
// Results are the ProjectResult codes (ProjectCodec.h).
#pragma once

#include <memory>
#include <string>

#include "model/CustomColours.h"
#include "model/ProjectCodec.h"
#include "model/WriteSeam.h"

namespace fl {

class CBook;

class CProjectFile {
public:
    static constexpr int kWriteType = 2;
    static constexpr int kWriteVersion = 0;

    explicit CProjectFile(CCustomColours& colours = CCustomColours::Instance());

    // The codec for a type and version: (1, 0) and (1, 1) the type 1 reader, (2, 0) type 2;
    // null for anything else.
    static std::shared_ptr<CProjectCodec> CodecFor(int type, int version);

    // The format index of a project file, from its header.
    int Peek(const std::string& path, int& formatIndex);

    // Reads a project into a new book and, only when the whole file was read, puts it in
    // place of the given book's content: format, spreads, cover, spine title and (when the
    // file holds them) the custom colours; the book's file name becomes the file's name and
    // its undo history is emptied. On any failure the book is exactly as it was. Embedded files
    // are extracted into extractFolder (the per-user "Temp" folder).
    int Load(const std::string& path, CBook& book, const std::string& extractFolder);

    // Writes the book and the custom colours as type 2, version 0. The file at `path` is
    // replaced only by a complete new file; on failure it is unchanged.
    int Save(const std::string& path, const CBook& book);

    // Whether the codec of the last successful load reads an older file type.
    bool IsLegacy() const { return legacy_; }
    // Whether the last successful load raised a text size below 9 points.
    bool FontAdjusted() const { return fontAdjusted_; }
    // The type and version of the last file loaded.
    int LoadedType() const { return loadedType_; }
    int LoadedVersion() const { return loadedVersion_; }

    // The write call used by Save (tests make it fail); null restores the plain one.
    void SetWriteSeam(WriteSeam* seam) { seam_ = seam ? seam : &WriteSeam::Default(); }

private:
    // Reads magic, type and version and picks the codec.
    int ChooseCodec(const std::string& path, int& type, int& version);

    CCustomColours& colours_;
    std::shared_ptr<CProjectCodec> codec_;
    WriteSeam* seam_ = &WriteSeam::Default();
    bool legacy_ = false;
    bool fontAdjusted_ = false;
    int loadedType_ = 0;
    int loadedVersion_ = 0;
};

}  // namespace fl
