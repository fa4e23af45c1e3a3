// ProjectContent: everything a project file holds, read completely before it replaces the
// book being edited, so that a file that fails part-way leaves the user's book untouched.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/CanvasPage.h"
#include "editor/TextItem.h"
#include "model/CustomColours.h"

namespace fl {

class CBook;

class ProjectContent {
public:
    ProjectContent() = default;
    // Deletes the extracted background pictures unless the content was installed (photos
    // delete their own files with their items).
    ~ProjectContent();
    ProjectContent(const ProjectContent&) = delete;
    ProjectContent& operator=(const ProjectContent&) = delete;

    int formatIndex = 0;
    std::vector<std::unique_ptr<CanvasPage>> spreads;
    std::unique_ptr<CanvasPage> cover;
    std::optional<TextProperties> spineTitle;
    // Absent when the file ends before all 16 colours.
    std::optional<CCustomColours::Colours> colours;
    // Background pictures extracted into the temporary folder.
    std::vector<std::string> extractedFiles;

    // Gives the format, the spreads, the cover and the spine title to the book (and the
    // colours, when the file held them, to `customColours`) and rebuilds its geometry. The
    // book's undo history is emptied; its file name and modified flag are the caller's.
    // The content is empty afterwards and the extracted files belong to the book's pages.
    void InstallInto(CBook& book, CCustomColours& customColours);
};

}  // namespace fl
