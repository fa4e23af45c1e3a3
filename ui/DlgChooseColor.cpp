// The colour dialog.
#include "ui/DlgChooseColor.h"

#include "resources/resource_ids.h"
#include "ui/ControlId.h"
#include "ui/DlgCommon.h"
#include "ui/MessageBox.h"
#include "ui/SelectColorCtrl.h"

#include <QVBoxLayout>

namespace fl::ui {

// The palette starts on the given colour. The fixed-size constraint sizes the dialog to the
// palette and button row and keeps the user from resizing it; the palette takes focus so the keys
// work at once.
CDlgChooseColor::CDlgChooseColor(uint32_t initialColour, QWidget* parent) : QDialog(parent) {
    setWindowTitle(ResourceText(res::kStrCaptionColour));
    SetControlIdOf(this, 1016);
    setStyleSheet(DialogStyleSheet());
    palette_ = new CSelectColorCtrl(this);
    SetControlIdOf(palette_, kIdPalette);
    palette_->SetColor(initialColour);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 14);
    layout->setSpacing(14);
    layout->addWidget(palette_, 0, Qt::AlignHCenter);
    layout->addLayout(OkCancelRow(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    palette_->setFocus(Qt::OtherFocusReason);
}

// Reads the palette's present selection; the caller reads it after OK.
uint32_t CDlgChooseColor::GetColor() const { return palette_->GetColor(); }

}  // namespace fl::ui
