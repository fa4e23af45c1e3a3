// The connection-entry dialog and the dial-up questions in the window.
#include "ui/DlgDialUpEntry.h"

#include "resources/resource_ids.h"
#include "ui/ControlId.h"
#include "ui/DlgCommon.h"
#include "ui/MessageBox.h"
#include "ui/ViewHooks.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace fl::ui {

// The entries are kept so Chosen can map the row back to its string. The first row starts chosen,
// and activating an item accepts at once.
CDlgDialUpEntry::CDlgDialUpEntry(const std::vector<std::string>& entries, QWidget* parent)
    : QDialog(parent), entries_(entries) {
    setObjectName(QStringLiteral("DialUpEntry"));
    SetControlIdOf(this, kDialogId);
    setWindowTitle(ResourceText(res::kStrCaptionDialUpEntry));
    setStyleSheet(DialogStyleSheet());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(ResourceText(res::kStrDialUpEntryHeading), this));
    list_ = new QListWidget(this);
    SetControlIdOf(list_, kIdList);
    NameControl(list_, "Entries", res::kStrDialUpEntryHeading);
    for (const std::string& entry : entries_) list_->addItem(QString::fromStdString(entry));
    if (list_->count() > 0) list_->setCurrentRow(0);
    connect(list_, &QListWidget::itemActivated, this, &QDialog::accept);
    layout->addWidget(list_);
    layout->addLayout(OkCancelRow(this));
    resize(320, 260);
}

// Empty when no row is current, e.g. for an empty list.
std::string CDlgDialUpEntry::Chosen() const {
    const int row = list_->currentRow();
    return row >= 0 && size_t(row) < entries_.size() ? entries_[size_t(row)] : std::string();
}

// Only Yes gives true; No or closing the box gives false.
bool CWindowDialUpQuestions::AskYesNo(uint32_t messageId) {
    return CMessageBox::Show(owner_, messageId, MsgButtons::YesNo, MsgIcon::Question) == kMsgYes;
}

// Cancel leaves `chosen` untouched and gives false; OK on an empty list also gives false because
// the answer is empty.
bool CWindowDialUpQuestions::ChooseEntry(const std::vector<std::string>& entries, std::string& chosen) {
    CDlgDialUpEntry dialog(entries, owner_);
    if (RunDialog(dialog) != QDialog::Accepted) return false;
    chosen = dialog.Chosen();
    return !chosen.empty();
}

}  // namespace fl::ui
