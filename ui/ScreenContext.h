// What the frame, the screens and their dialogs share while the program runs: the book, the
// folders and settings, the project-file access, the editor's grid interval and the way
// documents are opened. The application fills one in; tests make their own.
#pragma once

#include <functional>
#include <string>

namespace fl {
class CAppFolders;
class CAppSettings;
class CBook;
}  // namespace fl

namespace fl::ui {

class ProjectFileAccess;

struct ScreenContext {
    CBook* book = nullptr;
    const CAppFolders* folders = nullptr;
    CAppSettings* settings = nullptr;
    // Peeking and loading of project files (the open dialog).
    ProjectFileAccess* projects = nullptr;
    // Imports a background-set package and returns its result code; unset while this build
    // has no background-set library, and packages then stay pending.
    std::function<int(const std::string& path)> importPackage;
    // Opens a document (help pages, folders) with the desktop's program.
    std::function<bool(const std::string& target)> shellOpen;
    // The editor's grid interval in page units (0 = no grid), set after New and Load.
    int gridInterval = 0;
};

}  // namespace fl::ui
