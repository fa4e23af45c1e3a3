// The cover view.
#include "ui/ViewCover.h"

#include "model/Book.h"
#include "render/PageRenderer.h"
#include "ui/PPMFontDlg.h"
#include "ui/ViewHooks.h"
#include "ui/CanvasWnd.h"
#include "ui/FrameMessages.h"
#include "ui/ImageButton.h"
#include "ui/MessageBox.h"
#include "ui/ScreenContext.h"

#include <algorithm>
#include <iterator>

namespace fl::ui {

namespace {

// In creation order; the first seven form the left column.
constexpr CommandButton kButtons[10] = {
    {"Read", ViewCanvasBase::kCmdRead, res::kBtnCoverRead},
    {"Clear", ViewCanvasBase::kCmdClear, res::kBtnCoverClear},
    {"Rotate", ViewCanvasBase::kCmdRotate, res::kBtnCoverRotate},
    {"Trim", ViewCanvasBase::kCmdTrim, res::kBtnCoverTrim},
    {"Undo", ViewCanvasBase::kCmdUndo, res::kBtnCoverUndo},
    {"InputText", ViewCanvasBase::kCmdInputText, res::kBtnCoverInputText},
    {"Scroop", ViewCover::kCmdScroop, res::kBtnCoverScroop},
    {"Start", ViewCover::kCmdStart, res::kBtnStart},
    {"SelectBk", ViewCanvasBase::kCmdSelectBk, res::kBtnSelectBk},
    {"EditPage", ViewCover::kCmdEditPage, res::kBtnEditPage},
};
// Buttons 0 to 6 of kButtons (Read to Scroop) form the left column; the last three (indexes 7, 8
// and 9) go to the bottom row in kBottomX order.
constexpr int kColumnCount = 7;
// Column button i sits at y = 69 + 76 * i, so Scroop (i = 6) lands at 69 + 456 = 525, the same
// height as kBottomY.
constexpr int kColumnStep = 76;
// The bottom row: Start, SelectBk, EditPage.
constexpr int kBottomX[3] = {210, 355, 645};
constexpr int kBottomY = 525;

// Shared by every cover view in the process: SetPendingSelection stores it, and the next Create
// uses it once and puts it back to -1.
int pendingSelection = -1;

}  // namespace

void ViewCover::SetPendingSelection(int item) { pendingSelection = item; }

ViewCover::ViewCover(ScreenContext& context) : ViewCanvasBase(context, context.book->Cover()) {}

ViewCover::~ViewCover() = default;

bool ViewCover::Create(QWidget* frame, int controlId) {
    // A fresh cover view starts without a selection and with nothing to undo.
    Context().book->Cover().ClearSelection();
    Context().book->ClearUndo();
    // Done after ClearSelection so the selection survives; an index with no item (ItemAt gives
    // null) is dropped, and the value is reset either way.
    if (pendingSelection >= 0) {
        if (PageItem* item = Context().book->Cover().CoverPage().ItemAt(pendingSelection)) item->SetSelected(true);
        pendingSelection = -1;
    }
    setObjectName(QStringLiteral("ViewCover"));
    return ViewBase::Create(frame, controlId);
}

void ViewCover::OnCreate() {
    ViewBase::OnCreate();
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        // buttons_ keeps the kButtons order, which is what lets indexes 1 to 4 below be Clear,
        // Rotate, Trim and Undo.
        buttons_[i] = CreateImageButton(QString::fromLatin1(kButtons[i].text), kButtons[i].id, kButtons[i].images);
    }
    clear_ = buttons_[1];
    rotate_ = buttons_[2];
    trim_ = buttons_[3];
    undo_ = buttons_[4];
    // Made after the buttons, as CreateCanvasAndLogos expects; Canvas() is used only from here on.
    CreateCanvasAndLogos(QStringLiteral("CanvasCover"));
    const CCoverPart& cover = Context().book->Cover();
    if (const CBookFormat* format = cover.Format()) {
        // Guide lines at the spine's left and right edges; a cover without a format gets no guide
        // lines.
        Canvas()->SetGuideLines({format->Spine().left, format->Spine().right});
    }
    // Gives the four editing buttons their state from the new selection and the cleared undo.
    UpdateButtons();
}

void ViewCover::LayoutControls(int cx, int cy) {
    // Left column at x = 10, anchored top left; the bottom row is anchored kBottomRight at
    // kBottomY.
    for (int i = 0; i < kColumnCount; ++i) Anchor(buttons_[i], 10, 69 + kColumnStep * i, 0, 0, cx, cy, kTopLeft);
    for (int i = 0; i < 3; ++i) Anchor(buttons_[kColumnCount + i], kBottomX[i], kBottomY, 0, 0, cx, cy, kBottomRight);
    LayoutCanvas(cx, cy);
}

Size ViewCover::SurfaceSize() const {
    const Rect& sheet = Context().book->Cover().CoverPage().SurfaceRect();
    return {sheet.Width(), sheet.Height()};
}

QString ViewCover::TabText(bool left) const {
    return ResourceText(left ? res::kStrBackCover : res::kStrFrontCover);
}

QFont ViewCover::TabFont(int tabHeight) const {
    QFont font(ResourceText(res::kStrCoverTabFont));
    // Pixel size is the tab height less 5, never below 1: a 20-pixel tab gives 15, a 4-pixel tab
    // gives 1.
    font.setPixelSize(std::max(1, tabHeight - 5));
    font.setWeight(QFont::Normal);
    return font;
}

bool ViewCover::OnCommand(int id) {
    // While the canvas is in a mouse operation, every command is reported as handled and nothing
    // runs.
    if (Canvas() && Canvas()->InMouseOperation()) return true;
    switch (id) {
        case kCmdEditPage: PostToFrame(UM_NEXT_SCREEN); return true;
        case kCmdStart: OnStart(); return true;
        case kCmdScroop: OnScroop(); return true;
        // The spread commands belong to the page view.
        case kCmdInsertSpread:
        // Reported handled and ignored here, so the base never acts on them.
        case kCmdDeleteSpread: return true;
        default: return ViewCanvasBase::OnCommand(id);
    }
}

int ViewCover::PreviewSurface() const { return PageRenderer::kCoverSurface; }

void ViewCover::OnDoubleClickElsewhere(const QPoint& point) {
    const CanvasEditor& editor = Editor();
    // The client point is turned into page coordinates before the spine-title hit test.
    const Point p = editor.ToPage(Point{point.x(), point.y()});
    if (Context().book->Cover().HitsSpineTitle(p)) OnScroop();
}

void ViewCover::OnScroop() {
    CCoverPart& cover = Context().book->Cover();
    TextDialogSetup setup;
    const std::optional<TextProperties> title = cover.SpineTitleProperties();
    // Opens with the current spine title's properties, or with the last used text when there is
    // none.
    setup.properties = title ? *title : LastUsedText();
    setup.spineTitle = true;
    const Rect& sheet = cover.CoverPage().PageRect();
    // The dialog's limit is twice the cover page's width and height.
    setup.limit = {2 * sheet.Width(), 2 * sheet.Height()};
    CPPMFontDlg dialog(setup, this);
    if (RunDialog(dialog) != QDialog::Accepted) return;
    TextProperties props = dialog.Properties();
    // Blanks at both ends are removed, so text made only of blanks removes the title instead of
    // setting it.
    props.text = TrimText(props.text);
    if (!props.text.empty()) {
        RememberText(props);
        cover.SetSpineTitle(props);
    } else {
        cover.RemoveSpineTitle();
    }
    Refresh();
}

void ViewCover::OnStart() {
    CBook& book = *Context().book;
    // An unmodified book leaves without asking; answering anything but Yes stays on the cover.
    if (book.IsModified() &&
        CMessageBox::Show(this, res::kStrLeaveCoverUnsaved, MsgButtons::YesNo, MsgIcon::Question) != kMsgYes) {
        return;
    }
    // The modified flag is cleared once leaving is settled, and only then is the frame asked for
    // the previous screen.
    book.ClearModified();
    PostToFrame(UM_PREV_SCREEN);
}

}  // namespace fl::ui
