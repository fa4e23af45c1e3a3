// The new-book dialog.
#include "ui/DlgNewBook.h"

#include "model/BookFormat.h"
#include "resources/resource_ids.h"
#include "ui/ControlId.h"
#include "ui/DibPaint.h"
#include "ui/DlgCommon.h"
#include "ui/ImageButton.h"
#include "ui/MessageBox.h"

#include <QPainter>

namespace fl::ui {

namespace {

// One button on the dialog: the format index a click chooses, its top edge in dialog pixels, and
// the images it draws with.
struct FormatButtonEntry {
    int formatIndex;
    int y;
    res::ButtonImages images;
};

// The size cards from top to bottom: A4S, B5Q, A5W; in each the 12, 20 and 28 pages.
constexpr FormatButtonEntry kButtons[9] = {
    {0, 63, res::kBtnFormat12},  {1, 91, res::kBtnFormat20},  {2, 119, res::kBtnFormat28},
    {6, 184, res::kBtnFormat12}, {7, 212, res::kBtnFormat20}, {8, 240, res::kBtnFormat28},
    {3, 305, res::kBtnFormat12}, {4, 333, res::kBtnFormat20}, {5, 361, res::kBtnFormat28},
};
// All nine buttons share this left edge, so only y places them.
constexpr int kButtonX = 381;
// The dialog's size when its background bitmap is missing.
constexpr int kFallbackWidth = 550;
constexpr int kFallbackHeight = 410;

}  // namespace

CDlgNewBook::CDlgNewBook(QWidget* parent) : QDialog(parent) {
    setWindowTitle(ResourceText(res::kStrCaptionNewBook));
    SetControlIdOf(this, 1000);
    setAccessibleDescription(ResourceText(res::kStrNewBookHeading));
    LoadResourceBitmap(res::kBmpNewBookDialog, background_);
    // The dialog takes the bitmap's exact size so the fixed button positions fit it. Without the
    // bitmap it uses 550 × 410.
    const QSize client = background_.IsNull() ? QSize(kFallbackWidth, kFallbackHeight)
                                              : QSize(background_.Width(), background_.Height());
    setFixedSize(client);
    for (const FormatButtonEntry& entry : kButtons) {
        auto* button = new ImageButton(this);
        // The id follows the format index, not the table position. For example, the A5W 12-page
        // button comes seventh in kButtons but has format 3, so it gets 2024.
        SetControlIdOf(button, kFirstFormatButton + entry.formatIndex);
        NameControl(button, QString::fromStdString(FormatCode(entry.formatIndex)), FormatLabel(entry.formatIndex));
        button->move(kButtonX, entry.y);
        button->SetImages(entry.images);
        const int index = entry.formatIndex;
        // The index is captured by value, so each lambda keeps its own format after the loop moves
        // on.
        connect(button, &QAbstractButton::clicked, this, [this, index] { Choose(index); });
        // buttons_ is indexed by format, so FormatButton(i) finds format i's button wherever it
        // sits on screen.
        buttons_[entry.formatIndex] = button;
    }
}

ImageButton* CDlgNewBook::FormatButton(int formatIndex) const {
    // Returns nullptr for any index outside 0..8.
    if (formatIndex < 0 || formatIndex >= 9) return nullptr;
    return buttons_[formatIndex];
}

void CDlgNewBook::Choose(int formatIndex) {
    // The format is stored before accept(), so FormatIndex() already holds it when exec() returns
    // Accepted.
    formatIndex_ = formatIndex;
    accept();
}

void CDlgNewBook::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Without a bitmap, the window colour is painted so the dialog is not left undrawn.
    if (background_.IsNull()) {
        p.fillRect(rect(), palette().window());
        return;
    }
    p.drawImage(QPoint(0, 0), DibImage(background_));
}

}  // namespace fl::ui
