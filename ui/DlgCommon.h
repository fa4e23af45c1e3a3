// What the editor's form dialogs share: their look, OK and Cancel from the resource module,
// accessible names for every control, and the wait cursor of long steps.
//
//   auto* ok = MakeDialogButton(this, kIdOk, "OK", res::kStrButtonOk);
//   NameControl(edit, "Name", res::kStrSaveNameLabel);
#pragma once

#include <QString>

#include <cstdint>

class QBoxLayout;
class QDialog;
class QPushButton;
class QWidget;

namespace fl::ui {

// The style sheet of the form dialogs: warm paper, teal ink.
QString DialogStyleSheet();

// Names a control for assistive tools: its window text as the accessible name (and object
// name), the Japanese label of the resource module as its description.
void NameControl(QWidget* control, const char* windowText, uint32_t labelId);
void NameControl(QWidget* control, const QString& windowText, const QString& description);

// The Japanese name of a book format for its buttons: the size code and the pages.
QString FormatLabel(int formatIndex);

// A push button with a label of the resource module, named and numbered.
QPushButton* MakeDialogButton(QWidget* parent, int id, const char* windowText, uint32_t labelId);

// The row of OK and Cancel at the bottom right: OK is the default button and accepts, Cancel
// rejects. `leading` (when given) sits at the left of the row.
QBoxLayout* OkCancelRow(QDialog* dialog, QPushButton** ok = nullptr, QPushButton** cancel = nullptr,
                        QWidget* leading = nullptr, uint32_t okLabel = 0);

// Shows the wait cursor while a scope runs.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace fl::ui
