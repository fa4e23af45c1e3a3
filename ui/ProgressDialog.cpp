// The progress window.
#include "ui/ProgressDialog.h"

#include "resources/resource_ids.h"
#include "ui/ControlId.h"
#include "ui/DlgCommon.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace fl::ui {

// The dialog's parent is the owner's top-level window, so it appears over that window, while the
// owner widget itself is the one disabled. The caption text serves as the title, the label and the
// bar's accessible name.
CProgressDialog::CProgressDialog(QWidget* owner, uint32_t captionId)
    : QDialog(owner ? owner->window() : nullptr), owner_(owner) {
    setObjectName(QStringLiteral("Progress"));
    SetControlIdOf(this, kDialogId);
    setWindowTitle(ResourceText(captionId));
    setStyleSheet(DialogStyleSheet());
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(ResourceText(captionId), this);
    layout->addWidget(text);
    auto* row = new QHBoxLayout;
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
    bar_->setRange(0, 100);
    SetControlIdOf(bar_, kIdBar);
    NameControl(bar_, QStringLiteral("Progress"), ResourceText(captionId));
    percent_ = new QLabel(QStringLiteral("0%"), this);
    percent_->setMinimumWidth(48);
    SetControlIdOf(percent_, kIdPercent);
    NameControl(percent_, QStringLiteral("Percent"), QStringLiteral("%"));
    row->addWidget(bar_, 1);
    row->addWidget(percent_);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = MakeDialogButton(this, kIdCancel, "Cancel", res::kStrButtonCancel);
    cancel_->setDefault(true);
    // Cancel only raises the flag. The work sees it at its next CancelRequested or CancelPending,
    // and the window stays open.
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    resize(360, 120);
    // The owner's earlier state is kept so that the destructor enables it again only if it was
    // enabled when the dialog appeared.
    if (owner_) {
        ownerWasEnabled_ = owner_->isEnabled();
        owner_->setEnabled(false);
    }
    // Showing and pumping once here lets the window paint before the caller's work starts holding
    // the event loop.
    show();
    raise();
    Pump();
}

CProgressDialog::~CProgressDialog() {
    if (owner_ && ownerWasEnabled_) owner_->setEnabled(true);
}

bool CProgressDialog::Pump() {
    // Dispatches for at most 20 ms per call. The result is always true.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return true;
}

void CProgressDialog::SetRange(int low, int high) {
    low_ = low;
    high_ = high;
    position_ = low;
    bar_->setRange(0, 100);
    ShowPosition();
}

void CProgressDialog::StepIt() {
    Pump();
    position_ += step_;
    // Passing high wraps around from low: with low 0, high 100 and step 30, position 90 becomes
    // 120, then 0 + (120 - 100) = 20.
    if (position_ > high_) position_ = low_ + (position_ - high_);
    ShowPosition();
}

void CProgressDialog::SetPosition(int position) {
    position_ = position;
    ShowPosition();
}

bool CProgressDialog::CancelRequested() {
    Pump();
    const bool cancelled = cancelled_;
    // Read and clear, so each cancel is reported once here, while CancelPending leaves the flag
    // set.
    cancelled_ = false;
    return cancelled;
}

void CProgressDialog::ShowPosition() {
    const int percent = Progress::PercentLabel(position_, low_, high_);
    // The bar always runs from 0 to 100 and gets the position as a percentage of the range: low
    // 10, high 110 and position 60 give 50. An empty or inverted range shows 0.
    bar_->setValue(high_ > low_ ? int((int64_t(position_) - low_) * 100 / (int64_t(high_) - low_)) : 0);
    percent_->setText(QStringLiteral("%1%").arg(percent));
}

// Escape cancels the work; the window itself stays until the work has ended.
void CProgressDialog::reject() { cancelled_ = true; }

// The close box counts as Cancel and the close itself is refused, so the window stays until it is
// destroyed.
void CProgressDialog::closeEvent(QCloseEvent* event) {
    cancelled_ = true;
    event->ignore();
}

}  // namespace fl::ui
