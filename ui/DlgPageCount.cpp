// The page-count dialog.
#include "ui/DlgPageCount.h"

#include "model/BookFormat.h"
#include "resources/resource_ids.h"
#include "ui/ControlId.h"
#include "ui/DialogRules.h"
#include "ui/DibPaint.h"
#include "ui/DlgCommon.h"
#include "ui/ImageButton.h"
#include "ui/MessageBox.h"

#include <QPainter>

namespace fl::ui {

namespace {

// One page-count button: its top edge and its images; all three share kButtonX.
struct PageButtonEntry {
    int y;
    res::ButtonImages images;
};

// Positions 0, 1 and 2 are the 12-, 20- and 28-page buttons, matching ids kFirstButton + i.
constexpr PageButtonEntry kButtons[3] = {
    {63, res::kBtnPageCount12}, {91, res::kBtnPageCount20}, {119, res::kBtnPageCount28}};
constexpr int kButtonX = 381;
// The dialog's size when its background bitmap is missing.
constexpr int kFallbackWidth = 550;
constexpr int kFallbackHeight = 165;

}  // namespace

CDlgPageCount::CDlgPageCount(int formatIndex, QWidget* parent)
    : QDialog(parent), current_(formatIndex), formatIndex_(formatIndex) {
    setWindowTitle(ResourceText(res::kStrCaptionPageCount));
    SetControlIdOf(this, 1013);
    // The background is chosen by the book's format, so each size shows its own picture.
    LoadResourceBitmap(PageCountBitmap(formatIndex), background_);
    setFixedSize(background_.IsNull() ? QSize(kFallbackWidth, kFallbackHeight)
                                      : QSize(background_.Width(), background_.Height()));
    for (int i = 0; i < 3; ++i) {
        auto* button = new ImageButton(this);
        SetControlIdOf(button, kFirstButton + i);
        // PageCountChoice gives the format with button i's page count in the size of current_.
        const int choice = PageCountChoice(current_, i);
        NameControl(button, QString::fromStdString(FormatCode(choice)), FormatLabel(choice));
        button->move(kButtonX, kButtons[i].y);
        button->SetImages(kButtons[i].images);
        connect(button, &QAbstractButton::clicked, this, [this, choice] {
            // A negative choice makes the button do nothing, and the dialog stays open.
            if (choice < 0) return;
            formatIndex_ = choice;
            accept();
        });
        buttons_[i] = button;
    }
}

ImageButton* CDlgPageCount::PageButton(int button) const {
    // Returns nullptr for any button number outside 0..2.
    if (button < 0 || button >= 3) return nullptr;
    return buttons_[button];
}

void CDlgPageCount::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (background_.IsNull()) {
        p.fillRect(rect(), palette().window());
        return;
    }
    p.drawImage(QPoint(0, 0), DibImage(background_));
}

}  // namespace fl::ui
