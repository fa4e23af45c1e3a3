// The trim dialog.
#include "ui/DlgTrim.h"

#include "editor/CanvasEditor.h"
#include "resources/resource_ids.h"
#include "ui/ControlId.h"
#include "ui/DialogRules.h"
#include "ui/DlgCommon.h"
#include "ui/MessageBox.h"
#include "ui/TrimControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace fl::ui {

namespace {

constexpr int kBandButtonWidth = 96;

}  // namespace

CDlgTrim::CDlgTrim(const CanvasEditor& editor, QWidget* parent) : QDialog(parent) {
    CDib image;
    TrimSource source;
    // When the editor gives no trim source, the image is emptied so that Build still lays out the
    // band and the view but takes no picture; taken_ then stays false and exec ends at once as
    // cancelled.
    if (!editor.GetTrimSource(image, 1.0, source)) image.Destroy();
    Build(image, source);
}

CDlgTrim::CDlgTrim(const CDib& image, const TrimSource& source, QWidget* parent) : QDialog(parent) {
    Build(image, source);
}

void CDlgTrim::Build(const CDib& image, const TrimSource& source) {
    setWindowTitle(ResourceText(res::kStrCaptionTrim));
    SetControlIdOf(this, 1004);
    setStyleSheet(DialogStyleSheet());
    const Size viewSize = TrimViewSize(image.Width(), image.Height());

    // The band above the view: a hint and the two buttons.
    auto* band = new QWidget(this);
    band->setGeometry(0, 0, viewSize.width, kTrimBand);
    auto* hint = new QLabel(ResourceText(res::kStrTrimHint), band);
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(8, 2, 4, 2);
    bandLayout->setSpacing(4);
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    // OkCancelRow fills in both button pointers, and the loop below dereferences them, so it has
    // to set them.
    bandLayout->addLayout(OkCancelRow(this, &ok, &cancel, hint));
    for (QPushButton* b : {ok, cancel}) {
        // The buttons are kTrimBand - 4 high so that they fit between the band layout's top and
        // bottom margins of 2 pixels.
        b->setFixedSize(kBandButtonWidth, kTrimBand - 4);
        b->setStyleSheet(QStringLiteral("padding: 0px;"));
    }

    view_ = new TrimControl(this);
    SetControlIdOf(view_, kIdTrimView);
    view_->setGeometry(0, kTrimBand, viewSize.width, viewSize.height);
    // The dialog is exactly the band above the view, with no margin around either.
    setFixedSize(viewSize.width, viewSize.height + kTrimBand);

    // An empty or zero-sized picture stops here with taken_ still false, so Ready reports false.
    if (image.IsNull() || image.Width() <= 0 || image.Height() <= 0) return;
    // The smallest box follows from the crop box the view shows and the photo's size on the
    // page.
    const Rect shownCrop = TrimGeometry(Rect{0, 0, viewSize.width, viewSize.height}, image.Width(), image.Height())
                               .ImageToControl(source.crop);
    // The crop box is first mapped into view coordinates, because the smallest box is derived from
    // the box as the view shows it; taken_ records whether the view accepted the picture.
    taken_ = view_->SetPicture(image, source.crop, TrimMinimumInView(source, shownCrop));
    // Crop() answers the opening crop until an OK replaces it, so it holds that value after a
    // cancel.
    crop_ = source.crop;
}

bool CDlgTrim::Ready() const { return taken_ && !view_->Failed(); }

int CDlgTrim::exec() {
    if (!Ready()) {
        CMessageBox::Show(parentWidget(), res::kStrOutOfMemory, MsgButtons::Ok, MsgIcon::Stop);
        // The result is set as well, so that result() agrees with the value returned even though
        // the dialog was never shown.
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void CDlgTrim::accept() {
    // Ready is checked again at OK because the view's failure state is read live, so a view
    // failing while the dialog is open ends it as cancelled.
    if (!Ready()) {
        CMessageBox::Show(this, res::kStrOutOfMemory, MsgButtons::Ok, MsgIcon::Stop);
        reject();
        return;
    }
    crop_ = view_->Crop();
    QDialog::accept();
}

}  // namespace fl::ui
