// Look, buttons and names of the form dialogs.
#include "ui/DlgCommon.h"

#include "model/BookFormat.h"
#include "resources/resource_ids.h"
#include "ui/ControlId.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace fl::ui {

// One sheet for all form dialogs. The default button (OK from OkCancelRow) is filled teal, a
// disabled OK turns grey, and QLabel#heading styles only labels whose object name is "heading".
QString DialogStyleSheet() {
    return QStringLiteral(R"(
QDialog { background: #F8F4EC; }
QLabel { color: #3B3530; }
QLabel#heading { color: #1F4F48; font-size: 15px; padding-left: 8px; border-left: 4px solid #2E6B62; }
QGroupBox { color: #1F4F48; border: 1px solid #D5C9B6; border-radius: 6px; margin-top: 10px; padding: 8px; }
QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; }
QListWidget { background: #FFFDF8; border: 1px solid #D5C9B6; border-radius: 6px; padding: 4px; color: #3B3530; }
QListWidget::item { padding: 5px 6px; border-radius: 4px; }
QListWidget::item:hover { background: #EEF6F3; }
QListWidget::item:selected { background: #2E6B62; color: #FFFFFF; }
QLineEdit, QPlainTextEdit, QComboBox { background: #FFFDF8; border: 1px solid #D5C9B6; border-radius: 4px; padding: 3px; color: #3B3530; }
QLineEdit:focus, QPlainTextEdit:focus, QComboBox:focus { border-color: #2E6B62; }
QLineEdit:disabled, QComboBox:disabled { background: #F4EFE6; color: #B0A898; }
QPushButton { padding: 6px 16px; border: 1px solid #8FB3AC; border-radius: 5px; background: #FFFDF8; color: #1F4F48; }
QPushButton:hover { background: #EEF6F3; }
QPushButton:focus { border-color: #1F4F48; }
QPushButton:default { background: #2E6B62; border-color: #1F4F48; color: #FFFFFF; }
QPushButton:default:hover { background: #3F8479; }
QPushButton:disabled { background: #F4EFE6; border-color: #D5C9B6; color: #B0A898; }
)");
}

// Label id 0 gives an empty description instead of a resource lookup.
void NameControl(QWidget* control, const char* windowText, uint32_t labelId) {
    NameControl(control, QString::fromLatin1(windowText), labelId ? ResourceText(labelId) : QString());
}

// A null control is ignored. The same window text becomes both the object name and the accessible
// name.
void NameControl(QWidget* control, const QString& windowText, const QString& description) {
    if (!control) return;
    control->setObjectName(windowText);
    control->setAccessibleName(windowText);
    control->setAccessibleDescription(description);
}

// Empty when the index names no format, e.g. the size code followed by a space and the page text
// with the count.
QString FormatLabel(int formatIndex) {
    std::shared_ptr<const CBookFormat> format = CBookFormat::Create(formatIndex);
    if (!format) return {};
    return QString::fromStdString(format->SizeCode()) + QLatin1Char(' ') +
           ResourceTextWithNumber(res::kStrPagesLabel, format->PageCount());
}

QPushButton* MakeDialogButton(QWidget* parent, int id, const char* windowText, uint32_t labelId) {
    auto* button = new QPushButton(ResourceText(labelId), parent);
    SetControlIdOf(button, id);
    NameControl(button, windowText, labelId);
    return button;
}

// An okLabel of 0 uses the standard OK text. For OkCancelRow(this, &ok_, nullptr, findSets) the
// row is findSets, a stretch, OK, Cancel.
QBoxLayout* OkCancelRow(QDialog* dialog, QPushButton** ok, QPushButton** cancel, QWidget* leading,
                        uint32_t okLabel) {
    QPushButton* okButton = MakeDialogButton(dialog, kIdOk, "OK", okLabel ? okLabel : res::kStrButtonOk);
    // As the default button, OK also answers Enter.
    okButton->setDefault(true);
    QObject::connect(okButton, &QPushButton::clicked, dialog, &QDialog::accept);
    QPushButton* cancelButton = MakeDialogButton(dialog, kIdCancel, "Cancel", res::kStrButtonCancel);
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    if (leading) row->addWidget(leading);
    row->addStretch(1);
    row->addWidget(okButton);
    row->addWidget(cancelButton);
    // Either out pointer may be null when the caller does not need that button.
    if (ok) *ok = okButton;
    if (cancel) *cancel = cancelButton;
    return row;
}

// The override cursors stack, and each WaitCursor restores exactly one, so nested scopes such as
// FillPictures inside an import refill unwind correctly.
WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace fl::ui
