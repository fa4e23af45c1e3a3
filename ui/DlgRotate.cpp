// The rotate dialog.
#include "ui/DlgRotate.h"

#include "resources/resource_ids.h"
#include "ui/ControlId.h"
#include "ui/DialogRules.h"
#include "ui/DlgCommon.h"
#include "ui/MessageBox.h"
#include "ui/NumberEdit.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace fl::ui {

namespace {

// One radio button: its control id, object name and label string id.
struct ChoiceEntry {
    int id;
    const char* text;
    uint32_t label;
};

// The order is fixed: the constructor and accept() refer to positions 0 (90°), 1 (180°) and 2
// (other) directly.
constexpr ChoiceEntry kChoices[3] = {
    {CDlgRotate::kId90, "Rotate90", res::kStrRotate90},
    {CDlgRotate::kId180, "Rotate180", res::kStrRotate180},
    {CDlgRotate::kIdOther, "RotateOther", res::kStrRotateOther},
};

// Four characters hold the widest allowed value, "-359".
constexpr int kAngleCharacters = 4;

}  // namespace

CDlgRotate::CDlgRotate(QWidget* parent) : QDialog(parent) {
    setWindowTitle(ResourceText(res::kStrCaptionRotate));
    SetControlIdOf(this, 1002);
    setStyleSheet(DialogStyleSheet());

    auto* heading = new QLabel(ResourceText(res::kStrRotateHeading), this);
    heading->setObjectName(QStringLiteral("heading"));
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        choices_[i] = new QRadioButton(ResourceText(kChoices[i].label), this);
        SetControlIdOf(choices_[i], kChoices[i].id);
        NameControl(choices_[i], kChoices[i].text, kChoices[i].label);
        group->addButton(choices_[i]);
    }
    // The edit accepts a leading minus so angles can turn the other way.
    edit_ = new NumberEdit(this, NumberFormat{.negative = true});
    SetControlIdOf(edit_, kIdAngle);
    NameControl(edit_, "Angle", res::kStrRotateAngle);
    edit_->setMaxLength(kAngleCharacters);
    edit_->setText(QString::number(0));
    // The range is -359..359; the edit starts at 0.
    edit_->SetRange(-359, 359);
    edit_->setFixedWidth(64);
    // The up-down control steps the edit's number.
    auto* upDown = new NumberUpDown(edit_, this);
    SetControlIdOf(upDown, kIdUpDown);
    NameControl(upDown, "AngleUpDown", res::kStrRotateAngle);
    auto* unit = new QLabel(ResourceText(res::kStrRotateUnit), this);

    // Only "other" takes a typed angle.
    auto enableEdit = [this, upDown] {
        const bool other = choices_[2]->isChecked();
        edit_->setEnabled(other);
        upDown->setEnabled(other);
    };
    // Each switch toggles two buttons, so the handler runs twice. It reads the current state each
    // time, so the order does not matter.
    for (QRadioButton* choice : choices_) connect(choice, &QRadioButton::toggled, this, enableEdit);
    // The dialog opens on 90°, which also disables the angle edit through the toggled handler.
    choices_[0]->setChecked(true);
    enableEdit();

    auto* otherRow = new QHBoxLayout;
    // The "other" button sits in the same row as its edit, so it is laid out here rather than with
    // the other two.
    otherRow->addWidget(choices_[2]);
    otherRow->addSpacing(8);
    otherRow->addWidget(edit_);
    otherRow->addWidget(upDown);
    otherRow->addWidget(unit);
    otherRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(10);
    layout->addWidget(heading);
    layout->addWidget(choices_[0]);
    layout->addWidget(choices_[1]);
    layout->addLayout(otherRow);
    layout->addSpacing(6);
    layout->addLayout(OkCancelRow(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Looks up a button by control id, not by position; an unknown id gives nullptr.
QRadioButton* CDlgRotate::Choice(int id) const {
    for (int i = 0; i < 3; ++i)
        if (kChoices[i].id == id) return choices_[i];
    return nullptr;
}

void CDlgRotate::accept() {
    // The two fixed choices set the angle directly; the edit is read only for "other".
    if (choices_[0]->isChecked()) {
        angle_ = 90;
    } else if (choices_[1]->isChecked()) {
        angle_ = 180;
    } else if (!ParseRotateAngle(edit_->text(), angle_)) {
        CMessageBox::Show(this, res::kStrAngleMissing, MsgButtons::Ok, MsgIcon::Exclamation);
        edit_->setFocus(Qt::OtherFocusReason);
        edit_->selectAll();
        return;
    }
    QDialog::accept();
}

}  // namespace fl::ui
