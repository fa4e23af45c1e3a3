// ModelProjectFiles: the book dialogs' access to project files through CProjectFile, the
// program's reader and writer of them.
#pragma once

#include "model/ProjectFile.h"
#include "ui/ProjectFileAccess.h"

namespace fl::ui {

class ModelProjectFiles final : public ProjectFileAccess {
public:
    bool Available() const override { return true; }
    int Peek(const std::string& path, int& formatIndex) override { return project_.Peek(path, formatIndex); }
    int Load(const std::string& path, CBook& book, const std::string& extractFolder) override {
        return project_.Load(path, book, extractFolder);
    }
    bool LastLoadWasLegacy() const override { return project_.IsLegacy(); }
    int Save(const std::string& path, const CBook& book) override { return project_.Save(path, book); }

private:
    CProjectFile project_;
};

}  // namespace fl::ui
