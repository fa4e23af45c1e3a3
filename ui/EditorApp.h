// CEditorApp: the editor's application object. It runs the start-up sequence (resource
// module, command line, data folder and settings file, main frame with the single-instance
// rule, screen density) and owns, for the life of the process, the one book the program
// edits and the main frame.
#pragma once

#include "ui/ModelProjectFiles.h"
#include "ui/ScreenContext.h"

#include <memory>
#include <string>
#include <vector>

namespace fl {
class CBook;
}

namespace fl::ui {

class CAutoSave;
class CMainFrame;

class CEditorApp {
public:
    // The text shown when the resource module is missing; it names the file.
    static constexpr const char* kResourceMissingText = "Resource.so not found.";

    CEditorApp();
    ~CEditorApp();
    CEditorApp(const CEditorApp&) = delete;
    CEditorApp& operator=(const CEditorApp&) = delete;

    // The start-up sequence over the command-line arguments after the program name. False
    // ends the process before the event loop, with ExitCode().
    bool InitInstance(const std::vector<std::string>& args);
    // Frees the resource module; returns the process's exit code.
    int ExitInstance(int loopResult);

    // 0 when another instance took over, non-zero for a failed start.
    int ExitCode() const { return exitCode_; }
    CMainFrame* MainFrame() const { return frame_.get(); }
    CBook& Book() const { return *book_; }

private:
    bool LoadResources();
    void StartAutosave();

    std::unique_ptr<CBook> book_;
    ModelProjectFiles projects_;
    ScreenContext context_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<CAutoSave> autosave_;
    int exitCode_ = 1;
};

}  // namespace fl::ui
