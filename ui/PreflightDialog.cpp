// Placeholder until the findings list lands: sends without a check.
#include "ui/PreflightDialog.h"

namespace fl::ui {

PreflightChoice RunPreflight(QWidget*, const CBook&) { return {}; }

}  // namespace fl::ui
