// Placeholder until the browser dialog lands: picks nothing.
#include "ui/ImageBrowser.h"

#include <QDialog>

namespace fl::ui {

int ImageBrowser(QWidget*, CAppSettings&, std::vector<std::string>& files, const std::string&) {
    files.clear();
    return QDialog::Rejected;
}

}  // namespace fl::ui
