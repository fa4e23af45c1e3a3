// The image browser: the modal dialog in which the user picks the photos to place, a folder
// tree on the left and the thumbnails of the chosen folder's images on the right.
//
//   std::vector<std::string> files;
//   if (ImageBrowser(this, settings, files) == QDialog::Accepted) { ... place files ... }
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace fl {
class CAppSettings;
}

namespace fl::ui {

// Shows the browser modally. Returns QDialog::Accepted with `files` holding at least one full
// path, in the list's order of the selected items, or QDialog::Rejected. `startFolder`, when
// given and not empty, is opened first; otherwise the last folder from the settings.
int ImageBrowser(QWidget* owner, CAppSettings& settings, std::vector<std::string>& files,
                 const std::string& startFolder = {});

}  // namespace fl::ui
