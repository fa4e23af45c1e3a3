// What the book dialogs need of project files: peeking a file for its format, loading a book
// from one and saving a book to one. The program reads them with CProjectFile (ModelProjectFiles); tests give
// the dialogs files of their own making. Results are the ProjectResult codes.
#pragma once

#include "model/ProjectCodec.h"

#include <string>

namespace fl {
class CBook;
}

namespace fl::ui {

class ProjectFileAccess {
public:
    virtual ~ProjectFileAccess() = default;

    // Whether this build can read project files at all.
    virtual bool Available() const = 0;
    // Reads the header: a result code and, on success, the book's format index.
    virtual int Peek(const std::string& path, int& formatIndex) = 0;
    // Loads the book from the file, extracting embedded pictures into extractFolder.
    virtual int Load(const std::string& path, CBook& book, const std::string& extractFolder) = 0;
    // Whether the last successful load read an older file format (pictures may be missing).
    virtual bool LastLoadWasLegacy() const = 0;
    // Writes the book to the file, replacing it only with a complete new file.
    virtual int Save(const std::string& path, const CBook& book) = 0;
};

// A program without a project-file reader: nothing can be peeked or loaded, and every
// attempt says so with kProjectFileError.
class UnavailableProjectFiles final : public ProjectFileAccess {
public:
    bool Available() const override { return false; }
    int Peek(const std::string&, int&) override { return kProjectFileError; }
    int Load(const std::string&, CBook&, const std::string&) override { return kProjectFileError; }
    bool LastLoadWasLegacy() const override { return false; }
    int Save(const std::string&, const CBook&) override { return kProjectFileError; }
};

}  // namespace fl::ui
