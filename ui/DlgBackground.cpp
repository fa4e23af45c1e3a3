// The background dialog.
#include "ui/DlgBackground.h"

#include "editor/CanvasEditor.h"
#include "model/Book.h"
#include "resources/resource_ids.h"
#include "ui/ControlId.h"
#include "ui/DibPaint.h"
#include "ui/DlgAutoLayout.h"
#include "ui/DlgBackgroundPictures.h"
#include "ui/DlgChooseColor.h"
#include "ui/DlgCommon.h"
#include "ui/ImageButton.h"
#include "ui/MessageBox.h"
#include "ui/ScreenContext.h"

#include <QPainter>

namespace fl::ui {

namespace {

// One row of the button table: the control id, the window text that names the button, its label
// resource, its top edge and its images.
struct BackgroundButtonEntry {
    int id;
    const char* text;
    uint32_t label;
    int y;
    res::ButtonImages images;
};

// The constructor connects buttons_[0] to [3] by index to colour, pictures, layout and close, and
// Button() maps ids back through this same order, so reordering rows rewires the buttons; the tops
// step by 53 pixels (7, 60, 113, 166).
constexpr BackgroundButtonEntry kButtons[4] = {
    {CDlgBackground::kIdColour, "Colour", res::kStrBackgroundColour, 7, res::kBtnBackgroundColour},
    {CDlgBackground::kIdPictures, "Pictures", res::kStrBackgroundPictures, 60, res::kBtnBackgroundPictures},
    {CDlgBackground::kIdLayout, "Layout", res::kStrBackgroundLayout, 113, res::kBtnBackgroundLayout},
    {CDlgBackground::kIdClose, "Close", res::kStrBackgroundClose, 166, res::kBtnBackgroundClose},
};
constexpr int kButtonX = 9;
// The dialog's size when its background bitmap is missing.
constexpr int kFallbackWidth = 258;
constexpr int kFallbackHeight = 219;

}  // namespace

CDlgBackground::CDlgBackground(ScreenContext& context, CanvasEditor& editor, int position, QWidget* parent)
    : QDialog(parent), context_(context), editor_(editor), position_(position) {
    setWindowTitle(ResourceText(res::kStrCaptionBackground));
    SetControlIdOf(this, 1008);
    LoadResourceBitmap(res::kBmpBackgroundDialog, background_);
    // The dialog takes the bitmap's own size because paintEvent draws the bitmap unscaled at the
    // origin.
    setFixedSize(background_.IsNull() ? QSize(kFallbackWidth, kFallbackHeight)
                                      : QSize(background_.Width(), background_.Height()));
    for (int i = 0; i < 4; ++i) {
        const BackgroundButtonEntry& entry = kButtons[i];
        auto* button = new ImageButton(this);
        SetControlIdOf(button, entry.id);
        NameControl(button, entry.text, entry.label);
        button->move(kButtonX, entry.y);
        button->SetImages(entry.images);
        buttons_[i] = button;
    }
    connect(buttons_[0], &QAbstractButton::clicked, this, &CDlgBackground::ChooseColour);
    connect(buttons_[1], &QAbstractButton::clicked, this, &CDlgBackground::ChoosePicture);
    connect(buttons_[2], &QAbstractButton::clicked, this, &CDlgBackground::ChooseLayout);
    connect(buttons_[3], &QAbstractButton::clicked, this, &QDialog::accept);
}

// Looks a button up by control id through kButtons; an id not in the table gives null.
ImageButton* CDlgBackground::Button(int id) const {
    for (int i = 0; i < 4; ++i)
        if (kButtons[i].id == id) return buttons_[i];
    return nullptr;
}

// Without a current page nothing opens. Cancel in the colour dialog leaves this dialog open; OK
// sets the colour and then ends this dialog with OK too.
void CDlgBackground::ChooseColour() {
    const CanvasPage* page = editor_.CurrentPage();
    if (!page) return;
    CDlgChooseColor dialog(page->BackgroundColour(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    editor_.SetBackgroundColour(dialog.GetColor());
    accept();
}

void CDlgBackground::ChoosePicture() {
    const CanvasPage* page = editor_.CurrentPage();
    // Both are needed: the page for its present background, the book for the format that picks
    // which sets are listed.
    if (!page || !context_.book) return;
    CDlgBackgroundPictures dialog(context_, context_.book->Format(), page->Background(), position_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // An OK with no change still ends this dialog with OK, but leaves the editor untouched.
    if (dialog.Changed()) {
        if (dialog.NoPicture()) editor_.ClearBackground();
        else editor_.SetBackgroundImage(dialog.Chosen());
    }
    accept();
}

void CDlgBackground::ChooseLayout() {
    if (!context_.book) return;
    // The layout dialog changes the page in its own accept, so only its outcome matters here.
    CDlgAutoLayout dialog(context_, editor_, context_.book->Format(), position_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    accept();
}

void CDlgBackground::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Without the bitmap the window colour fills the whole dialog.
    if (background_.IsNull()) {
        p.fillRect(rect(), palette().window());
        return;
    }
    p.drawImage(QPoint(0, 0), DibImage(background_));
}

}  // namespace fl::ui
