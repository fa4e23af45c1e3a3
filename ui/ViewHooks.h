// Seams of the editing views for tests: modal dialogs, the image browser, the check before
// ordering and the upload's surroundings can be answered without windows or the desktop.
// Unset members leave the real behaviour.
#pragma once

#include "ui/PreflightDialog.h"

#include <functional>
#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace fl {
struct UploadContext;
}

namespace fl::ui {

struct ViewHooks {
    // Runs a modal dialog instead of exec(); answers its result.
    std::function<int(QDialog&)> runDialog;
    // The image browser: answers QDialog::Accepted with the files, or Rejected.
    std::function<int(QWidget* owner, std::vector<std::string>& files)> browse;
    // The check before ordering.
    std::function<PreflightChoice(QWidget* owner, const CBook& book)> preflight;
    // Adjusts the upload's context before the order is sent (the dial-up step, the opener).
    std::function<void(UploadContext&)> adjustUpload;
    // Called with the progress window while the pages are rendered (a test cancels there).
    std::function<void(QDialog& progress)> whileRendering;
};

// The process's hooks.
ViewHooks& TheViewHooks();

// exec() of a dialog, or the hook's answer.
int RunDialog(QDialog& dialog);

}  // namespace fl::ui
