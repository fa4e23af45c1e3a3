// The insert dialog.
#include "ui/DlgInsertSpread.h"

#include "resources/resource_ids.h"
#include "ui/ControlId.h"
#include "ui/DlgCommon.h"
#include "ui/MessageBox.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace fl::ui {

namespace {

// Pairs the object name passed to NameControl with the resource string id used for the radio
// button's text.
struct ChoiceEntry {
    const char* text;
    uint32_t label;
};

// The order must match the Choice enum (0 add pages, 1 keep pages, 2 nothing). The constructor
// uses each position as the button-group id and as the offset from kFirstChoice, so reordering
// changes both Choice() answers and control ids.
constexpr ChoiceEntry kChoices[3] = {
    {"AddPages", res::kStrInsertAddPages},
    {"KeepPages", res::kStrInsertKeepPages},
    {"Nothing", res::kStrInsertNothing},
};

}  // namespace

CDlgInsertSpread::CDlgInsertSpread(bool canAddPages, QWidget* parent) : QDialog(parent) {
    setWindowTitle(ResourceText(res::kStrCaptionInsertSpread));
    SetControlIdOf(this, 1017);
    setStyleSheet(DialogStyleSheet());
    auto* heading = new QLabel(ResourceText(res::kStrInsertHeading), this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(10);
    layout->addWidget(heading);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        choices_[i] = new QRadioButton(ResourceText(kChoices[i].label), this);
        // Control ids run from kFirstChoice, e.g. "KeepPages" at i = 1 gets 2083.
        SetControlIdOf(choices_[i], kFirstChoice + i);
        NameControl(choices_[i], kChoices[i].text, kChoices[i].label);
        group->addButton(choices_[i], i);
        layout->addWidget(choices_[i]);
    }
    // At the largest page count of a size the next format would be another size.
    choices_[kAddPages]->setEnabled(canAddPages);
    // Opening on "do nothing" means an OK without touching anything returns kNothing. It also
    // avoids leaving the disabled add-pages button checked.
    choices_[kNothing]->setChecked(true);
    layout->addSpacing(6);
    layout->addLayout(OkCancelRow(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Answers the position of the checked button, which the exclusive button group keeps to at most
// one, and falls back to kNothing when none is checked.
int CDlgInsertSpread::Choice() const {
    for (int i = 0; i < 3; ++i)
        if (choices_[i]->isChecked()) return i;
    return kNothing;
}

QRadioButton* CDlgInsertSpread::ChoiceButton(int choice) const {
    // Any index outside 0..2 gives nullptr instead of reading past the array.
    if (choice < 0 || choice >= 3) return nullptr;
    return choices_[choice];
}

}  // namespace fl::ui
