// FillFromFolder: the page view's command that fills the book from a folder. The user picks
// the photos in the image browser (Ctrl+A there takes the whole folder); the empty cover and
// spreads are filled with them in the order they were taken (model/AutoFill), under a
// progress window that can stop the fill, as one undo step; a message then says how many
// photos were placed and how many found no frame.
//
//   FillBookFromBrowser(this, *context.settings, *context.book, programFolder);
#pragma once

#include <string>
#include <vector>

#include "model/AutoFill.h"

class QWidget;

namespace fl {
class CAppSettings;
class CBook;
}  // namespace fl

namespace fl::ui {

// The whole command. True when photos were placed (the views then redraw).
bool FillBookFromBrowser(QWidget* owner, CAppSettings& settings, CBook& book, const std::string& programFolder);

// The fill with its progress window and message, for files already chosen.
AutoFillReport FillBookFromFiles(QWidget* owner, CBook& book, const std::vector<std::string>& files,
                                 const std::string& programFolder);

}  // namespace fl::ui
